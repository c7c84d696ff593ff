/*
 * Drives in-patient manual posting of pharmacy items, and, when companyMedicines_ is set, a
 * company-medicine form of the same window. inPatientDescription() gives ChargeWindow the grid
 * columns, pricing rules and posting right, and this class fills in ChargeWindow's overrides.
 * cmdFind_Click looks up the admitted patient, works out chargeability (approval, cash basis,
 * closed bill), fills the header and opens the grid. enterItem then checks and prices each item,
 * and validateExtra and preparePosting shape the save. The free helpers at the top take everything
 * they need as arguments, not from a window.
 */
#include "entry/frmEntry.h"
#include "ui_frmEntry.h"
#include "charging/Chargeability.h"
#include "charging/DocumentPoster.h"
#include "charging/PricingRules.h"
#include "common/AccountPrices.h"
#include "common/ChargeSlipNumbers.h"
#include "common/Helpers.h"
#include "common/ItemLookups.h"
#include "common/PatientChecks.h"
#include "common/PostingLog.h"
#include "common/RequestServing.h"
#include "common/Staging.h"
#include "common/clsAssessInfo.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/libAdmissionList.h"
#include "components/libDrug.h"
#include "components/libPatient.h"
#include "entrykit/ChargeHeader.h"
#include "entrykit/ItemEntry.h"
#include "entrykit/EntryGrid.h"
#include "entrykit/SlipPrinter.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Geometry.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/WindowRegistry.h"
#include "platform/db/Connection.h"
#include "printing/DocumentSetup.h"
#include "session/frmDeletePassword.h"
#include <QLineEdit>

namespace rv {

namespace {

const QString kObject = QStringLiteral("frmEntry");
const QString kMessage = QStringLiteral("MESSAGE");
// Suffix added after an item's name in the no-stock message.
const QString kNoStock = QStringLiteral(" has no stocks left. The system can't process the specified item.");

using C = GridEditor::Companion;

const QColor kFixedCharge = fromWinColor(0xC0FFC0);
const QColor kMdrp = fromWinColor(0xFF80FF);

using vb::plain;

// Reads a pharmacy switch by its key text.
bool isOn(const char* key) { return IsPharmaSwitchOn(QString::fromLatin1(key)); }

}  // namespace

// Searches the item at the location, passing the admission only when inventory switch 89 is on. It
// also sets the global gDrugFound, and when nothing is found only item.found is filled.
FoundItem searchInPatientItem(const QString& code, const QString& locationId, const QString& admission) {
    FoundItem item;
    libDrug::DrugObject& d = drugObject(kObject);
    item.found = GetInvSwitch(QStringLiteral("89")) ? d.SearchDrug(code, locationId, admission.trimmed())
                                                    : d.SearchDrug(code, locationId);
    mdlMain.gDrugFound = item.found;
    if (!item.found) return item;
    item.code = d.DrugCode;
    item.name = d.DrugName;
    item.description = d.Description;
    item.locationId = locationId;
    item.inactive = d.Status;
    item.unrestricted = d.Unrestricted;
    // Stock on hand and the in-patient selling price come from the drug's inventory record at the
    // searched location.
    item.stock = d.Invent().StockOnHand;
    item.sellingPriceIn = d.Invent().SellingPriceIn;
    return item;
}

// The grid is laid out before any check, so an empty admission or item code, or no drug object,
// leaves it showing no orders instead of the previous item's.
void showPreviousOrders(FlexGrid& p, const QString& admission, const QString& itemCode) {
    layOutPreviousOrders(p);
    if (admission.trimmed().isEmpty() || itemCode.trimmed().isEmpty() || !mdlMain.gDrug) return;
    db::Recordset rs = mdlMain.gDrug->Drug().ListProfile(admission.trimmed(), itemCode.trimmed());
    if (rs.empty()) return;
    bindPreviousOrders(p, rs);
}

void wirePatientFind(QLineEdit& box, QAbstractButton& find, EntryGrid& entry, const QString& object,
                     const std::function<void()>& findPatient) {
    // Enter in the patient box runs the look-up, then moves into the grid editor only if the
    // look-up left the grid enabled.
    QObject::connect(&box, &QLineEdit::returnPressed, &box, [&entry, object, findPatient] {
        guardEvent(object, QStringLiteral("txtFind_KeyPress"), [&] {
            findPatient();
            if (entry.grid().isEnabled()) {
                entry.grid().setFocus();
                entry.openEditor();
            }
        });
    });
    keepCapitals(box);
    // Any change to the box enables Find again, which cmdFind_Click turns off once a patient is
    // taken.
    QObject::connect(&box, &QLineEdit::textChanged, &find, [&find] { find.setEnabled(true); });
}

// Enables the grid and opens the editor on the first line's code cell (model row 0 is the first
// line).
void startEntry(EntryGrid& entry, int codeCol) {
    FlexGrid& g = entry.grid();
    g.setEnabled(true);
    g.setCurrentIndex(g.matrix()->index(0, codeCol));
    g.setFocus();
    entry.openEditor();
}

// Checks each line that canSaveRow accepts against the current stock at gLocationID. Every missing
// code is collected, so one message names them all before refusing the whole save.
bool inPatientItemsOnFile(const EntryGrid& entry, const QString& searchAdmission) {
    QStringList missing;
    for (int r = 1; r <= entry.lineCount(); ++r) {
        if (!entry.canSaveRow(r)) continue;
        const QString code = entry.line(r).itemId.trimmed();
        if (!searchInPatientItem(code, mdlMain.gLocationID, searchAdmission).found) missing << code;
    }
    if (missing.isEmpty()) return true;
    // A line the stock no longer knows would be dropped from the slip unseen: nothing is posted instead.
    MsgBox(QStringLiteral("Item ") + missing.join(QStringLiteral(", ")) +
               QStringLiteral(" is no longer found in the stock of this location. Nothing was saved."),
           vbExclamation);
    return false;
}

namespace {

ChargeWindowDescription inPatientDescription() {
    ChargeWindowDescription s;
    s.objectName = kObject;
    s.title = QStringLiteral("Manual Posting ( IN-PATIENT )");
    // Seventeen columns, the first being "#" and the last seven having zero width. renderLine
    // supplies the sixteen after "#" in this order, so the two lists must change together.
    s.columns = {{">#", 300},
                 {">Code", 700, true, C::Button, 20},
                 {"<Product Description", 2000},
                 {"<Brand Name", 2000},
                 {"<UOM", 700},
                 {"<Dosage Frq.", 800, true},
                 {">Quantity", 1000, true, C::None, 0, true},
                 {">Stock", 800},
                 {">Amount", 1000},
                 {"<Remarks", 2000, true},
                 {"< MarkUpIn", 0}, {"< MarkUpOut", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}};
    s.entryRules = &PricingRules::inPatientEntry();
    s.quantityRules = &PricingRules::inPatientQuantity();
    // A substitute is priced in full, with its own fixed charge and special prices.
    s.substituteRules = &PricingRules::inPatientEntry();
    // A pharmacy issue to an admitted patient: without the printed row the line is not listed as posted.
    s.stockCard.stagePrint = true;
    s.posting.right = UserRights::ManualPosting;
    s.gridCaption = QStringLiteral("2. Request &List");
    s.postedCaption = QStringLiteral("&List of Posted Medicines");
    s.clearRowQuestion = QStringLiteral("Are you sure to delete the request?");
    s.priceChange = ChargeWindowDescription::PriceChange::ClientItem;
    s.logOverStock = true;
    return s;
}

}  // namespace

// The default constructor builds the in-patient window with companyMedicines_ off.
frmEntry::frmEntry(QWidget* parent) : frmEntry(inPatientDescription(), false, parent) {}

frmEntry::frmEntry(ChargeWindowDescription description, bool companyMedicines, QWidget* parent)
    : ChargeWindow(std::move(description), parent), ui(std::make_unique<Ui::frmEntry>()), companyMedicines_(companyMedicines) {
    // The designer form is built inside the frame's header area, not as the whole window.
    ui->setupUi(headerSlot());
    // The previous orders, flags and legend go under the grid.
    body()->insertWidget(2, ui->fraBottom);
    setPreviousOrders(ui->flexMSHPrevious);
    setChargeSlipLabel(ui->lblPatInfo_5);
    setPartyBox(ui->txtFind);
    // Moving to a line reloads the previous orders for that line's item; rows outside 1 to
    // lineCount are ignored.
    connect(&entry(), &EntryGrid::currentLineChanged, this, [this](int row) {
        if (row >= 1 && row <= entry().lineCount()) LoadListProfile(entry().line(row).itemId, row);
    });
    auto* preview = new QPushButton(QStringLiteral("Print Pre&view"), this);
    preview->setObjectName(QStringLiteral("cmdPrintPreview"));
    preview->setAutoDefault(false);
    // The preview button starts hidden; whenever it is shown, a click runs cmdPrintPreview_Click.
    preview->hide();
    connect(preview, &QPushButton::clicked, this,
            [this] { guardEvent(objectName(), QStringLiteral("cmdPrintPreview_Click"), [&] { cmdPrintPreview_Click(); }); });
    connect(ui->cmdFind, &QPushButton::clicked, this,
            [this] { guardEvent(objectName(), QStringLiteral("cmdFind_Click"), [&] { cmdFind_Click(); }); });
    connect(ui->cmdDocCode, &QPushButton::clicked, this,
            [this] { guardEvent(objectName(), QStringLiteral("cmdDocCode_Click"), [&] { cmdDocCode_Click(); }); });
    wirePatientFind(*ui->txtFind, *ui->cmdFind, entry(), objectName(), [this] { cmdFind_Click(); });
    connect(ui->txtDocCode, &QLineEdit::returnPressed, this,
            [this] { guardEvent(objectName(), QStringLiteral("txtDocCode_KeyPress"), [&] { cmdDocCode_Click(); }); });
}

frmEntry::~frmEntry() = default;

QStringList frmEntry::renderLine(const ChargeLine& l) const {
    const bool item = !l.isBlank();
    // On a blank line, stock and fixed charge are left empty, and the reference price is left
    // empty only when it is zero; the quantity is shown only above zero, as a whole number.
    return {l.itemId,
            l.description,
            l.brandName,
            l.unitOfMeasure,
            l.dosageId,
            l.quantity > 0 ? vb::Format(l.quantity, QStringLiteral("########0")) : QString(),
            item ? plain(l.stockOnHand) : QString(),
            l.amountText,
            l.remark,
            l.unitText,
            l.referencePrice.isZero() && !item ? QString() : l.referencePrice.toString(),
            QString(),
            QString(),
            l.overStockChoice,
            item ? l.fixedCharge.toString() : QString(),
            QString()};
}

// ---- Loading.

void frmEntry::loadWindow() {
    // Reset on each load so that a proceed-anyway answer given for a previous patient does not
    // carry over.
    proceedAnyway_ = false;
    if (mdlMain.gShowColorAntibioticClass && !companyMedicines_)
        showAntibioticLegend(*ui->Frame4, *ui->lblRed, *ui->lblBlue, *ui->lblGreen, *ui->lblOrange);
    setGrid();
    LoadListProfile(QString(), 0);
    AdmittedPatient a;
    bool billed = false;
    // A PatientID given beforehand fills the header at once, but only when the admitted patient is
    // loaded.
    if (!PatientID.trimmed().isEmpty() && loadAdmittedPatient(PatientID, a, billed)) {
        patient_ = a;
        fillHeader(a);
        ui->txtDocCode->clear();
    }
    // The unrestricted-item rule applies only outside company medicines and only when the
    // inventory master has the column; otherwise proceedCharge lets every item through.
    hasUnrestrictedColumn_ = !companyMedicines_ && ColumnExists(QStringLiteral("tbInvMaster"), QStringLiteral("Unrestricted"));
}

void frmEntry::fillHeader(const AdmittedPatient& p) {
    ui->txtFind->setText(p.admission);
    setPatInfo(0, p.hospitalNumber);
    setPatInfo(1, p.stationId + QStringLiteral(" - ") + p.station);
    setPatInfo(2, p.name);
    ui->txtDocCode->setText(p.doctorId);
    setPatInfo(3, p.doctor);
    setPatInfo(4, p.roomNumber + QStringLiteral(" (") + p.stationId + u')');
    // The number the next save will most likely use; the save draws the real one.
    setPatInfo(5, PreviewChargeSlipNumber(p.admission));
    setPatInfo(7, p.company);
    setPatInfo(8, p.age);
    setPatInfo(9, p.sex.left(1));
}

// ---- The patient look-up.

void frmEntry::cmdFind_Click() {
    AdmittedPatient found;
    bool billed = false;
    // A new look-up starts from an empty window: no header, flags or lines of the previous patient stay.
    if (!findAdmittedPatient(*ui->txtFind, entry(), patient_.name, [this] { ClearAll(); }, found, billed)) return;
    const QString adm = found.admission.trimmed();
    // Switch 1 applies only to in-patients; it lets the user choose to go on past a closed bill or
    // a cash-basis patient instead of being refused.
    const bool switch1 = !companyMedicines_ && isOn("1");
    bool refused = false;

    const Chargeability c = Chargeability::inPatient(adm, found.name, billed);
    // Approval needed: an approver's password lets the patient through and empties the editor
    // text. Without a password the patient is refused, unless switch 1 is on and the user answers
    // Yes.
    if (c.verdict == Chargeability::Verdict::NeedsApproval) {
        lookupApprover_ = frmDeletePassword::Ask(false);
        if (lookupApprover_.isEmpty()) {
            if (!switch1) {
                MsgBox(c.approvalRefused, vbInformation, kMessage);
                return;
            }
            if (MsgBox(QStringLiteral("Patient bill is closed. Would you like to proceed?"), vbYesNo, kMessage) != vbYes) return;
            proceedAnyway_ = true;
        } else {
            entry().editor().setText(QString());
        }
    } else if (c.cashBasis) {
        if (switch1) {
            if (MsgBox(c.cashBasisLead + QStringLiteral("is for cash basis only. Would you like to proceed?"), vbYesNo, kMessage) !=
                vbYes)
                return;
            proceedAnyway_ = true;
        } else if (hasUnrestrictedColumn_) {
            MsgBox(c.cashBasisLead + QStringLiteral("is for cash basis only. Only non-restricted items are available for charging."),
                   vbInformation);
            restrictedOnly_ = true;
        } else {
            MsgBox(c.message, vbCritical, c.title);
            refused = true;
        }
    } else if (!c.chargeable()) {
        MsgBox(c.message, vbInformation, c.title);
        return;
    }

    // The refusal is passed on to admitPatient, and a false return keeps the previous patient
    // state.
    if (!admitPatient(*ui->txtFind, adm, refused)) return;

    patient_ = found;
    party_.idNum = found.admission;
    party_.hospitalNumber = found.hospitalNumber;
    party_.name = found.name.trimmed();
    party_.roomId = found.roomNumber;
    party_.age = found.age;
    party_.sex = found.sex.left(1);
    party_.senior = found.senior;
    fillHeader(found);
    if (!companyMedicines_) {
        showExecutivePackage(adm, *ui->lblExecPackage);
        ui->lblSC->setVisible(found.senior);
        showRoomMarkup(adm, *ui->lblMarkUp, *ui->lblRoomClass);
        // The markup is read back from the label text through Val, so an empty label gives 0.
        priceContext_ = PriceContext::forPatient(adm, QString(), vb::Val(ui->lblMarkUp->text()));
        if (mdlMain.gTorvenaFlag) ui->lblTorvena->setVisible(IsTorvenaPatient(adm));
    }

    // Find stays off until the patient box text changes.
    ui->cmdFind->setEnabled(false);
    startEntry(entry(), colCode);
    showTotals(TotalsStep::Item);
}

void frmEntry::cmdDocCode_Click() {
    lookUpDoctor(*ui->txtDocCode, [this](const QString& name) { setPatInfo(3, QStringLiteral(" DR. ") + name); }, grid());
}

// ---- Item entry.

bool frmEntry::partyReady() {
    // Both a found patient and text in the box are required, so emptying the box blocks entry even
    // while a patient is held.
    if (!patient_.empty() && !ui->txtFind->text().trimmed().isEmpty()) return true;
    MsgBox(QStringLiteral("Please enter Patient's ID Number."), vbInformation);
    ui->txtFind->setFocus();
    return false;
}

bool frmEntry::proceedCharge(const FoundItem& item) const {
    // Refuses only when the patient is limited to unrestricted items, the column exists and the
    // item is not unrestricted.
    if (!restrictedOnly_ || !hasUnrestrictedColumn_ || item.unrestricted) return true;
    MsgBox(QStringLiteral("Charging ") + item.name + QStringLiteral(" (") + item.code +
               QStringLiteral(") is restricted for cash-basis patients."),
           vbExclamation);
    return false;
}

// The item and its stock at the location, for an entry and for a substitute; a restricted item of a
// cash-basis patient is told and not taken.
bool frmEntry::findItem(const QString& code, ChargeLine& l) {
    // Company medicines search without an admission.
    const FoundItem item = searchInPatientItem(code, mdlMain.gLocationID, companyMedicines_ ? QString() : patient_.admission);
    if (!item.found || !proceedCharge(item)) return false;
    l.itemId = item.code;
    l.description = item.name + u' ' + item.description;
    l.brandName = GetBrandName(item.code);
    l.unitOfMeasure = GetUnitOfMeasure(item.code);
    l.stockOnHand = item.stock;
    l.locationId = item.locationId;
    return true;
}

bool frmEntry::enterItem(int row) {
    // With proceed-anyway and a cart location set, the global gLocationID switches to the cart, so
    // later searches use that location too.
    if (proceedAnyway_ && !mdlMain.gPHECartLocID.trimmed().isEmpty()) mdlMain.gLocationID = mdlMain.gPHECartLocID;
    GridEditor& editor = entry().editor();
    // A barcode becomes its item id; a non-numeric code goes to the picker, and an empty result
    // ends the entry.
    QString code = GetItemIDByBarcode(editor.text().trimmed());
    askItemLocation(this);
    editor.setText(code);
    if (!vb::IsNumeric(code)) {
        code = pickItemCode(code).trimmed();
        editor.setText(code);
    }
    if (code.isEmpty()) return false;
    // A generic is turned into its item first, so that the same item is never entered twice.
    if (mdlMain.gByGeneric) {
        code = GetItemIDByGeneric(code).trimmed();
        editor.setText(code);
    }
    // The current row is skipped, so entering the same item again on its own row is allowed.
    for (int r = 1; r <= entry().lineCount(); ++r) {
        if (r != row && entry().line(r).itemId.trimmed() == code) {
            MsgBox(QStringLiteral("The same medicine was already requested"), vbExclamation);
            return false;
        }
    }
    const FoundItem item = searchInPatientItem(code, mdlMain.gLocationID, patient_.admission);
    if (!item.found) {
        MsgBox(QStringLiteral("Drug code not found."), vbExclamation);
        return false;
    }
    if (!proceedCharge(item)) return false;
    if (item.inactive) {
        ShowInfoMessage(QStringLiteral("Drug is inactive. Change Item Status in Inventory Master file."));
        return false;
    }
    // The no-stock refusal applies only when gAllowZeroOnHand is set.
    if (mdlMain.gAllowZeroOnHand && item.stock <= 0) {
        MsgBox(item.name + kNoStock, vbInformation);
        return false;
    }
    // Works on a copy: findItem fills it, and the unit price and its text are cleared so that
    // priceRow prices the line fresh after the copy is written back.
    ChargeLine l = entry().line(row);
    findItem(code, l);
    l.unitPrice = Currency();
    l.unitText.clear();
    entry().line(row) = l;
    priceRow(row, PriceStage::Entry);
    entry().redraw(row);
    showTotals(TotalsStep::Item);
    return true;
}

void frmEntry::showTotals(TotalsStep) {
    // The total goes in header slot 6, and only when a patient is loaded.
    if (!patient_.empty()) setPatInfo(6, TotalCharges());
}

void frmEntry::LoadListProfile(const QString& itemCode, int) {
    showPreviousOrders(*ui->flexMSHPrevious, patient_.admission, itemCode);
}

// ---- Checks, posting and printing.

bool frmEntry::validateExtra() {
    // The doctor licence check is skipped for company medicines; the stock re-check always runs.
    if (!companyMedicines_ && !doctorLicensed(ui->txtDocCode->text(), patInfo(3))) return false;
    return inPatientItemsOnFile(entry(), companyMedicines_ ? QString() : patient_.admission);
}

void frmEntry::preparePosting(PostingPolicy& policy, PostingDocument& doc, int mode) {
    party_.doctorId = ui->txtDocCode->text().trimmed();
    using Step = PostingPolicy::Step;
    // Line steps in order: stock card, id check, direct transaction for client NOXEL in-patients,
    // custom, then staging only for Save and Print.
    policy.lineSteps = {Step::StockCard, Step::VerifyId};
    if (clientIs("NOXEL") && !companyMedicines_) policy.lineSteps.push_back(Step::DirectTransaction);
    policy.lineSteps.push_back(Step::Custom);
    if (mode == SaveAndPrint) policy.lineSteps.push_back(Step::Staging);
    // With switch 22 on, the admission becomes the document's series key; otherwise the key is
    // empty.
    doc.seriesKey = isOn("22") ? patient_.admission.trimmed() : QString();
    doc.directTransaction = ui->chkDirectTransaction->isChecked();
    doc.stagingOwner = mdlMain.gHostID;
    const QString name = party_.name;
    // Only in-patient Save and Print gets log text; the name is captured now, so later changes to
    // party_ do not change the entry.
    if (mode == SaveAndPrint && !companyMedicines_)
        doc.logText = [name](const QString& number) {
            return QStringLiteral("Saved ") + QStringLiteral(" and Print") + QStringLiteral("Request Under Patient : ") + name +
                   QStringLiteral(" |  ChargeSlip# : ") + number;
        };
}

bool frmEntry::Save(int mode) {
    // Other modes go through ChargeWindow::Save; EntrySaved stays true once any post succeeds.
    if (mode != Preview) {
        const bool posted = ChargeWindow::Save(mode);
        EntrySaved = EntrySaved || posted;
        return posted;
    }
    // The preview stages its own rows and changes nothing else: no stock, no number, no marks.
    const QString adm = patient_.admission.trimmed();
    // With no admission the preview stages nothing and reports failure.
    if (adm.isEmpty()) return false;
    const QString slip = patInfo(5).trimmed();
    db::Transaction t(SessionConnection());
    // The rows previously staged for this user, admission and slip number are cleared first,
    // inside the same transaction as the new rows.
    ClearChargePrint(mdlMain.gEmployeeCode, adm, slip, true);
    for (int r = 1; r <= entry().lineCount(); ++r) {
        if (!CanSaveRow(r)) continue;
        const ChargeLine& l = entry().line(r);
        ChargeLineDump d;
        d.OwnerKey = mdlMain.gEmployeeCode;
        d.RefNum = slip;
        d.Description = l.itemId.trimmed() + QStringLiteral(" - ") + l.description + u' ' + clsAssessInfo().GetGeneric(l.itemId);
        d.Quantity = vb::CInt(l.quantity);
        d.Amount = l.amount;
        d.IdNum = adm;
        d.ItemID = l.itemId.trimmed();
        // Unit price is the amount over the whole-number quantity: 150.00 for quantity 3 gives
        // 50.00, and quantity 0 gives zero instead of dividing.
        d.UnitPrice = d.Quantity != 0 ? Currency::fromDouble(l.amount.toDouble() / d.Quantity) : Currency();
        d.Dosage = l.dosageId;
        PostChargeLineDump(d);
    }
    // All staged rows are committed together, after the clearing above.
    t.commit();
    return true;
}

void frmEntry::PrintChargeSlip() {
    ChargeSlipArgs a = admittedSlipArgs(*this, patient_.admission.trimmed(), patInfo(5).trimmed());
    a.TransType = QStringLiteral("Original Copy");
    a.InputUser = mdlMain.gHostID;
    // The company-medicine header shows no station, age or sex: the slip takes them from the patient found.
    a.Station = patient_.stationId + QStringLiteral(" - ") + patient_.station;
    a.Age = patient_.age;
    a.Sex = patient_.sex.left(1);
    a.RequestDate = vb::FormatDate(SessionConnection().serverNow(), QStringLiteral("MM/dd/yyyy hh:mm AMPM"));
    SlipPrintPolicy policy;
    policy.reprintRoad = reprint::postedInPatient();
    // Company medicines print a single copy through the copies-only road; in-patients choose the
    // copy count in frmChargeSlipCopies.
    if (companyMedicines_) {
        policy.road = SlipPrintPolicy::Road::CopiesOnly;
        policy.oneCopy = true;
    } else {
        policy.road = SlipPrintPolicy::Road::ViewerOrFile;
        policy.askCopies = [] {
            return openWindow(QStringLiteral("frmChargeSlipCopies")).values.value(QStringLiteral("NumCopies")).toInt();
        };
    }
    lastPrint_ = SlipPrinter(policy).print(a);
}

// The preview shows the lines as the slip would carry them and keeps the window as it is.
void frmEntry::cmdPrintPreview_Click() {
    // A failed validation stops the preview before anything is staged or opened.
    if (!Validate()) return;
    const QString adm = ui->txtFind->text().trimmed();
    const QVariantMap values{{QStringLiteral("PatientName"), patInfo(2).trimmed()},
                             {QStringLiteral("AdmNum"), adm},
                             {QStringLiteral("HospNum"), patInfo(0).trimmed()},
                             {QStringLiteral("Room"), patInfo(4).trimmed()},
                             {QStringLiteral("vlRefnum"), patInfo(5).trimmed()},
                             {QStringLiteral("Doctor"), patInfo(3).trimmed()},
                             {QStringLiteral("Company"), SearchAccount(adm)},
                             {QStringLiteral("Station"), patInfo(1)},
                             {QStringLiteral("Age"), patInfo(8).trimmed()},
                             {QStringLiteral("Sex"), patInfo(9).trimmed()},
                             {QStringLiteral("Package"), GetExecutivePackage(adm)},
                             {QStringLiteral("WhatReport"), 75}};
    // The rows are staged before the viewer opens so that it can read them; the preview's result
    // is not checked.
    Save(Preview);
    openWindow(QStringLiteral("frmView"), values);
}

void frmEntry::clearHeader() {
    patient_ = AdmittedPatient();
    lookupApprover_.clear();
    proceedAnyway_ = false;
    restrictedOnly_ = false;
    priceContext_ = PriceContext();
    // Empties header slots 0 to 9, including the slip number and the total.
    for (int i = 0; i <= 9; ++i) setPatInfo(i, QString());
    ui->txtFind->clear();
    ui->txtDocCode->clear();
    for (QLabel* l : {ui->lblSC, ui->lblMarkUp, ui->lblRoomClass, ui->lblTorvena, ui->lblExecPackage}) l->hide();
    ui->lblMarkUp->clear();
    ui->lblRoomClass->clear();
    LoadListProfile(QString(), 0);
    // Row deletion stays disabled until a new patient is found.
    cmdClearRow_->setEnabled(false);
    ui->cmdFind->setEnabled(true);
}

}  // namespace rv
