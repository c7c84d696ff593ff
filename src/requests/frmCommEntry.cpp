#include "requests/frmCommEntry.h"
#include "requests/frmCommEntryOP.h"
#include "requests/frmCommEntryPres.h"
#include "ui_frmCommEntry.h"
#include "charging/DocumentPoster.h"
#include "charging/PricingRules.h"
#include "common/AccountPrices.h"
#include "common/ChargeSlipNumbers.h"
#include "common/Helpers.h"
#include "common/ItemLookups.h"
#include "common/PatientChecks.h"
#include "common/PostingLog.h"
#include "common/RequestCancel.h"
#include "common/S2License.h"
#include "common/UserRights.h"
#include "common/Staging.h"
#include "common/StockCard.h"
#include "common/clsInvMaster.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/libDrug.h"
#include "components/libPatient.h"
#include "components/libDoctor.h"
#include "components/libDoctorList.h"
#include "components/libDosage.h"
#include "components/libDosageList.h"
#include "components/libListDrugs.h"
#include "components/PickList.h"
#include "platform/WindowRegistry.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/GridEditor.h"
#include "charging/QuantityCheck.h"
#include "platform/Geometry.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include "printing/DocumentSetup.h"
#include "printing/PdfPrinting.h"
#include "printing/ReportSetup.h"
#include "printing/frmView.h"
#include "entrykit/ChargeHeader.h"
#include "entrykit/ItemEntry.h"
#include "entrykit/RequestGrid.h"
#include "entrykit/SlipPrinter.h"
#include "entrykit/frmListDrugs.h"
#include "entrykit/frmOverQty.h"
#include "entrykit/frmOverStock.h"
#include "entrykit/frmPriceInOut.h"
#include "printing/frmMessageBoxBarCode.h"
#include <QApplication>
#include <QScrollBar>
#include <QTimer>
#include "printing/PrinterObject.h"
#include "printing/qr/mdQRCodegen.h"
#include "platform/Settings.h"
#include <QBuffer>
#include "session/frmDeletePassword.h"
#include "session/frmShift.h"
#include "platform/Modal.h"
#include <QDir>
#include <QKeyEvent>
#include <QPrinterInfo>

namespace rv {

namespace {

const QString kObject = QStringLiteral("frmCommEntry");
const QString kCancelled = QStringLiteral("CANCELLED");
const QString kDelayed = QStringLiteral("DELAYED");
const QString kXXX = QStringLiteral("XXX");

// A number as plain text: no fixed decimals, no grouping.
using vb::plain;
// The same with one leading blank before a value of zero or more (the total label's form).
QString plainTotal(double v) { return v >= 0 ? u' ' + plain(v) : plain(v); }

const char* const kHeaders[] = {"",          "Code",         "Generic Name", "Product Description", "Brand Name",
                                "Supplier",  "PNF",          "UOM",          "Dosage Frq.",         "Requested",
                                "QTY",       "Stock",        "Amount",       "Remarks",             "Cancel Remarks",
                                "Main Selling Price", "RequestNumber", "S.C. Discount", "Requesting Nurse", "Request Date",
                                "Mark",      "OldAmount",    "",             "",                    "",
                                "",          "SellPriceIn",  "",             "",                    "",
                                "BarCode",   "",             "",             ""};
const int kWidths[] = {300, 984, 0, 3000, 0, 0, 0, 600, 1200, 996, 996, 696, 1200, 3000, 2400, 0, 0,
                       0,   3000, 1968, 0, 0, 0, 0,  0,    0,   0,   0,   0,    0,    984,  0, 0, 0};

const QColor kPink = fromWinColor(0xFF80FF);
const QColor kNonMedicare = fromWinColor(0xC0E0FF);

}  // namespace

const QString frmCommEntry::kUnchecked = QStringLiteral("[ ]");
const QString frmCommEntry::kChecked = QStringLiteral("[x]");
const QString frmCommEntry::kGrey = QStringLiteral("[#]");
const QString frmCommEntry::kWrong = QStringLiteral("[X]");

frmCommEntry::frmCommEntry(QWidget* parent) : frmCommEntry(parent, Variant{}) {}

frmCommEntry::frmCommEntry(QWidget* parent, Variant variant)
    : FormDialog(parent), variant_(std::move(variant)), ui(std::make_unique<Ui::frmCommEntry>()) {
    ui->setupUi(this);
    ui->lbl_7->setBuddy(ui->grdItemList);
    // The senior discount box is kept for the lines' discount toggle but not shown.
    for (QWidget* w : {static_cast<QWidget*>(ui->chkSenior), static_cast<QWidget*>(ui->txtDiscount),
                       static_cast<QWidget*>(ui->lbl_pct)})
        w->hide();
    auto on = [this](QAbstractButton* b, void (frmCommEntry::*handler)(), const char* name) {
        connect(b, &QAbstractButton::clicked, this,
                [this, handler, name] { guardEvent(kObject, QString::fromLatin1(name), [&] { (this->*handler)(); }); });
    };
    onEscape([this] { guardEvent(kObject, QStringLiteral("Form_KeyDown"), [&] { cmdClose_Click(); }); });
    on(ui->cmdCancel, &frmCommEntry::cmdCancel_Click, "cmdCancel_Click");
    on(ui->cmdProceed, &frmCommEntry::cmdProceed_Click, "cmdProceed_Click");
    on(ui->cmdEXT, &frmCommEntry::cmdEXT_Click, "cmdEXT_Click");
    on(ui->cmdDelay, &frmCommEntry::cmdDelay_Click, "cmdDelay_Click");
    on(ui->chkOPPrice, &frmCommEntry::chkOPPrice_Click, "chkOPPrice_Click");
    on(ui->cmdClose, &frmCommEntry::cmdClose_Click, "cmdClose_Click");
    on(ui->cmdSave, &frmCommEntry::cmdSave_Click, "cmdSave_Click");
    on(ui->cmdPrintSave, &frmCommEntry::cmdPrintSave_Click, "cmdPrintSave_Click");
    on(ui->cmdPosted, &frmCommEntry::cmdPosted_Click, "cmdPosted_Click");
    on(ui->cmdDocCode, &frmCommEntry::cmdDocCode_Click, "cmdDocCode_Click");
    connect(ui->txtDocCode, &QLineEdit::returnPressed, this,
            [this] { guardEvent(kObject, QStringLiteral("txtDocCode_KeyPress"), [&] { cmdDocCode_Click(); }); });
    on(ui->cmdPrintPrescription, &frmCommEntry::cmdPrintPrescription_Click, "cmdPrintPrescription_Click");
    on(ui->cmdDrugProfile, &frmCommEntry::cmdDrugProfile_Click, "cmdDrugProfile_Click");
    on(ui->chkQrCode, &frmCommEntry::chkQrCode_Click, "chkQrCode_Click");
    on(ui->chkBarcode, &frmCommEntry::chkBarcode_Click, "chkBarcode_Click");
    on(ui->cmdQRCode, &frmCommEntry::cmdQRCode_Click, "cmdQRCode_Click");
    on(ui->cmdQRQR, &frmCommEntry::cmdQRQR_Click, "cmdQRQR_Click");
    // The label report reports its own failure and leaves the program running.
    connect(ui->cmdPrintBarCode, &QAbstractButton::clicked, this, [this] {
        try {
            cmdPrintBarCode_Click();
        } catch (const std::exception& e) {
            showApplicationError(kObject, QStringLiteral("cmdPrintBarcode_Click"), 0, e);
        }
    });
    connect(ui->grdItemList, &FlexGrid::rowColChanged, this,
            [this] { guardEvent(kObject, QStringLiteral("grdItemList_EnterCell"), [&] { grdItemList_EnterCell(); }); });
    editor_ = std::make_unique<GridEditor>(ui->grdItemList);
    connect(editor_.get(), &GridEditor::commitRequested, this,
            [this] { guardEvent(kObject, QStringLiteral("txtEntry_DblClick"), [&] { txtEntry_DblClick(); }); });
    connect(editor_.get(), &GridEditor::companionClicked, this,
            [this] { guardEvent(kObject, QStringLiteral("cmdEntry_Click"), [&] { cmdEntry_Click(); }); });
    connect(editor_.get(), &GridEditor::navigate, this,
            [this](int key) { guardEvent(kObject, QStringLiteral("txtEntry_KeyDown"), [&] { txtEntry_Navigate(key); }); });
    connect(ui->grdItemList, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        guardEvent(kObject, QStringLiteral("grdItemList_DblClick"), [&] { grdItemList_DblClick(index.column()); });
    });
    connect(ui->grdItemList->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { editor_->close(); });
    timerB_ = new QTimer(this);
    timerB_->setInterval(250);
    connect(timerB_, &QTimer::timeout, this, &frmCommEntry::timerB_Timer);
    connect(editor_.get(), &GridEditor::spinUp, this, [this] { UpDown_Change(true); });
    connect(editor_.get(), &GridEditor::spinDown, this, [this] { UpDown_Change(false); });
}

frmCommEntry::~frmCommEntry() = default;

FlexGrid* frmCommEntry::grid() const { return ui->grdItemList; }

QWidget* frmCommEntry::ctl(const char* name) const { return findChild<QWidget*>(QString::fromLatin1(name)); }

QString frmCommEntry::patInfo(int index) const { return patInfoText(*this, index); }

void frmCommEntry::setPatInfo(int index, const QString& text) { setPatInfoText(*this, index, text); }

void frmCommEntry::PatientInitial() {
    Load();
    const QString initials = rv::PatientInitials(patInfo(7));
    if (!initials.isEmpty() || !patInfo(7).trimmed().isEmpty()) ui->Initial->setText(initials);
}

// ---- Layout and loading.

libDrug::DrugObject& frmCommEntry::drug() const {
    if (!mdlMain.gDrug) throw AppError(91, kObject, QStringLiteral("Object variable or With block variable not set"));
    return mdlMain.gDrug->Drug();
}

// The item as the drug component finds it at a location, kept as this window's copy.
RequestItem frmCommEntry::searchItem(const QString& code, const QString& locationId) const {
    RequestItem item;
    libDrug::DrugObject& d = drug();
    const bool withPatient = GetInvSwitch(QStringLiteral("89"));
    if (!(withPatient ? d.SearchDrug(code, locationId, idNum_.trimmed()) : d.SearchDrug(code, locationId))) return item;
    item = RequestItemOf(d);
    item.found = true;
    return item;
}

void frmCommEntry::layoutGrid() {
    readOnly_.fill(0);
    for (int k : {2, 3, 4, 5, 6, 7, 9, 11, 12, 13, 14, 15, 16, 18, 19, 22, 23, 24, 25, 26, 28}) readOnly_[k] = k;
    companion_.fill(0);
    companion_[1] = companion_[8] = 1;
    companion_[10] = 2;
    maxLength_.fill(0);
    maxLength_[8] = 8;

    FlexGrid& g = *grid();
    g.setCols(kCols);
    g.setRows(2);
    QStringList headers;
    for (int c = 0; c < kCols; ++c) headers << QString::fromLatin1(kHeaders[c]);
    if (!mdlMain.gPharmaSwitches->Switch209()) headers[colCancelRemarks].clear();
    g.setHeaders(headers);
    for (int c = 0; c < kCols; ++c) g.setColWidth(c, kWidths[c]);
    g.setRow(1);
    g.setCol(1);
    ui->flexMSHPrevious->setCols(5);
    ui->flexMSHPrevious->setRows(2);
    if (mdlMain.gClientCode != QLatin1String("KQV")) {
        ui->Label1_13->hide();
        ui->lblTargetLocationID->hide();
    }
}

bool frmCommEntry::ExcemptCol(int col) const {
    if (col < 0 || col > 34) return false;
    for (int i = 0; i <= 28; ++i)
        if (readOnly_[i] == col) return true;
    return false;
}

void frmCommEntry::Form_Load() {
    if (loaded_) return;
    loaded_ = true;
    loading_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{loading_};
    formWidthTwips_ = pixelsToTwips(width());
    layoutGrid();

    auto patient = mdlMain.gPatient ? mdlMain.gPatient : std::make_shared<libPatient::Patient>();
    const bool found = !PatientID.isEmpty() && patient->LoadInfo(PatientID);
    FlexGrid& g = *grid();
    bool senior = false;
    if (found) {
        if (IsBilledToday(patient->AdmissionNumber)) {
            MsgBox(QStringLiteral("Patient's bill has been closed today.  Please verify with Billing section."), vbInformation,
                   QStringLiteral("MESSAGE"));
            return;
        }
        if (!patient->Billed.isEmpty() && patient->Billed != QLatin1String("01/01/1900")) {
            MsgBox(QStringLiteral("Patient bill is closed.  You are not allowed to enter charges."), vbInformation,
                   QStringLiteral("MESSAGE"));
            return;
        }
        const QString adm = patient->AdmissionNumber;
        const PatientTags tags = GetPatientTags(adm);
        if (tags.PatientsMed)
            MsgBox(QStringLiteral("This patient is tagged under patients med."), vbInformation, QStringLiteral("Message"));
        showExecutivePackage(adm, *ui->lblExecPackage);
        if (mdlMain.gTorvenaFlag) ui->lblTorvena->setVisible(IsTorvenaPatient(adm));

        hospNum_ = patient->HospitalNumber;
        idNum_ = adm;
        roomId_ = patient->RoomNumber;
        showRequestHeader(*this, *patient, RequestedStationID, *ui->txtDocCode);

        if (IsPharmaSwitchOn(QStringLiteral("18"))) ui->cmdPrintBarCode->show();
        setPatInfo(5, PreviewChargeSlipNumber(adm));
        showRoomMarkup(adm, *ui->lblMarkUp, *ui->lblRoomClass);
        priceContext_ = PriceContext::forPatient(adm, QString(), vb::Val(ui->lblMarkUp->text()));
        senior = patient->SeniorCitizen;
        if (senior) {
            ui->txtDiscount->setText(QString::number(mdlMain.gSeniorCitizenDiscount));
            ui->chkSenior->setChecked(true);
        } else {
            ui->chkSenior->setChecked(false);
            ui->txtDiscount->setEnabled(false);
        }

        db::Recordset rs = drug().ListPendingRequests(PatientID, RequestedStationID);
        if (mdlMain.gClientCode == QLatin1String("KQV"))
            ui->lblTargetLocationID->setText(rs.empty() ? QString() : rs.text(QStringLiteral("TargetLocationID")));
        if (!rs.empty()) {
            const QString doctorId = rs.text(QStringLiteral("DoctorID"));
            if (!doctorId.isEmpty()) {
                ui->txtDocCode->setText(doctorId);
                setPatInfo(3, rs.text(QStringLiteral("Doctor")));
            }
            int n = 1;
            for (; !rs.EOF_(); rs.MoveNext()) {
                // Only the first doctor's lines are served in one opening; the others stay pending.
                if (!doctorId.isEmpty() && rs.text(QStringLiteral("DoctorID")) != doctorId) continue;
                const QString code = rs.text(QStringLiteral("Drug Code"));
                const double qty = rs.number(QStringLiteral("Quantity"));
                if (vb::CBool(rs.value(QStringLiteral("IsGeneric")))) {
                    if (!drug().Generic().Search(code)) continue;
                    const QString name = drug().Generic().GenericName;
                    addGenericLine(n, rs, name);
                } else {
                    const RequestItem item = searchItem(code, mdlMain.gLocationID);
                    mdlMain.gDrugFound = item.found;
                    if (!item.found) continue;
                    addDrugLine(n, rs, item, qty);
                }
                ++n;
                g.setRow(1);
                g.setCol(1);
                if (mdlMain.gCheckBarCode)
                    for (int r = 1; r < g.Rows(); ++r) g.setTextMatrix(r, colNo, kUnchecked);
            }
            setPatInfo(6, plainTotal(SumGridColumn(g, colAmount, 1)));
            LoadListProfile(patInfo(7), g.TextMatrix(g.Row(), colCode), g.Row());
        }
    }
    senior_ = senior;

    if (mdlMain.gShowColorAntibioticClass) {
        showAntibioticLegend(*ui->fraFontColor, *ui->lblRed, *ui->lblBlue, *ui->lblGreen, *ui->lblOrange);
        MarkAntiBiotic();
    }
    ui->cmdCancel->setEnabled(!senior);
    if (!senior) ui->txtDiscount->setEnabled(false);
    ui->cmdPrintSave->setEnabled(false);
    ui->cmdSave->setEnabled(false);
    if (found && GetPatientTags(patient->AdmissionNumber).VIP) ui->lblVIP->show();
    timerB_->start();
    // Medicare shading is computed once here, not at every activation, and leaves the current cell alone.
    MarkMedicare();
    SetSupplierColWidth();
    SetPNFColWidth();
    SetGenericNameColWidth();
    WidenForm();
    g.setRow(1);
    g.setCol(1);
    loading_ = false;
    if (mdlMain.gCheckBarCode) ScanRow = 1;
    grdItemList_EnterCell();
    // A senior's lines are served without the cell editor.
    if (senior) editor_->close();
}

void frmCommEntry::addGenericLine(int n, const db::Recordset& rs, const QString& genericName) {
    FlexGrid& g = *grid();
    const QString code = rs.text(QStringLiteral("Drug Code"));
    g.setRows(n + 1);
    g.setTextMatrix(n, colNo, QString::number(n) + u'+');
    g.setTextMatrix(n, colCode, code);
    g.setTextMatrix(n, colDesc, QStringLiteral("G: ") + genericName);
    fillMasterColumns(n, code);
    g.setTextMatrix(n, colDosage, rs.text(QStringLiteral("Dosage")));
    g.setTextMatrix(n, colRequested, rs.text(QStringLiteral("Quantity")));
    g.setTextMatrix(n, colQty, rs.text(QStringLiteral("Quantity")));
    g.setTextMatrix(n, colStock, QStringLiteral("n/a"));
    g.setTextMatrix(n, colSellPriceIn, QStringLiteral("n/a"));
    g.setTextMatrix(n, colRemarks, rs.text(QStringLiteral("Remarks")));
    g.setTextMatrix(n, colRequestNumber, rs.text(QStringLiteral("RequestNumber")));
    g.setTextMatrix(n, colNurse, rs.text(QStringLiteral("user")));
    g.setTextMatrix(n, colRequestDate, rs.text(QStringLiteral("Request Date")));
    g.setTextMatrix(n, colCodeAsRequested, code);
    g.setTextMatrix(n, colGenericMark, QStringLiteral("*"));
    g.setTextMatrix(n, colGenericMark2, QStringLiteral("*"));
    g.setTextMatrix(n, colFixedCharge, GetFixedCharge(code).toString());
    Mark_FixedPrice();
    if (mdlMain.gCheckBarCode) {
        g.setTextMatrix(n, colBarCode, rs.text(QStringLiteral("Barcode")));
        g.setTextMatrix(n, colScanned, QStringLiteral("0"));
    }
    g.setTextMatrix(n, colSCDiscount, kUnchecked);
}

// Brand, generic, supplier, formulary mark and unit of the item (or generic) code.
void frmCommEntry::fillMasterColumns(int row, const QString& code) {
    FlexGrid& g = *grid();
    clsInvMaster master;
    master.Init(SessionConnection(), code);
    g.setTextMatrix(row, colBrand, GetBrandName(code));
    g.setTextMatrix(row, colGeneric, master.Generic().GenericName);
    g.setTextMatrix(row, colSupplier, master.Supplier().SupplierName);
    g.setTextMatrix(row, colPNF, master.IsPNF ? QStringLiteral("PNF") : QString());
    g.setTextMatrix(row, colUOM, GetUnitOfMeasure(code));
}

void frmCommEntry::addDrugLine(int n, const db::Recordset& rs, const RequestItem& item, double qty) {
    FlexGrid& g = *grid();
    const QString code = rs.text(QStringLiteral("Drug Code"));
    g.setRows(n + 1);
    g.setTextMatrix(n, colNo, QString::number(n));
    g.setTextMatrix(n, colCode, item.DrugCode);
    g.setTextMatrix(n, colDesc, item.DrugName + u' ' + item.Description);
    fillMasterColumns(n, code);
    g.setTextMatrix(n, colDosage, rs.text(QStringLiteral("Dosage")));
    g.setTextMatrix(n, colRequested, rs.text(QStringLiteral("Quantity")));
    g.setTextMatrix(n, colQty, rs.text(QStringLiteral("Quantity")));
    g.setTextMatrix(n, colStock, plain(item.StockOnHand));
    g.setTextMatrix(n, colRemarks, rs.text(QStringLiteral("Remarks")));
    g.setTextMatrix(n, colRequestNumber, rs.text(QStringLiteral("RequestNumber")));
    g.setTextMatrix(n, colNurse, rs.text(QStringLiteral("user")));
    g.setTextMatrix(n, colRequestDate, rs.text(QStringLiteral("Request Date")));
    g.setTextMatrix(n, colCodeAsRequested, item.DrugCode);
    if (mdlMain.gCheckBarCode) {
        g.setTextMatrix(n, colBarCode, rs.text(QStringLiteral("Barcode")));
        g.setTextMatrix(n, colScanned, QStringLiteral("0"));
    }
    g.setTextMatrix(n, colOldAmount, rs.text(QStringLiteral("Amount")));
    priceLoadedLine(n, code, qty);
}

// A loaded line is priced by the request window's load rules: the cascade's unit price is also kept as
// the base price the price dialog offers, before the HMO, VA and MDRP prices replace it.
void frmCommEntry::priceLoadedLine(int row, const QString& code, double qty) {
    FlexGrid& g = *grid();
    const ItemPrices prices = ItemPrices::read(code, mdlMain.gLocationID, priceContext_);
    const PriceResult r = priceLine(PricingRules::inPatientRequestLoad(), priceContext_, prices, qty);
    pricing::RuleList cascadeOnly = PricingRules::inPatientRequestLoad();
    cascadeOnly.overrides.clear();
    const PriceResult base = priceLine(cascadeOnly, priceContext_, prices, qty);
    g.setTextMatrix(row, colSellPriceIn, r.unitText);
    g.setTextMatrix(row, colOutPrice, r.referenceText);
    g.setTextMatrix(row, colBasePrice, base.unitText);
    g.setTextMatrix(row, colFixedCharge, prices.fixedCharge.toString());
    g.setTextMatrix(row, colAmount, r.amountText);
    Mark_FixedPrice();
    if (r.mdrp) g.matrix()->setCellBackColor(row, colCode, kPink);
}

void frmCommEntry::Mark_FixedPrice() { markFixedPrices(*grid(), colFixedCharge); }

void frmCommEntry::MarkAntiBiotic() { markAntibiotics(*grid(), colCode, 3); }

void frmCommEntry::MarkMedicare() {
    FlexGrid& g = *grid();
    for (int r = 1; r < g.Rows(); ++r) {
        const QString code = g.TextMatrix(r, colCode).trimmed();
        if (code.isEmpty() || g.TextMatrix(r, colGenericMark) == QLatin1String("*") || IsMedicareItem(code)) continue;
        for (int c : {1, 2}) g.matrix()->setCellBackColor(r, c, kNonMedicare);
    }
}

void frmCommEntry::LoadListProfile(const QString& idNum, const QString& itemCode, int row) {
    const FlexGrid& g = *grid();
    const bool line = row > 0 && row < g.Rows();
    const bool generic = line && g.TextMatrix(row, colGenericMark) == QLatin1String("*");
    // The in-patient list marks a line discontinued after it was issued; the out-patient list does not.
    const bool discontinued = variant_.inOut == QLatin1String("I") && line && g.TextMatrix(row, colDosage) == kXXX &&
                              g.TextMatrix(row, colRemarks).trimmed() == QLatin1String("--Issued---");
    FlexGrid& p = *ui->flexMSHPrevious;
    if (idNum.trimmed().isEmpty() || itemCode.trimmed().isEmpty() || !mdlMain.gDrug) {
        showPreviousOrders(p, generic, nullptr, false);
        return;
    }
    const db::Recordset rs = generic ? drug().ListProfileGeneric(idNum, itemCode) : drug().ListProfile(idNum, itemCode);
    showPreviousOrders(p, generic, &rs, discontinued);
}

void frmCommEntry::SetSupplierColWidth() {
    if (!mdlMain.gPharmaSwitches->DisplaySupplierInCommunicationEntry(mdlMain.gClientCode)) return;
    formWidthTwips_ += 2400;
    resize(width() + twipsToPixels(2400), height());
    grid()->setColWidth(colSupplier, 2400);
}

void frmCommEntry::SetPNFColWidth() {
    if (!mdlMain.gPharmaSwitches->DisplayPNFInCommunicationEntry(mdlMain.gClientCode)) return;
    formWidthTwips_ += 1000;
    resize(width() + twipsToPixels(1000), height());
    grid()->setColWidth(colPNF, 1000);
}

void frmCommEntry::SetGenericNameColWidth() { grid()->setColWidth(colGeneric, 0); }

void frmCommEntry::WidenForm() {
    formWidthTwips_ += 1000;
    resize(width() + twipsToPixels(1000), height());
    grid()->setColWidth(colStock, 1000);
}

// ---- Row tests and totals.

bool frmCommEntry::BlankRow(int row) const { return requestRowBlank(*grid(), row); }

bool frmCommEntry::CanSaveRow(int row) const {
    if (BlankRow(row)) return false;
    const FlexGrid& g = *grid();
    if (g.TextMatrix(row, colQty).trimmed() == kXXX) return true;
    return vb::Val(g.TextMatrix(row, colQty)) > 0 && vb::Val(g.TextMatrix(row, colAmount)) > 0 &&
           !g.TextMatrix(row, colDosage).trimmed().isEmpty() && !g.TextMatrix(row, colCode).trimmed().isEmpty() &&
           (!mdlMain.gCheckBarCode || g.TextMatrix(row, colScanned) == QLatin1String("1")) &&
           g.TextMatrix(row, colGenericMark) != QLatin1String("*");
}

bool frmCommEntry::canSave() const {
    return requestGridSaveable(*grid(), [this](int row) { return CanSaveRow(row); });
}

QString frmCommEntry::TotalCharges() const { return requestGridTotal(*grid(), colAmount); }

void frmCommEntry::refreshTotal() { setPatInfo(6, plainTotal(SumGridColumn(*grid(), colAmount, 1))); }

void frmCommEntry::grdItemList_EnterCell() {
    if (loading_) return;
    const FlexGrid& g = *grid();
    const int row = g.Row();
    if (mdlMain.gCheckBarCode && row >= 1) ScanRow = row;
    if (row >= 1 && row < g.Rows()) ui->grdItemList->setToolTip(QStringLiteral("REMARKS: ") + g.TextMatrix(row, colRemarks));
    if (row >= 1 && row < g.Rows() && g.Col() != colSCDiscount) PutTextBox(row, g.Col());
    const bool ok = canSave();
    ui->cmdSave->setEnabled(ok);
    ui->cmdPrintSave->setEnabled(ok);
    if (row >= 1 && row < g.Rows()) {
        ui->cmdCancel->setEnabled(!senior_ && g.TextMatrix(row, colDosage).trimmed() != kCancelled && !BlankRow(row));
        LoadListProfile(patInfo(7), g.TextMatrix(row, colCode), row);
    }
}

// ---- The cell editor and the issued quantity.

void frmCommEntry::PutTextBox(int row, int col) {
    const FlexGrid& g = *grid();
    if (g.TextMatrix(row, colDosage) == kCancelled || ExcemptCol(col)) return;
    const GridEditor::Companion side = companion_[col] == 1   ? GridEditor::Companion::Button
                                       : companion_[col] == 2 ? GridEditor::Companion::Spinner
                                                              : GridEditor::Companion::None;
    // Only digits reach the issued quantity, so what is stored is what is charged.
    editor_->setNumeric(col == colQty);
    editor_->open(row, col, side, maxLength_[col]);
}

void frmCommEntry::txtEntry_DblClick() {
    if (!editor_->isOpen()) return;
    if (editor_->col() != colQty) return cmdEntry_Click();
    if (commitQuantity(editor_->text())) txtEntry_Navigate(Qt::Key_End);
}

void frmCommEntry::cmdEntry_Click() {
    FlexGrid& g = *grid();
    const int row = g.Row(), col = g.Col();
    if (row < 1 || row >= g.Rows()) return;
    if (col == colDosage) {
        if (!lookUpDosage(*editor_)) return;
        const auto* dosage = mdlMain.gDosage.get();
        g.setTextMatrix(row, colDosage, dosage->DosageID);
        if (vb::Val(g.TextMatrix(row, colRequested)) <= 0) g.setTextMatrix(row, colRequested, dosage->Frequency);
        editor_->close();
        txtEntry_Navigate(Qt::Key_End);
        return;
    }
    if (col != colCode) return;
    askItemLocation(this);
    // The code: typed, or chosen in the drug picker for a name; a generic request is served by one of
    // the generic's drugs (its id, which the cell holds, is no item).
    QString text = editor_->text().trimmed();
    if (g.TextMatrix(row, colGenericMark) == QLatin1String("*")) {
        text = pickGenericItemCode(g.TextMatrix(row, colCodeAsRequested), text).trimmed();
        if (text.isEmpty()) return;
        editor_->setText(text);
    } else if (!vb::IsNumeric(text)) {
        text = pickItemCode(text).trimmed();
        editor_->setText(text);
    }
    if (text.isEmpty()) return;
    if (mdlMain.gCheckBarCode) return checkScan();
    if (enterItem(false)) {
        editor_->close();
        txtEntry_Navigate(Qt::Key_End);
    }
}

void frmCommEntry::cmdDocCode_Click() {
    lookUpDoctor(*ui->txtDocCode, [this](const QString& name) { setPatInfo(3, QStringLiteral(" DR. ") + name); }, grid());
}

bool frmCommEntry::enterItem(bool scanned) {
    FlexGrid& g = *grid();
    const int row = g.Row();
    const RequestItem item = requestItemFor(g, colCode, editor_->text().trimmed(), scanned,
                                            [this](const QString& code) { return searchItem(code, mdlMain.gLocationID); });
    if (!item.found) return false;
    g.setTextMatrix(row, colDesc, item.DrugName + u' ' + item.Description);
    if (!scanned || variant_.scanFillsItemColumns) fillMasterColumns(row, item.DrugCode);
    g.setTextMatrix(row, colStock, plain(item.StockOnHand));
    priceEnteredLine(row, item, scanned);
    setPatInfo(6, TotalCharges());
    if (g.TextMatrix(row, colGenericMark) == QLatin1String("*")) {
        g.setTextMatrix(row, colNo, g.TextMatrix(row, colNo).remove(u'+'));
        g.setTextMatrix(row, colGenericMark, QString());
    }
    g.setTextMatrix(row, colBarCode, item.Barcode);
    // The line posts the item found, also when a barcode was scanned for it.
    g.setTextMatrix(row, colCode, item.DrugCode);
    return true;
}

// The substitute is priced in full: its own unit price, fixed charge and special prices.
void frmCommEntry::priceEnteredLine(int row, const RequestItem& item, bool) {
    FlexGrid& g = *grid();
    const double qty = vb::Val(g.TextMatrix(row, colQty));
    const ItemPrices prices = ItemPrices::read(item.DrugCode, mdlMain.gLocationID, priceContext_);
    pricing::RuleList rules = PricingRules::inPatientRequestLoad();
    rules.overrides.front().amountPattern = QStringLiteral("######.00");
    const PriceResult r = priceLine(rules, priceContext_, prices, qty);
    pricing::RuleList cascadeOnly = PricingRules::inPatientRequestLoad();
    cascadeOnly.overrides.clear();
    const PriceResult base = priceLine(cascadeOnly, priceContext_, prices, qty);
    g.setTextMatrix(row, colSellPriceIn, r.unitText);
    g.setTextMatrix(row, colBasePrice, base.unitText);
    g.setTextMatrix(row, colOutPrice, r.referenceText);
    g.setTextMatrix(row, colFixedCharge, prices.fixedCharge.toString());
    g.setTextMatrix(row, colAmount, r.amountText);
    g.matrix()->setCellBackColor(row, colCode, r.mdrp ? kPink : QApplication::palette().color(QPalette::ToolTipBase));
}

// The scanned code against the line's barcode.
void frmCommEntry::checkScan() {
    FlexGrid& g = *grid();
    if (ScanRow < 1) ScanRow = g.Row();
    ScanSteps steps;
    steps.scanAgain = [&] {
        g.setCol(colCode);
        g.setRow(ScanRow);
        editor_->setText(g.TextMatrix(ScanRow, colCode));
    };
    steps.cancelLine = [this] { cmdCancel_Click(); };
    steps.takeScanned = [this] { return enterItem(true); };
    steps.advance = [this] { advanceScan(); };
    checkLineScan(g, g.Row(), editor_->text().trimmed(), scanCells(), steps, this);
}

ScanCells frmCommEntry::scanCells() const { return {colNo, colDosage, colBarCode, colScanned, kWrong, kChecked, kCancelled}; }

void frmCommEntry::advanceScan() {
    FlexGrid& g = *grid();
    ScanRow = nextScanRow(g, ScanRow, scanCells());
    g.setCol(colCode);
    g.setRow(ScanRow);
    editor_->setText(g.TextMatrix(ScanRow, colCode));
    PutTextBox(ScanRow, colCode);
    grdItemList_EnterCell();
}

void frmCommEntry::txtEntry_Navigate(int key) {
    FlexGrid& g = *grid();
    int row = g.Row(), col = g.Col();
    if (!moveEntryCell(g, key, colCode, colQty, [this](int c) { return ExcemptCol(c); }, row, col)) return;
    g.setRow(row);
    g.setCol(col);
    PutTextBox(row, col);
}

void frmCommEntry::UpDown_Change(bool up) { spinQuantity(*editor_, up); }

bool frmCommEntry::checkLarge(double quantity, double unitPrice) const {
    return isLargeQuantity(quantity, Currency::fromDouble(unitPrice), QuantityOptions());
}

// The line takes another item at its requested place: description, stock, unit and base price, fixed charge.
bool frmCommEntry::substituteItem(int row, const QString& code) {
    FlexGrid& g = *grid();
    const RequestItem item = searchItem(code, mdlMain.gLocationID);
    mdlMain.gDrugFound = item.found;
    if (!item.found) return false;
    g.setTextMatrix(row, colCode, item.DrugCode);
    g.setTextMatrix(row, colDesc, item.DrugName + u' ' + item.Description);
    fillMasterColumns(row, item.DrugCode);
    g.setTextMatrix(row, colStock, plain(item.StockOnHand));
    priceSubstitute(row, item);
    return true;
}

void frmCommEntry::priceSubstitute(int row, const RequestItem& item) {
    FlexGrid& g = *grid();
    const ItemPrices prices = ItemPrices::read(item.DrugCode, mdlMain.gLocationID, priceContext_);
    pricing::RuleList cascadeOnly = PricingRules::inPatientRequestLoad();
    cascadeOnly.overrides.clear();
    const PriceResult base = priceLine(cascadeOnly, priceContext_, prices, 0);
    g.setTextMatrix(row, colSellPriceIn, base.unitText);
    g.setTextMatrix(row, colBasePrice, base.unitText);
    g.setTextMatrix(row, colFixedCharge, prices.fixedCharge.toString());
}

bool frmCommEntry::commitQuantity(const QString& text) {
    FlexGrid& g = *grid();
    const int row = g.Row();
    QuantityOptions options;
    options.limitToRequested = GetInvSwitch(QStringLiteral("110"));
    options.refuseShortStock = mdlMain.gAllowZeroOnHand;
    QuantityInput in;
    in.text = text.trimmed();
    in.requested = vb::Val(g.TextMatrix(row, colRequested));
    in.stockOnHand = vb::Val(g.TextMatrix(row, colStock));
    in.unitPrice = Currency::fromDouble(vb::Val(g.TextMatrix(row, variant_.unitCol)));
    const QuantityCheckResult check = checkQuantity(in, options);
    if (!check.accepted) {
        MsgBox(check.message, vbInformation, check.title.isEmpty() ? kProductTitle : check.title);
        return false;
    }
    QString choice;
    bool cancelled = false;
    if (check.askOverStock) {
        const OverStockReply reply = askOverStock(this);
        choice = reply.logChoice;
        cancelled = reply.stopped();
        // A substitute for the line; a code not found refuses the commit instead of issuing the requested
        // item unasked.
        if (!cancelled && reply.substitute && !substituteItem(row, reply.substituteCode)) {
            MsgBox(QStringLiteral("Drug code not found!"), vbExclamation);
            g.setTextMatrix(row, colChoice, choice);
            return false;
        }
    }
    const double unit = vb::Val(g.TextMatrix(row, variant_.unitCol));
    if (!cancelled && checkLarge(check.quantity, unit) && frmOverQty::Ask(g.TextMatrix(row, colDesc), check.quantity, unit, this) == 2)
        cancelled = true;
    if (cancelled) {
        g.setTextMatrix(row, colChoice, choice);
        return false;
    }
    priceQuantity(row, check.quantity);
    g.setTextMatrix(row, colQty, check.text);
    g.setTextMatrix(row, colChoice, choice);
    setPatInfo(6, TotalCharges());
    editor_->close();
    grdItemList_EnterCell();
    return true;
}

void frmCommEntry::priceQuantity(int row, double quantity) {
    FlexGrid& g = *grid();
    if (g.TextMatrix(row, colGenericMark) == QLatin1String("*")) {
        g.setTextMatrix(row, colAmount, QStringLiteral(".00"));
        return;
    }
    const ItemPrices prices = ItemPrices::read(g.TextMatrix(row, colCode).trimmed(), mdlMain.gLocationID, priceContext_);
    const PriceResult r = priceLine(PricingRules::inPatientRequestQuantity(), priceContext_, prices, quantity,
                                    Currency::fromDouble(vb::Val(g.TextMatrix(row, colSellPriceIn))));
    g.setTextMatrix(row, colAmount, r.amountText);
}

void frmCommEntry::grdItemList_DblClick(int col) {
    FlexGrid& g = *grid();
    const int row = g.Row();
    if (row >= 1 && row < g.Rows() && g.Col() == colAmount && col == colAmount && !BlankRow(row) && mdlMain.gAllowPriceChange) {
        const frmPriceInOut::Result r = frmPriceInOut::Ask(g.TextMatrix(row, colDesc), vb::CInt(vb::Val(g.TextMatrix(row, colQty))),
                                                           vb::Val(g.TextMatrix(row, variant_.unitCol)),
                                                           vb::Val(g.TextMatrix(row, variant_.dialogNewPriceCol)),
                                                           vb::Val(g.TextMatrix(row, colAmount)), this);
        if (r.proceeded) {
            g.setTextMatrix(row, colAmount, vb::Format(r.TotalAmount, QStringLiteral("#######0.00")));
            g.setTextMatrix(row, variant_.dialogNewPriceCol, vb::Format(r.ItemPrice, QStringLiteral("#######0.00")));
            refreshTotal();
        }
        return;
    }
    if (row < 1 || row >= g.Rows() || col != colSCDiscount || g.TextMatrix(row, colDosage) == kCancelled) return;
    const double d = vb::Val(ui->txtDiscount->text());
    const double a = vb::Val(g.TextMatrix(row, colAmount));
    if (g.TextMatrix(row, colMark) == QLatin1String("*")) {
        // A full discount cannot be worked back from the amount: the amount before it is kept.
        g.setTextMatrix(row, colAmount, d >= 100 ? g.TextMatrix(row, colOldAmount) : plain(a * 100 / (100 - d)));
        g.setTextMatrix(row, colSCDiscount, kUnchecked);
        g.setTextMatrix(row, colMark, QString());
    } else {
        g.setTextMatrix(row, colOldAmount, g.TextMatrix(row, colAmount));
        g.setTextMatrix(row, colAmount, plain(a - d / 100 * a));
        g.setTextMatrix(row, colSCDiscount, kChecked);
        g.setTextMatrix(row, colMark, QStringLiteral("*"));
    }
    refreshTotal();
}

void frmCommEntry::timerB_Timer() { blinkVip(*ui->lblVIP); }

// ---- Line actions.

void frmCommEntry::closeLine(int row) {
    FlexGrid& g = *grid();
    for (int c : {colRequested, colQty, colStock, colAmount}) g.setTextMatrix(row, c, kXXX);
    g.setTextMatrix(row, colSCDiscount, kGrey);
    refreshTotal();
    editor_->close();
    grdItemList_EnterCell();
    if (g.isEnabled()) g.setFocus();
}

void frmCommEntry::cmdCancel_Click() {
    if (mdlMain.gPharmaSwitches->Switch209()) {
        ui->frmCancelRemarks->show();
        ui->txtCancelRemarks->setFocus();
        return;
    }
    FlexGrid& g = *grid();
    const int row = g.Row();
    if (row < 1 || row >= g.Rows() || BlankRow(row)) return;
    if (MsgBox(QStringLiteral("Are you sure to cancel the request?"), vbQuestion | vbYesNo) != vbYes) return;
    g.setTextMatrix(row, colDosage, kCancelled);
    g.setTextMatrix(row, colRemarks, kCancelled);
    closeLine(row);
}

void frmCommEntry::cmdProceed_Click() {
    const QString reason = ui->txtCancelRemarks->text();
    if (reason.isEmpty()) {
        MsgBox(QStringLiteral("Remarks cannot be save empty. Please enter a Value/Remarks."), vbExclamation,
               QStringLiteral("Error"));
        ui->txtCancelRemarks->setFocus();
        return;
    }
    FlexGrid& g = *grid();
    const int row = g.Row();
    if (row < 1 || row >= g.Rows() || BlankRow(row)) return;
    if (MsgBox(QStringLiteral("Are you sure to cancel the request?"), vbQuestion | vbYesNo) != vbYes) return;
    g.setTextMatrix(row, colDosage, kCancelled);
    g.setTextMatrix(row, colRemarks, kCancelled);
    g.setTextMatrix(row, colCancelRemarks, reason);
    closeLine(row);
    ui->frmCancelRemarks->hide();
}

void frmCommEntry::cmdEXT_Click() { ui->frmCancelRemarks->hide(); }

void frmCommEntry::cmdDelay_Click() {
    FlexGrid& g = *grid();
    const int row = g.Row();
    if (row < 1 || row >= g.Rows() || BlankRow(row)) return;
    if (MsgBox(QStringLiteral("Are you sure to delay this item?"), vbQuestion | vbYesNo) != vbYes) return;
    g.setTextMatrix(row, colDosage, kDelayed);
    g.setTextMatrix(row, colRemarks, kDelayed);
    SaveUserLog(QStringLiteral("Delayed Request ItemID# : ") + g.TextMatrix(row, colCode).trimmed() +
                QStringLiteral(" | Under Patient : ") + patInfo(2).trimmed());
    closeLine(row);
}

// Marked (cancelled or delayed) lines keep their marks; the issued quantity is what is priced.
void frmCommEntry::chkOPPrice_Click() {
    FlexGrid& g = *grid();
    const bool op = ui->chkOPPrice->isChecked();
    for (int r = 1; r < g.Rows(); ++r) {
        if (g.TextMatrix(r, colAmount).trimmed() == kXXX) continue;
        if (g.TextMatrix(r, colGenericMark) == QLatin1String("*")) continue;
        const double unit = vb::Val(g.TextMatrix(r, op ? colOutPrice : colSellPriceIn));
        g.setTextMatrix(r, colAmount, vb::Format(vb::Val(g.TextMatrix(r, colQty)) * unit, QStringLiteral("######.00")));
    }
    refreshTotal();
}

void frmCommEntry::cmdClose_Click() {
    CancelledForm = true;
    close();
}

void frmCommEntry::cmdPosted_Click() { openPostedList(patInfo(7), variant_.postedList); }

// ---- Prescription and drug profile.

void frmCommEntry::cmdPrintPrescription_Click() { printPrescription(patInfo(7), ui->txtDocCode->text(), false); }

void frmCommEntry::cmdDrugProfile_Click() { showDrugProfile(*this); }

// ---- Medicine labels.

void frmCommEntry::chkQrCode_Click() {
    if (ui->chkQrCode->isChecked()) {
        ui->chkBarcode->setChecked(false);
        ui->cmdPrintBarCode->setText(QStringLiteral("Print QRCode"));
        ui->cmdPrintBarCode->show();
    } else {
        ui->cmdPrintBarCode->hide();
    }
}

void frmCommEntry::chkBarcode_Click() {
    if (ui->chkBarcode->isChecked()) {
        ui->chkQrCode->setChecked(false);
        ui->cmdPrintBarCode->setText(QStringLiteral("Print &Barcode"));
        ui->cmdPrintBarCode->show();
    } else {
        ui->cmdPrintBarCode->hide();
    }
}

void frmCommEntry::cmdPrintBarCode_Click() {
    // Shown by switch 18 before either box is ticked: the button would print nothing.
    if (!ui->chkBarcode->isChecked() && !ui->chkQrCode->isChecked()) {
        ShowInfoMessage(QStringLiteral("Tick \"Barcode\" or \"Qr Code\" to choose the labels to print."));
        return;
    }
    const FlexGrid& g = *grid();
    for (int r = 1; r < g.Rows(); ++r) {
        const QString state = g.TextMatrix(r, colDosage);
        if (state == kDelayed || state == kCancelled) continue;
        const QString code = g.TextMatrix(r, colCode);
        const LabelItem item = GetLabelItem(code);
        if (!item.found) continue;
        if (item.Barcode.isEmpty()) {
            ShowInfoMessage(item.ItemName + u' ' + item.ItemDesc + QStringLiteral(" barcode doesn't exists."));
            continue;
        }
        if (IsDuplicateBarcode(code, item.ItemName + item.ItemDesc)) continue;
        const qint16 count = vb::CInt(vb::Val(g.TextMatrix(r, colQty)));
        if (ui->chkQrCode->isChecked()) {
            MsgBox(QStringLiteral("No Available Format."), vbExclamation);
            ui->chkBarcode->setChecked(true);
            chkBarcode_Click();
            return;
        }
        if (!ui->chkBarcode->isChecked()) continue;
        if (IsPharmaSwitchOn(QStringLiteral("16"))) {
            frmView& view = frmView::Instance();
            view.WhatReport = 101;
            view.AdmNum = patInfo(7);
            view.ItemID = code;
            view.SwitchBarcode = QStringLiteral("B");
            view.Show(true);
        } else {
            SetItemLabelReport(QStringLiteral("rptBarQR.rpt"), QString(), count, patInfo(7), code, QStringLiteral("B"));
        }
    }
}

void frmCommEntry::printLabel(int row, const QString& quantityLine) {
    const FlexGrid& g = *grid();
    auto setting = [](const char* key, const char* fallback) {
        return GetSetting(QStringLiteral("Rivanta"), QStringLiteral("Printer"), QString::fromLatin1(key),
                          QString::fromLatin1(fallback))
            .toString();
    };
    auto twips = [&](const char* key, const char* fallback) { return vb::Val(setting(key, fallback)); };
    PrinterObject& p = Printer();
    const bool qez = mdlMain.gClientCode == QLatin1String("QEZ");
    if (qez) p.PaintPicture(QImage(GetReportPath(QStringLiteral("qez3.bmp"))), twips("logoLeft", "1300"), twips("logoTop", "100"));
    p.CurrentY = twips("top", "800");
    p.CurrentX = twips("left", "1250");
    p.setFontName(setting("txtFontR", "Arial Narrow"));
    p.FontSize = twips("txtSizeR", "8");
    if (qez)
        p.Print((QStringLiteral(" Patient: ") + ui->Initial->text() + QStringLiteral(" (") + patInfo(7).trimmed() + u')').toUpper());
    else
        p.Print((patInfo(2) + u'(' + patInfo(9).trimmed() + u')').toUpper());
    p.CurrentX = twips("left", "1250");
    p.Print(QStringLiteral(" Room: ") + patInfo(4).trimmed());
    const QString font = setting("Font", "Code128");
    p.setFontName(font);
    p.FontSize = twips("FontSize", "25");
    p.FontBold = false;
    p.CurrentX = twips("left", "1000");
    const QString barcode = GetLabelItem(g.TextMatrix(row, colCode)).Barcode;
    const bool starred = font.compare(QStringLiteral("FREE 3 OF 9"), Qt::CaseInsensitive) == 0 ||
                         font.compare(QStringLiteral("IDAutomationQRCodeFree"), Qt::CaseInsensitive) == 0;
    p.Print(starred ? u'*' + barcode + u'*' : barcode);
    p.setFontName(setting("txtFontR", "Arial Narrow"));
    p.FontSize = twips("txtSizeR", "8");
    p.CurrentX = twips("left", "600");
    const RequestItem item = searchItem(g.TextMatrix(row, colCode), mdlMain.gLocationID);
    mdlMain.gDrugFound = item.found;
    if (item.found) p.Print(item.GenericName.toUpper());
    p.CurrentX = twips("left", "600");
    p.Print(g.TextMatrix(row, colDesc).toLower());
    p.CurrentX = twips("left", "1450");
    p.Print(quantityLine);
    p.CurrentX = twips("left", "1450");
    p.Print(g.TextMatrix(row, colRequestDate));
    p.EndDoc();
}

void frmCommEntry::cmdQRCode_Click() {
    const FlexGrid& g = *grid();
    for (int r = 1; r < g.Rows(); ++r) {
        if (g.TextMatrix(r, colDosage) == kCancelled) continue;
        const QString code = g.TextMatrix(r, colCode);
        const LabelItem item = GetLabelItem(code);
        if (!item.found) continue;
        if (item.Barcode.isEmpty()) {
            ShowInfoMessage(item.ItemName + u' ' + item.ItemDesc + QStringLiteral(" barcode doesn't exists."));
            continue;
        }
        const QString qty = g.TextMatrix(r, colQty), dosage = g.TextMatrix(r, colDosage);
        if (IsDuplicateBarcode(code, item.ItemName + item.ItemDesc)) {
            const int n = vb::CInt(vb::Val(qty));
            for (int i = 1; i <= n; ++i)
                printLabel(r, QStringLiteral("Qty.: ") + QString::number(i) + QStringLiteral(" of ") + qty +
                                  QStringLiteral(" Dosage / ") + dosage);
        } else {
            printLabel(r, QStringLiteral("Qty.: ") + qty + QStringLiteral(" Dosage / ") + dosage);
        }
    }
    // A reprint closes once all its labels are out.
    if (ui->txtIndicate->text() == QLatin1String("RP")) close();
}

void frmCommEntry::cmdQRQR_Click() {
    const FlexGrid& g = *grid();
    bool any = false;
    for (int r = 1; r < g.Rows(); ++r) {
        const QString barcode = g.TextMatrix(r, colBarCode);
        if (barcode.isEmpty()) continue;
        const auto qr = mdQRCodegen::MakeQRPicture(barcode, 0, 120, false, 0, 1, 40, -1, true);
        if (!qr) continue;
        // Encoded in memory: no file is left behind or shared between workstations.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        qr->toImage(96).save(&buffer, "BMP");
        StoreQRPicture(g.TextMatrix(r, colCode), g.TextMatrix(r, colDesc), barcode, patInfo(5), bytes);
        any = true;
    }
    // The slip's barcode report once per slip, not once per line.
    if (any) PrintBarcodeReport(patInfo(5));
}

// ---- Validation.

bool frmCommEntry::HasDuplicateLines(int codeCol, int amountCol) const {
    const FlexGrid& g = *grid();
    auto counted = [&](int r) {
        const QString a = g.TextMatrix(r, amountCol).trimmed().toLower();
        return !a.isEmpty() && a != QLatin1String("xxx");
    };
    for (int i = 1; i < g.Rows(); ++i) {
        if (!counted(i)) continue;
        const QString code = g.TextMatrix(i, codeCol).trimmed().toLower();
        for (int j = i + 1; j < g.Rows(); ++j)
            if (counted(j) && g.TextMatrix(j, codeCol).trimmed().toLower() == code) return true;
    }
    return false;
}

void frmCommEntry::RecomputeItemStock() {
    FlexGrid& g = *grid();
    for (int r = 1; r < g.Rows(); ++r) {
        const QString code = g.TextMatrix(r, colCode);
        if (code.trimmed().isEmpty() || g.TextMatrix(r, colGenericMark) == QLatin1String("*")) continue;
        const RequestItem item = searchItem(code, mdlMain.gLocationID);
        mdlMain.gDrugFound = item.found;
        // An item no longer found has no stock: it is never issued against another item's figure.
        g.setTextMatrix(r, colStock, item.found ? plain(item.StockOnHand) : QStringLiteral("0"));
    }
}

int frmCommEntry::InactiveDrugs() {
    FlexGrid& g = *grid();
    for (int r = 1; r < g.Rows(); ++r) {
        if (!CanSaveRow(r) || g.TextMatrix(r, colDosage) == kCancelled || g.TextMatrix(r, colDosage).trimmed() == kDelayed)
            continue;
        const RequestItem item = searchItem(g.TextMatrix(r, colCode).trimmed(), mdlMain.gLocationID);
        mdlMain.gDrugFound = item.found;
        if (item.found && item.inactive) return r;
    }
    return 0;
}

bool frmCommEntry::Validate() {
    FlexGrid& g = *grid();
    if (!canSave()) {
        MsgBox(variant_.incomplete, vbExclamation);
        return false;
    }
    if (ui->txtDocCode->text().isEmpty()) {
        MsgBox(variant_.noDoctor, vbInformation, QStringLiteral("Message"));
        ui->txtDocCode->setFocus();
        return false;
    }
    if (IsPharmaSwitchOn(QStringLiteral("9"))) {
        for (int r = 1; r < g.Rows(); ++r) {
            const QString stock = g.TextMatrix(r, colStock).trimmed();
            if (vb::IsNumeric(stock) && vb::Val(stock) < vb::Val(g.TextMatrix(r, colQty).trimmed())) {
                MsgBox(variant_.shortStock, vbInformation);
                return false;
            }
        }
    }
    for (int r = 1; r < g.Rows(); ++r) {
        if (g.TextMatrix(r, colAmount) == kXXX || vb::Val(g.TextMatrix(r, colAmount)) <= 30000) continue;
        if (MsgBox(QStringLiteral("Please verify entered Medicines. Some entries exceeded (P)30000.00. Proceed with transaction?"),
                   vbYesNo, kProductTitle) == vbNo)
            return false;
        break;
    }
    if (variant_.recomputeStock) RecomputeItemStock();
    if (mdlMain.gAllowZeroOnHand) {
        for (int r = 1; r < g.Rows(); ++r) {
            if (g.TextMatrix(r, colAmount) == kXXX || g.TextMatrix(r, colCode).isEmpty()) continue;
            const double stock = vb::Val(g.TextMatrix(r, colStock));
            QString text;
            if (stock <= 0)
                text = g.TextMatrix(r, colDesc) +
                       QStringLiteral(" has no stocks left. The system can't process the specified item. Please Cancel / Delay Item.");
            else if (stock < vb::Val(g.TextMatrix(r, colQty)))
                text = g.TextMatrix(r, colDesc) + variant_.stockNotAvailable;
            if (!text.isEmpty()) {
                MsgBox(text, vbInformation);
                return false;
            }
        }
    }
    for (int r = 1; r < g.Rows(); ++r) {
        if (g.TextMatrix(r, colAmount) == kXXX || g.TextMatrix(r, colCode).isEmpty()) continue;
        if (vb::Val(g.TextMatrix(r, colQty)) == 0 || g.TextMatrix(r, colAmount).isEmpty() ||
            vb::Val(g.TextMatrix(r, colAmount)) == 0) {
            MsgBox(QStringLiteral("Please check the quantity or amount of the entered items. Some entries have zero value!"),
                   vbCritical, QStringLiteral("WARNING"));
            return false;
        }
    }
    if (HasDuplicateGridRow(g, colCode, colAmount)) {
        MsgBox(QStringLiteral("There are duplicate items. Please review the list"), vbOKOnly);
        return false;
    }
    approver_.clear();
    if (mdlMain.gHasValidation) {
        // The approver is this validation's own, never one left from an earlier dialog.
        approver_ = frmDeletePassword::Ask(true);
        if (approver_.isEmpty()) {
            MsgBox(QStringLiteral("Invalid Password."), vbInformation, kProductTitle);
            return false;
        }
    }
    if (IsPharmaSwitchOn(QStringLiteral("93")) && !ValidateS2License(ui->txtDocCode->text().trimmed(), g, colCode)) {
        MsgBox(QStringLiteral("Please check S2Number and S2 Expiry of doctor: ") + patInfo(3) +
                   variant_.licenceTail,
               vbInformation);
        return false;
    }
    if (const int n = InactiveDrugs(); n >= 1) {
        MsgBox(variant_.inactiveLine + QString::number(n) + QStringLiteral(" was set to inactive.") +
                   variant_.lineBreak + QStringLiteral("Please refer to pharmacy warehouse staff or choose another drug."),
               vbExclamation);
        return false;
    }
    return true;
}

// ---- Posting.

// One transaction: the cancelled lines at the station with their logs and remarks, then the issued
// lines through the document poster (slip number, stock-card rows, request-line stamps, approver,
// series advance). All land or none do.
bool frmCommEntry::saveRows(QString& slip) {
    FlexGrid& g = *grid();
    const QString target = ui->lblTargetLocationID->text().trimmed();
    const QString adm = idNum_.trimmed();
    slip.clear();
    const bool brantle = mdlMain.gPharmaSwitches->IsBrantleHospital();

    PostingPolicy policy;
    policy.series = PostingPolicy::Series::ChargeSlip;
    policy.right = UserRights::ProcessRequest;
    using Step = PostingPolicy::Step;
    policy.lineSteps = {Step::StockCard, Step::RequestStamp, Step::Custom, Step::VerifyId};
    policy.custom = [brantle](const PostingLine& line, const QString& number) {
        logOverStockChoice(line);
        SetRequestReference(line.card.IdNum, line.requestItemId, number, brantle);
    };
    PostingDocument doc;
    doc.seriesKey = IsPharmaSwitchOn(QStringLiteral("22")) ? adm : QString();
    doc.approver = approver_;
    doc.stagingOwner = mdlMain.gHostID;
    std::vector<int> posted;

    std::vector<int> cancelled;
    for (int r = 1; r < g.Rows(); ++r) {
        if (!CanSaveRow(r)) continue;
        const QString state = g.TextMatrix(r, colDosage).trimmed();
        if (state == kCancelled) {
            cancelled.push_back(r);
            continue;
        }
        if (state == kDelayed) continue;
        if (!g.TextMatrix(r, colPosted).isEmpty() || g.TextMatrix(r, colCode).isEmpty()) continue;
        PostingLine line;
        StockCardEntry& e = line.card;
        e.HospNum = hospNum_;
        e.IdNum = idNum_;
        e.ItemID = g.TextMatrix(r, colCode).trimmed();
        e.Quantity = vb::Val(g.TextMatrix(r, colQty));
        e.QuantityRec = 0;
        e.Amount = Currency::fromDouble(vb::Val(g.TextMatrix(r, colAmount)));
        e.UserID = mdlMain.gEmployeeCode;
        e.DosageID = g.TextMatrix(r, colDosage).trimmed();
        e.RequestByID = ui->txtDocCode->text().trimmed();
        e.LocationID = mdlMain.gLocationID;
        e.TargetLocationID = target;
        e.RoomID = roomId_;
        e.Shift = frmShift::Shift();
        e.RevenueID = QStringLiteral("PH");
        e.SummaryCode = QStringLiteral("PH");
        e.ItemType = QStringLiteral("D");
        e.Remark = g.TextMatrix(r, colRemarks).trimmed();
        e.RequestNumber = g.TextMatrix(r, colRequestNumber).trimmed();
        e.InOut = variant_.inOut;
        e.Communication = 1;
        e.PostOrReturn = 1;
        e.CreditMemoNum = variant_.creditMemoIsRequestedItem ? g.TextMatrix(r, colCodeAsRequested) : QStringLiteral("0");
        e.Sequence = mdlMain.gHostID;
        line.requestItemId = g.TextMatrix(r, colCodeAsRequested).trimmed();
        line.overStockChoice = g.TextMatrix(r, colChoice);
        line.stockOnHand = vb::Val(g.TextMatrix(r, colStock));
        doc.lines.push_back(line);
        posted.push_back(r);
    }
    // The save's log line is written in the document's transaction, so a served document always has one;
    // a save of cancelled lines alone names no slip, as it draws no number.
    const QString logHead = (savePrints_ && !doc.lines.empty() ? QStringLiteral("Saved and Print Request Under Patient : ")
                                                               : QStringLiteral("Saved Request Under Patient : ")) +
                            patInfo(2).trimmed() + QStringLiteral(" |  ChargeSlip# : ");
    doc.logText = [logHead](const QString& number) { return logHead + number; };
    const bool logInPreface = doc.lines.empty();
    // The cancelled lines are cancelled at the station in the same transaction as the posting.
    doc.preface = [&] {
        if (logInPreface) SaveUserLog(logHead);
        for (int r : cancelled) {
            CancelNursingRequest(adm, QStringLiteral("PH"), g.TextMatrix(r, colCode).trimmed(), mdlMain.gEmployeeCode, 0,
                                 g.TextMatrix(r, colRequestNumber).trimmed());
            SaveUserLog(QStringLiteral("Cancelled Request ItemID# : ") + g.TextMatrix(r, colCode).trimmed() +
                        QStringLiteral(" | Under Patient : ") + patInfo(2).trimmed());
            if (!mdlMain.gPharmaSwitches->Switch209()) continue;
            CancelRemarks cr;
            cr.HospNum = patInfo(0);
            cr.IdNum = patInfo(7);
            cr.PatientType = variant_.inOut;
            cr.ItemID = g.TextMatrix(r, colCode);
            cr.DosageFrequency = g.TextMatrix(r, colDosage);
            cr.RevenueID = QStringLiteral("PH");
            cr.DoctorID = ui->txtDocCode->text().trimmed();
            cr.EmployeeCode = mdlMain.gEmployeeCode;
            cr.RequestNumber = g.TextMatrix(r, colRequestNumber);
            cr.ChargeSlip = slip;
            cr.Remarks = g.TextMatrix(r, colRemarks);
            cr.CancelRemarks = g.TextMatrix(r, colCancelRemarks);
            SaveCancelRemarks(cr);
        }
    };
    const PostingResult result = DocumentPoster(policy).post(doc);
    lastSaveCancelled_ = static_cast<int>(cancelled.size());
    // Marks follow the commit, so a failed save leaves no line marked as posted.
    for (int r : posted) g.setTextMatrix(r, colPosted, QStringLiteral("P"));
    if (result.posted) {
        slip = result.number;
        setPatInfo(5, slip);
    }
    return result.posted;
}

QString frmCommEntry::Save() {
    QString slip;
    try {
        lastSavePosted_ = saveRows(slip);
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("Save"), 0, e);
    }
    return slip;
}

QString frmCommEntry::GetChargePrint() {
    db::Connection& c = SessionConnection();
    const QString adm = patInfo(7).trimmed();
    db::Recordset rs = c.call(QStringLiteral("Pharma_GetChargePrint"), {adm, patInfo(5).trimmed()});
    if (rs.empty()) return QString();
    const QString user = rs.text(QStringLiteral("UserID"));
    db::Transaction t(c);
    c.call(QStringLiteral("Pharma_EraseCharge"), {user, adm, rs.text(QStringLiteral("refnum"))});
    for (; !rs.EOF_(); rs.MoveNext()) {
        const RequestItem item = searchItem(rs.text(QStringLiteral("ItemID")), mdlMain.gLocationID);
        mdlMain.gDrugFound = item.found;
        ChargePrintLine line;
        line.OwnerKey = rs.text(QStringLiteral("UserID"));
        line.RefNum = rs.text(QStringLiteral("refnum"));
        // A posted line is always on its slip, also when its stock row has gone since.
        if (!item.found) line.Description = GetItemNameDesc(rs.text(QStringLiteral("ItemID")));
        else if (mdlMain.gClientCode == QLatin1String("KQV") || item.GenericName.trimmed().isEmpty())
            line.Description = item.DrugName.trimmed() + u' ' + item.Description.trimmed();
        else
            line.Description = item.GenericName.trimmed() + u' ' + item.Description.trimmed() + QStringLiteral(" (") +
                               item.DrugName.trimmed() + u')';
        line.Quantity = rs.text(QStringLiteral("Quantity"));
        line.Amount = Currency::fromVariant(rs.value(QStringLiteral("Amount")));
        line.IdNum = adm;
        line.ItemID = rs.text(QStringLiteral("ItemID"));
        PostChargeLine(line);
    }
    t.commit();
    return user;
}


void frmCommEntry::PrintChargeSlip(const QString& slip, const QString&, const QString& stagingUser) {
    try {
        const FlexGrid& g = *grid();
        ChargeSlipArgs a = requestSlipArgs(*this, slip, g.Rows() > 1 ? g.TextMatrix(1, colNurse) : QString(), stagingUser);
        // Switch 211: the copies of the setting; otherwise switch 16: the report window (one copy first
        // under switch 28). A print that produced nothing is told.
        fillSlipArgs(a);
        SlipPrintPolicy policy;
        policy.road = SlipPrintPolicy::Road::CopiesOrViewer;
        policy.reportFile = variant_.slipReport;
        SlipPrinter(policy).print(a);
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("PrintChargeSlip"), 0, e);
    }
    CancelledForm = false;
}

void frmCommEntry::PrintBarcodeReport(const QString& slip) {
    SetChargeSlipBarcodeReport(mdlMain.gReport, QStringLiteral("rptBarCode.rpt"), slip);
    if (!mdlMain.gReport || !IsPharmaSwitchOn(QStringLiteral("16"))) return;
    if (IsPharmaSwitchOn(QStringLiteral("28"))) PrintOrSavePdf(*mdlMain.gReport, QStringLiteral("BarCode_") + slip);
    frmView& view = frmView::Instance();
    view.LoadReport(mdlMain.gReport);
    view.Show(true);
}

// ---- Save commands.

void frmCommEntry::saveAndClose(bool print) {
    if (HasDuplicateLines(colCode, colAmount)) {
        MsgBox(print ? QStringLiteral("There are duplicate Medicine in the grid!") : variant_.duplicateOnSave, vbExclamation);
        return;
    }
    if (!Validate()) return;
    if (print) ClearChargePrint(mdlMain.gHostID, patInfo(7).trimmed(), patInfo(5).trimmed(), false);
    QString slip;
    savePrints_ = print;
    try {
        slip = Save();
    } catch (const RequestNoLongerPending& r) {
        // Another workstation served or cancelled a line: say so, and show the request as it is now.
        showRefusal(r);
        reloadRequest();
        return;
    } catch (const Refusal& r) {
        showRefusal(r);
        return;
    } catch (const std::exception& e) {
        // Nothing was written: the window stays open with its lines, so the user can try again.
        MsgBox(describe(e), vbCritical, QStringLiteral("Application Error"));
        return;
    }
    // A save that wrote nothing reports no save; a slip without lines is not printed.
    if (!lastSavePosted_ && lastSaveCancelled_ == 0) {
        MsgBox(QStringLiteral("There is nothing to save."), vbInformation);
        return;
    }
    QString text;
    if (print && !lastSavePosted_) {
        CancelledForm = false;
        text = QStringLiteral("Saved Request Under Patient : ");
    } else if (print) {
        // The request is posted: a printing failure is told, and the window still closes as saved.
        try {
            const QString user = GetChargePrint();
            PrintChargeSlip(slip, mdlMain.gEmployeeCode, user);
        } catch (const std::exception& e) {
            MsgBox(describe(e), vbCritical, QStringLiteral("Application Error"));
            CancelledForm = false;
        }
        text = QStringLiteral("Saved and Print Request Under Patient : ");
    } else {
        text = QStringLiteral("Saved Request Under Patient : ");
    }
    text += patInfo(2).trimmed() + QStringLiteral(" |  ChargeSlip# : ") + slip;
    MsgBox(text, print ? vbOKOnly : vbInformation);
    CancelledForm = false;
    close();
}

void frmCommEntry::reloadRequest() {
    editor_->close();
    grid()->setRows(1);
    loaded_ = false;
    Form_Load();
}

void frmCommEntry::cmdSave_Click() { saveAndClose(false); }
void frmCommEntry::cmdPrintSave_Click() { saveAndClose(true); }

// ---- Registration.

void registerRequestWindows() {
    registerOutPatientRequestWindow();
    registerTakeHomeWindows();
    registerWindow(QStringLiteral("frmCommEntry"), [](const QVariantMap& p) {
        WindowResult r;
        // The console checks the right before it opens the window; the window reads it again, so a right
        // taken away since the console loaded its rights holds at once.
        if (!UserRights::load(SessionConnection(), mdlMain.gEmployeeCode).has(UserRights::ProcessRequest)) {
            MsgBox(QStringLiteral("You are not allowed to process requests."), vbInformation);
            return r;
        }
        frmCommEntry w(mdlMain.gMainConsole);
        w.RequestedStationID = p.value(QStringLiteral("RequestedStationID")).toString();
        w.PatientID = p.value(QStringLiteral("PatientID")).toString();
        w.PatientInitial();
        // Client QEZ's openers put the admission number into the window's box: the console to serve, the
        // barcode list to reprint (it also passes the "RP" indicator).
        if (p.contains(QStringLiteral("txtIDNum")))
            w.findChild<QLineEdit*>(QStringLiteral("txtIDNum"))->setText(p.value(QStringLiteral("txtIDNum")).toString());
        if (p.value(QStringLiteral("txtIndicate")).toString() == QLatin1String("RP")) {
            w.findChild<QLineEdit*>(QStringLiteral("txtIndicate"))->setText(QStringLiteral("RP"));
            for (const char* name : {"cmdCancel", "cmdDelay", "cmdDrugProfile", "cmdPrintSave", "cmdSave"})
                w.findChild<QWidget*>(QString::fromLatin1(name))->hide();
            w.findChild<QPushButton*>(QStringLiteral("cmdPrintBarCode"))->setText(QStringLiteral("RePrint"));
            w.setWindowTitle(QStringLiteral("Barcode Reprinting"));
        }
        ShowModal(w);
        r.cancelledForm = w.CancelledForm;
        mdlMain.gReport.reset();  // the window's reports go with it
        return r;
    });
}

}  // namespace rv
