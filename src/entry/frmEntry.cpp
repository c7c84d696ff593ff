#include "entry/frmEntry.h"
#include "charging/ChargeDocument.h"
#include "session/CurrentSession.h"
#include "ui_frmEntry.h"
#include "charging/Chargeability.h"
#include "charging/DocumentPoster.h"
#include "charging/PricingRules.h"
#include "charging/QuantityCheck.h"
#include "common/AccountPrices.h"
#include "common/ChargeSlipNumbers.h"
#include "common/Helpers.h"
#include "common/ItemLookups.h"
#include "common/PatientChecks.h"
#include "common/PostingLog.h"
#include "common/RequestServing.h"
#include "common/S2License.h"
#include "common/Staging.h"
#include "common/clsAssessInfo.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/PickList.h"
#include "components/libAdmissionList.h"
#include "components/libDoctor.h"
#include "components/libDoctorList.h"
#include "components/libDosage.h"
#include "components/libDosageList.h"
#include "components/libDrug.h"
#include "components/libListDrugs.h"
#include "components/libPatient.h"
#include "entrykit/ChargeHeader.h"
#include "entrykit/ItemEntry.h"
#include "entrykit/EntryGrid.h"
#include "entrykit/SlipPrinter.h"
#include "entrykit/frmListDrugs.h"
#include "entrykit/frmOverQty.h"
#include "entrykit/frmOverStock.h"
#include "entrykit/frmPriceInOut.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Geometry.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/WindowRegistry.h"
#include "platform/db/Connection.h"
#include "printing/DocumentSetup.h"
#include "session/frmDeletePassword.h"
#include "session/frmShift.h"
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace rv {

namespace {

const QString kObject = QStringLiteral("frmEntry");
const QString kMessage = QStringLiteral("MESSAGE");
const QString kNoStock = QStringLiteral(" has no stocks left. The system can't process the specified item.");

using C = GridEditor::Companion;

const QColor kFixedCharge = fromWinColor(0xC0FFC0);
const QColor kMdrp = fromWinColor(0xFF80FF);

using vb::plain;

bool isOn(const char* key) { return IsPharmaSwitchOn(QString::fromLatin1(key)); }

}  // namespace

FoundItem searchInPatientItem(const QString& code, const QString& locationId, const QString& admission) {
    FoundItem item;
    if (!mdlMain.gDrug) throw AppError(91, kObject, QStringLiteral("Object variable or With block variable not set"));
    libDrug::DrugObject& d = mdlMain.gDrug->Drug();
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
    item.stock = d.Invent().StockOnHand;
    item.sellingPriceIn = d.Invent().SellingPriceIn;
    return item;
}

void showPreviousOrders(FlexGrid& p, const QString& admission, const QString& itemCode) {
    p.clearRows();
    p.setCols(5);
    p.setRows(2);
    p.setHeaders({QStringLiteral("Trans. Date"), QStringLiteral("Frequency"), QStringLiteral("Quantity"), QStringLiteral("Dosage"),
                  QStringLiteral("Remark")});
    const int w = qRound(pixelsToTwips(p.width()) / 6.0);
    for (int c = 0; c < 4; ++c) p.setColWidth(c, w);
    p.setColWidth(4, 2 * w);
    p.setEnabled(false);
    if (admission.trimmed().isEmpty() || itemCode.trimmed().isEmpty() || !mdlMain.gDrug) return;
    db::Recordset rs = mdlMain.gDrug->Drug().ListProfile(admission.trimmed(), itemCode.trimmed());
    if (rs.empty()) return;
    p.setCols(static_cast<int>(rs.columns().size()));
    p.setHeaders(rs.columns());
    fillRows(p, rs);
    p.setEnabled(true);
}

void wirePatientFind(QLineEdit& box, QAbstractButton& find, EntryGrid& entry, const QString& object,
                     const std::function<void()>& findPatient) {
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
    QObject::connect(&box, &QLineEdit::textChanged, &find, [&find] { find.setEnabled(true); });
}

void startEntry(EntryGrid& entry, int codeCol) {
    FlexGrid& g = entry.grid();
    g.setEnabled(true);
    g.setCurrentIndex(g.matrix()->index(0, codeCol));
    g.setFocus();
    entry.openEditor();
}

bool inPatientPostingLines(const EntryGrid& entry, const AdmittedPatient& patient, const QString& doctor,
                           const QString& searchAdmission, std::vector<PostingLine>& lines) {
    std::vector<PostingLine> found;
    QStringList missing;
    // A pharmacy issue to an admitted patient: without these constants the stock is not taken and the
    // line is not listed as posted.
    StockCardProfile profile;
    profile.stagePrint = true;
    ChargeDocument doc;
    doc.party.idNum = patient.admission;
    doc.party.hospitalNumber = patient.hospitalNumber;
    doc.party.roomId = patient.roomNumber;
    doc.party.doctorId = doctor;
    const SessionContext session = currentSession();
    for (int r = 1; r <= entry.lineCount(); ++r) {
        if (!entry.canSaveRow(r)) continue;
        const ChargeLine& l = entry.line(r);
        const FoundItem item = searchInPatientItem(l.itemId.trimmed(), mdlMain.gLocationID, searchAdmission);
        if (!item.found) {
            missing << l.itemId.trimmed();
            continue;
        }
        ChargeLine priced = l;
        if (priced.amount <= Currency()) priced.amount = item.sellingPriceIn * l.quantity;
        found.push_back(doc.postingLine(priced, profile, session));
    }
    // A line the stock no longer knows would be dropped from the slip unseen: nothing is posted instead.
    if (!missing.isEmpty()) {
        MsgBox(QStringLiteral("Item ") + missing.join(QStringLiteral(", ")) +
                   QStringLiteral(" is no longer found in the stock of this location. Nothing was saved."),
               vbExclamation);
        return false;
    }
    lines.insert(lines.end(), found.begin(), found.end());
    return true;
}

frmEntry::frmEntry(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmEntry>()) {
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    EntryGrid::Setup s;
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
    s.lines = 30;
    s.lastEntryColumn = colQty;
    s.render = [](const ChargeLine& l) {
        const bool item = !l.isBlank();
        return QStringList{l.itemId,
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
    };
    s.commit = [this](int row, int col, const QString& text) {
        bool ok = false;
        guardEvent(kObject, QStringLiteral("txtEntry_DblClick"), [&] { ok = commitCell(row, col, text); });
        refreshButtons();
        return ok;
    };
    // The "..." button runs the same look-up as Enter.
    s.pick = [this](int, int) { entry_->commit(); };
    entry_ = new EntryGrid(ui->grdItemList, s);
    connect(entry_, &EntryGrid::currentLineChanged, this, [this](int row) {
        guardEvent(kObject, QStringLiteral("grdItemList_EnterCell"), [&] {
            refreshButtons();
            if (row >= 1 && row <= entry_->lineCount()) LoadListProfile(entry_->line(row).itemId, row);
        });
    });
    connect(ui->grdItemList, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.column() == colAmount) guardEvent(kObject, QStringLiteral("grdItemList_DblClick"), [&] { grdItemList_DblClick(); });
    });

    auto on = [this](QAbstractButton* b, void (frmEntry::*handler)(), const char* name) {
        connect(b, &QAbstractButton::clicked, this,
                [this, handler, name] { guardEvent(kObject, QString::fromLatin1(name), [&] { (this->*handler)(); }); });
    };
    on(ui->cmdFind, &frmEntry::cmdFind_Click, "cmdFind_Click");
    on(ui->cmdDocCode, &frmEntry::cmdDocCode_Click, "cmdDocCode_Click");
    on(ui->cmdClearRow, &frmEntry::cmdClearRow_Click, "cmdClearRow_Click");
    on(ui->cmdPosted, &frmEntry::cmdPosted_Click, "cmdPosted_Click");
    on(ui->cmdSave, &frmEntry::cmdSave_Click, "cmdSave_Click");
    on(ui->cmdPrintSave, &frmEntry::cmdPrintSave_Click, "cmdPrintSave_Click");
    on(ui->cmdPrintPreview, &frmEntry::cmdPrintPreview_Click, "cmdPrintPreview_Click");
    on(ui->cmdClose, &frmEntry::cmdClose_Click, "cmdClose_Click");
    wirePatientFind(*ui->txtFind, *ui->cmdFind, *entry_, kObject, [this] { cmdFind_Click(); });
    connect(ui->txtDocCode, &QLineEdit::returnPressed, this,
            [this] { guardEvent(kObject, QStringLiteral("txtDocCode_KeyPress"), [&] { cmdDocCode_Click(); }); });
}

frmEntry::~frmEntry() = default;

FlexGrid* frmEntry::grid() const { return ui->grdItemList; }

QString frmEntry::patInfo(int index) const { return patInfoText(*this, index); }

void frmEntry::setPatInfo(int index, const QString& text) { setPatInfoText(*this, index, text); }

// ---- Loading.

void frmEntry::Form_Load() {
    if (loaded_) return;
    loaded_ = true;
    proceedAnyway_ = false;
    if (mdlMain.gShowColorAntibioticClass)
        showAntibioticLegend(*ui->Frame4, *ui->lblRed, *ui->lblBlue, *ui->lblGreen, *ui->lblOrange);
    entry_->reset();
    LoadListProfile(QString(), 0);
    AdmittedPatient a;
    bool billed = false;
    if (!PatientID.trimmed().isEmpty() && loadAdmittedPatient(PatientID, a, billed)) {
        patient_ = a;
        fillHeader(a);
        ui->txtDocCode->clear();
    }
    ui->cmdPrintSave->setEnabled(false);
    ui->cmdSave->setEnabled(false);
    ui->cmdClearRow->setEnabled(false);
    hasUnrestrictedColumn_ = ColumnExists(QStringLiteral("tbInvMaster"), QStringLiteral("Unrestricted"));
}

void frmEntry::fillHeader(const AdmittedPatient& p) {
    ui->txtFind->setText(p.admission);
    setPatInfo(0, p.hospitalNumber);
    setPatInfo(1, p.stationId + QStringLiteral(" - ") + p.station);
    setPatInfo(2, p.name);
    ui->txtDocCode->setText(p.doctorId);
    setPatInfo(3, p.doctor);
    setPatInfo(4, p.roomNumber + QStringLiteral(" (") + p.stationId + u')');
    setPatInfo(5, slipPreview());
    setPatInfo(7, p.company);
    setPatInfo(8, p.age);
    setPatInfo(9, p.sex.left(1));
    ui->cmdFind->setEnabled(true);
}

// The number the next save will most likely use; the save draws the real one.
QString frmEntry::slipPreview() const { return PreviewChargeSlipNumber(ui->txtFind->text()); }

// ---- The patient look-up.

// A new look-up starts from an empty window: no header, flags or lines of the previous patient stay.
void frmEntry::clearPatient() {
    patient_ = AdmittedPatient();
    approver_.clear();
    proceedAnyway_ = false;
    restrictedOnly_ = false;
    for (int i = 0; i <= 9; ++i) setPatInfo(i, QString());
    ui->txtDocCode->clear();
    for (QLabel* l : {ui->lblSC, ui->lblMarkUp, ui->lblRoomClass, ui->lblTorvena, ui->lblExecPackage}) l->hide();
    ui->lblMarkUp->clear();
    ui->lblRoomClass->clear();
    entry_->reset();
    LoadListProfile(QString(), 0);
    refreshButtons();
}

void frmEntry::cmdFind_Click() {
    AdmittedPatient found;
    bool billed = false;
    if (!findAdmittedPatient(*ui->txtFind, *entry_, patient_.name, [this] { clearPatient(); }, found, billed)) return;
    restrictedOnly_ = false;
    const QString adm = found.admission.trimmed();
    const bool switch1 = isOn("1");
    bool refused = false;

    const Chargeability c = Chargeability::inPatient(adm, found.name, billed);
    if (c.verdict == Chargeability::Verdict::NeedsApproval) {
        approver_ = frmDeletePassword::Ask(false);
        if (approver_.isEmpty()) {
            if (!switch1) {
                MsgBox(c.approvalRefused, vbInformation, kMessage);
                return;
            }
            if (MsgBox(QStringLiteral("Patient bill is closed. Would you like to proceed?"), vbYesNo, kMessage) != vbYes) return;
            proceedAnyway_ = true;
        } else {
            entry_->editor().setText(QString());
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

    if (!admitPatient(*ui->txtFind, adm, refused)) return;

    patient_ = found;
    fillHeader(found);
    showExecutivePackage(adm, *ui->lblExecPackage);
    ui->lblSC->setVisible(found.senior);
    showRoomMarkup(adm, *ui->lblMarkUp, *ui->lblRoomClass);
    priceContext_ = PriceContext::forPatient(adm, QString(), vb::Val(ui->lblMarkUp->text()));
    if (mdlMain.gTorvenaFlag) ui->lblTorvena->setVisible(IsTorvenaPatient(adm));

    ui->cmdFind->setEnabled(false);
    startEntry(*entry_, colCode);
    refreshTotal();
}

void frmEntry::cmdDocCode_Click() {
    lookUpDoctor(*ui->txtDocCode, [this](const QString& name) { setPatInfo(3, QStringLiteral(" DR. ") + name); }, grid());
}

// ---- Item entry.

bool frmEntry::commitCell(int row, int col, const QString& text) {
    switch (col) {
    case colCode: return enterItem(row, text);
    case colDosage: return enterDosage(row, text);
    case colQty: return commitQuantity(row, text);
    case colRemarks: {
        ChargeLine l = entry_->line(row);
        l.remark = text;
        l.overStockChoice.clear();
        entry_->setLine(row, l);
        return true;
    }
    default: return false;
    }
}

bool frmEntry::proceedCharge(const FoundItem& item) const {
    if (!restrictedOnly_ || !hasUnrestrictedColumn_ || item.unrestricted) return true;
    MsgBox(QStringLiteral("Charging ") + item.name + QStringLiteral(" (") + item.code +
               QStringLiteral(") is restricted for cash-basis patients."),
           vbExclamation);
    return false;
}

bool frmEntry::enterItem(int row, QString code) {
    if (proceedAnyway_ && !mdlMain.gPHECartLocID.trimmed().isEmpty()) mdlMain.gLocationID = mdlMain.gPHECartLocID;
    if (patient_.empty() || ui->txtFind->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Please enter Patient's ID Number."), vbInformation);
        ui->txtFind->setFocus();
        return false;
    }
    GridEditor& editor = entry_->editor();
    code = GetItemIDByBarcode(code.trimmed());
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
    for (int r = 1; r <= entry_->lineCount(); ++r) {
        if (r != row && entry_->line(r).itemId.trimmed() == code) {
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
    return displayItem(row, item, true);
}

bool frmEntry::displayItem(int row, const FoundItem& item, bool stockTest) {
    if (stockTest && mdlMain.gAllowZeroOnHand && item.stock <= 0) {
        MsgBox(item.name + kNoStock, vbInformation);
        return false;
    }
    ChargeLine l = entry_->line(row);
    l.itemId = item.code;
    l.description = item.name + u' ' + item.description;
    l.brandName = GetBrandName(item.code);
    l.unitOfMeasure = GetUnitOfMeasure(item.code);
    l.stockOnHand = item.stock;
    l.locationId = item.locationId;
    // A substitute is priced in full, with its own fixed charge and special prices.
    const ItemPrices prices = ItemPrices::read(item.code, item.locationId, priceContext_);
    const PriceResult r = priceLine(PricingRules::inPatientEntry(), priceContext_, prices, l.quantity);
    l.unitPrice = r.unit;
    l.unitText = r.unitText;
    l.referencePrice = r.reference;
    l.fixedCharge = prices.fixedCharge;
    l.mdrpPrice = r.mdrp;
    l.amount = r.amount;
    l.amountText = r.amountText;
    entry_->setLine(row, l);
    colourLine(row);
    refreshTotal();
    return true;
}

void frmEntry::colourLine(int row) {
    const ChargeLine& l = entry_->line(row);
    const QColor normal = QApplication::palette().color(QPalette::ToolTipBase);
    const QColor back = l.mdrpPrice ? kMdrp : !l.fixedCharge.isZero() ? kFixedCharge : normal;
    grid()->matrix()->setCellBackColor(row, colCode, l.isBlank() ? normal : back);
    if (l.isBlank()) grid()->matrix()->setCellForeColor(row, colCode, QApplication::palette().color(QPalette::Text));
}

bool frmEntry::enterDosage(int row, const QString& text) {
    auto* dosage = mdlMain.gDosage.get();
    if (!dosage) return false;
    QString value = text.trimmed();
    bool accepted = dosage->GetInfo(value);
    if (!accepted && mdlMain.gDosageList) {
        value = mdlMain.gDosageList->ShowList().trimmed();
        entry_->editor().setText(value);
        accepted = !value.isEmpty() && dosage->GetInfo(value);
    }
    if (value.isEmpty() || !accepted) return false;
    ChargeLine l = entry_->line(row);
    if (mdlMain.gShowColorAntibioticClass && !l.isBlank()) {
        const QString colour = GetAntibioticClassColor(l.itemId);
        if (!colour.isEmpty()) grid()->matrix()->setCellForeColor(row, colCode, fromWinColor(colour.toUInt()));
    }
    l.dosageId = dosage->DosageID;
    l.quantity = vb::Val(dosage->Frequency);
    // The frequency becomes the quantity: the amount follows it at once.
    if (!l.isBlank()) {
        const ItemPrices prices = ItemPrices::read(l.itemId, l.locationId, priceContext_);
        const PriceResult r = priceLine(PricingRules::inPatientQuantity(), priceContext_, prices, l.quantity, l.unitPrice);
        l.amount = r.amount;
        l.amountText = r.amountText;
    }
    entry_->setLine(row, l);
    refreshTotal();
    return true;
}

bool frmEntry::commitQuantity(int row, const QString& text) {
    ChargeLine l = entry_->line(row);
    if (l.isBlank()) return false;
    QuantityOptions options;
    options.refuseShortStock = mdlMain.gAllowZeroOnHand;
    QuantityInput in;
    in.text = text.trimmed();
    in.stockOnHand = l.stockOnHand;
    in.unitPrice = l.unitPrice;
    const QuantityCheckResult check = checkQuantity(in, options);
    if (!check.accepted) {
        MsgBox(check.message, vbInformation, check.title.isEmpty() ? kProductTitle : check.title);
        return false;
    }
    QString choice;
    bool accepted = true;
    if (check.askOverStock) {
        const OverStockReply reply = askOverStock(this);
        choice = reply.logChoice;
        accepted = !reply.stopped();
        if (accepted && reply.substitute) {
            const FoundItem item = searchInPatientItem(reply.substituteCode, mdlMain.gLocationID, patient_.admission);
            if (!item.found) {
                MsgBox(QStringLiteral("Drug code not found!"), vbExclamation);
                accepted = false;
            } else if (proceedCharge(item)) {
                displayItem(row, item, false);
                l = entry_->line(row);
            }
        }
    }
    // Only this commit's own answer decides whether the large-quantity question is asked.
    if (accepted && isLargeQuantity(check.quantity, l.unitPrice, options) &&
        frmOverQty::Ask(l.description, check.quantity, l.unitPrice.toDouble(), this) == 2)
        accepted = false;
    l.overStockChoice = choice;
    if (accepted) {
        l.quantity = check.quantity;
        const ItemPrices prices = ItemPrices::read(l.itemId, l.locationId, priceContext_);
        const PriceResult r = priceLine(PricingRules::inPatientQuantity(), priceContext_, prices, l.quantity, l.unitPrice);
        l.amount = r.amount;
        l.amountText = r.amountText;
    }
    entry_->setLine(row, l);
    colourLine(row);
    refreshTotal();
    return accepted;
}

void frmEntry::cmdClearRow_Click() {
    const int row = grid()->Row();
    if (row < 1 || row > entry_->lineCount() || entry_->blankRow(row)) return;
    if (MsgBox(QStringLiteral("Are you sure to delete the request?"), vbQuestion + vbYesNo) != vbYes) return;
    SaveUserLog(QStringLiteral("Cancelled Request ItemID# : ") + entry_->line(row).itemId.trimmed() +
                QStringLiteral(" | Under Patient : ") + patInfo(2).trimmed());
    entry_->clearLine(row);
    colourLine(row);
    entry_->closeEditor();
    entry_->editor().setText(QString());
    refreshTotal();
    grid()->setCurrentIndex(grid()->matrix()->index(row - 1, colCode));
    if (grid()->isEnabled()) grid()->setFocus();
    ui->cmdClearRow->setEnabled(false);
}

// The price of a line's amount. The permission is decided for this line only; nothing of the session
// changes, and closing the dialog without a new price leaves the line as it was.
void frmEntry::grdItemList_DblClick() {
    const int row = grid()->Row();
    if (row < 1 || row > entry_->lineCount() || grid()->Col() != colAmount || entry_->blankRow(row)) return;
    ChargeLine l = entry_->line(row);
    const bool allowed = mdlMain.gClientCode == QLatin1String("NOXEL") ? l.itemId.trimmed() == QLatin1String("14004")
                                                                       : mdlMain.gAllowPriceChange;
    if (!allowed) return;
    const frmPriceInOut::Result r = frmPriceInOut::Ask(l.description, vb::CInt(l.quantity), l.referencePrice.toDouble(),
                                                       l.unitPrice.toDouble(), l.amount.toDouble(), this);
    if (!r.proceeded) return;
    takeNewPrice(l, r);
    entry_->setLine(row, l);
    refreshTotal();
}

// ---- Buttons, totals, previous orders.

bool frmEntry::canSave() const { return entry_->canSave(); }

QString frmEntry::TotalCharges() const { return entry_->totalText(); }

void frmEntry::refreshTotal() {
    if (!patient_.empty()) setPatInfo(6, TotalCharges());
}

void frmEntry::refreshButtons() {
    const bool ok = grid()->isEnabled() && canSave();
    ui->cmdSave->setEnabled(ok);
    ui->cmdPrintSave->setEnabled(ok);
    const int row = grid()->Row();
    ui->cmdClearRow->setEnabled(grid()->isEnabled() && row >= 1 && row <= entry_->lineCount() && !entry_->blankRow(row));
}

void frmEntry::LoadListProfile(const QString& itemCode, int) {
    showPreviousOrders(*ui->flexMSHPrevious, patient_.admission, itemCode);
}

void frmEntry::cmdPosted_Click() { openPostedList(ui->txtFind->text().trimmed()); }

// ---- Checks, posting and printing.

bool frmEntry::Validate() {
    for (const ChargeLine& l : entry_->lines()) {
        if (l.isBlank()) continue;
        if (l.quantity == 0 || l.amountText.trimmed().isEmpty() || l.amount.isZero()) {
            MsgBox(QStringLiteral("Please check the quantity or amount of the entered items. Some entries have zero value!"), vbCritical,
                   QStringLiteral("WARNING"));
            return false;
        }
    }
    approver_.clear();
    if (mdlMain.gHasValidation) {
        // The approver is this validation's own, never one left from an earlier dialog.
        approver_ = frmDeletePassword::Ask(true);
        if (approver_.isEmpty()) {
            MsgBox(QStringLiteral("Invalid Password."), vbInformation, kMessage);
            return false;
        }
    }
    if (isOn("93") && !ValidateS2License(ui->txtDocCode->text().trimmed(), *grid(), colCode)) {
        MsgBox(QStringLiteral("Please check S2Number and S2 Expiry of doctor: ") + patInfo(3) +
                   QStringLiteral(" on build file module. "),
               vbInformation);
        return false;
    }
    if (!canSave()) {
        MsgBox(QStringLiteral("Entries has incomplete information.  Please check."), vbExclamation);
        return false;
    }
    return true;
}

bool frmEntry::Save(SaveMode mode) {
    const QString adm = patient_.admission.trimmed();
    if (adm.isEmpty()) return false;
    const QString doctor = ui->txtDocCode->text().trimmed();
    if (mode == Preview) {
        // The preview stages its own rows and changes nothing else: no stock, no number, no marks.
        const QString slip = patInfo(5).trimmed();
        db::Transaction t(SessionConnection());
        ClearChargePrint(mdlMain.gEmployeeCode, adm, slip, true);
        for (int r = 1; r <= entry_->lineCount(); ++r) {
            if (!entry_->canSaveRow(r)) continue;
            const ChargeLine& l = entry_->line(r);
            ChargeLineDump d;
            d.OwnerKey = mdlMain.gEmployeeCode;
            d.RefNum = slip;
            d.Description = l.itemId.trimmed() + QStringLiteral(" - ") + l.description + u' ' + clsAssessInfo().GetGeneric(l.itemId);
            d.Quantity = vb::CInt(l.quantity);
            d.Amount = l.amount;
            d.IdNum = adm;
            d.ItemID = l.itemId.trimmed();
            d.UnitPrice = d.Quantity != 0 ? Currency::fromDouble(l.amount.toDouble() / d.Quantity) : Currency();
            d.Dosage = l.dosageId;
            PostChargeLineDump(d);
        }
        t.commit();
        return true;
    }

    PostingPolicy policy;
    policy.right = UserRights::ManualPosting;
    using Step = PostingPolicy::Step;
    policy.lineSteps = {Step::StockCard, Step::VerifyId};
    if (mdlMain.gClientCode == QLatin1String("NOXEL")) policy.lineSteps.push_back(Step::DirectTransaction);
    policy.lineSteps.push_back(Step::Custom);
    if (mode == SaveAndPrint) policy.lineSteps.push_back(Step::Staging);
    policy.custom = [](const PostingLine& line, const QString&) { logOverStockChoice(line); };
    PostingDocument doc;
    doc.seriesKey = isOn("22") ? adm : QString();
    doc.approver = approver_;
    doc.directTransaction = ui->chkDirectTransaction->isChecked();
    doc.stagingOwner = mdlMain.gHostID;
    const QString name = patInfo(2).trimmed();
    if (mode == SaveAndPrint)
        doc.logText = [name](const QString& number) {
            return QStringLiteral("Saved ") + QStringLiteral(" and Print") + QStringLiteral("Request Under Patient : ") + name +
                   QStringLiteral(" |  ChargeSlip# : ") + number;
        };
    if (!inPatientPostingLines(*entry_, patient_, doctor, adm, doc.lines)) return false;
    const PostingResult result = DocumentPoster(policy).post(doc);
    if (!result.posted) return false;
    lastSlip_ = result.number;
    setPatInfo(5, result.number);
    EntrySaved = true;
    if (mode == SaveAndPrint) {
        // The slip is posted: a printing failure is told, and the posting stands.
        try {
            PrintChargeSlip();
        } catch (const std::exception& e) {
            tellFailure(e);
        }
    }
    return true;
}

void frmEntry::PrintChargeSlip() {
    ChargeSlipArgs a;
    a.PatientName = patInfo(2).trimmed();
    a.PatientID = patient_.admission.trimmed();
    a.HospNum = patInfo(0).trimmed();
    a.Room = patInfo(4).trimmed();
    a.Encoder = mdlMain.gEmployeeName;
    a.TransType = QStringLiteral("Original Copy");
    a.InputUser = mdlMain.gHostID;
    a.RefNum = patInfo(5).trimmed();
    a.Doctor = patInfo(3).trimmed();
    a.Company = SearchAccount(a.PatientID);
    a.Station = patInfo(1);
    a.Age = patInfo(8).trimmed();
    a.Sex = patInfo(9).trimmed();
    a.RequestDate = vb::FormatDate(SessionConnection().serverNow(), QStringLiteral("MM/dd/yyyy hh:mm AMPM"));
    a.Package = GetExecutivePackage(a.PatientID);
    a.Position = mdlMain.gPosition;
    SlipPrintPolicy policy;
    policy.road = SlipPrintPolicy::Road::ViewerOrFile;
    policy.askCopies = [] {
        return openWindow(QStringLiteral("frmChargeSlipCopies")).values.value(QStringLiteral("NumCopies")).toInt();
    };
    lastPrint_ = SlipPrinter(policy).print(a);
}

// Validate, save in the mode, then an empty window for the next patient. A save that failed leaves the
// window with its lines, so the user can try again.
bool frmEntry::saveAndClear(SaveMode mode) {
    if (!Validate()) return false;
    bool posted = false;
    try {
        posted = Save(mode);
    } catch (const std::exception& e) {
        tellFailure(e);
        return false;
    }
    if (!posted) return false;
    ClearAll();
    if (ui->txtFind->isEnabled()) ui->txtFind->setFocus();
    if (grid()->isEnabled()) grid()->setEnabled(false);
    return true;
}

void frmEntry::cmdSave_Click() { saveAndClear(SaveOnly); }

void frmEntry::cmdPrintSave_Click() { saveAndClear(SaveAndPrint); }

// The preview shows the lines as the slip would carry them and keeps the window as it is.
void frmEntry::cmdPrintPreview_Click() {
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
    Save(Preview);
    openWindow(QStringLiteral("frmView"), values);
}

void frmEntry::ClearAll() {
    patient_ = AdmittedPatient();
    approver_.clear();
    for (int i = 0; i <= 9; ++i) setPatInfo(i, QString());
    ui->txtFind->clear();
    ui->txtDocCode->clear();
    for (QLabel* l : {ui->lblSC, ui->lblMarkUp, ui->lblRoomClass, ui->lblTorvena, ui->lblExecPackage}) l->hide();
    entry_->reset();
    entry_->editor().setText(QString());
    LoadListProfile(QString(), 0);
    ui->cmdSave->setEnabled(false);
    ui->cmdPrintSave->setEnabled(false);
    ui->cmdClearRow->setEnabled(false);
    ui->cmdFind->setEnabled(true);
}

// ---- Closing.

void frmEntry::cmdClose_Click() { close(); }

void frmEntry::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        guardEvent(kObject, QStringLiteral("Form_KeyDown"), [&] { cmdClose_Click(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmEntry::reject() {
    if (closing_) QDialog::reject();
    else close();
}

void frmEntry::closeEvent(QCloseEvent* e) {
    if (!closing_ && canSave() && stayForUnsavedEntry()) {
        e->ignore();
        return;
    }
    closing_ = true;
    QDialog::closeEvent(e);
}

}  // namespace rv
