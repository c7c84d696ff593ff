/*
 * Serves one out-patient's pending requests on top of the shared request window frmCommEntry. The
 * constructor hands the base an out-patient Variant of messages and switches, hides the widgets
 * this window does not offer, and adds a blinking "OUT PATIENT PRICE" label driven by a one-second
 * timer. Form_Load runs once: it looks the patient up by PatientID, fills the header and the price
 * context, then loads the drug component's pending requests as lines. Each pricing override reads
 * the item's prices under priceContext_, runs priceLine with an out-patient rule list and stores
 * the result through writePrices. StationName, RequestedStationID and PatientID must be set before
 * Form_Load.
 */
#include "requests/frmCommEntryOP.h"
#include "ui_frmCommEntry.h"
#include "common/ChargeSlipNumbers.h"
#include "common/Helpers.h"
#include "common/ItemLookups.h"
#include "common/RequestServing.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/libDrug.h"
#include "components/libOPD.h"
#include "entrykit/ChargeHeader.h"
#include "entrykit/ItemEntry.h"
#include "entrykit/RequestGrid.h"
#include "requests/RequestWindows.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Geometry.h"
#include "platform/GridEditor.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/WindowRegistry.h"
#include "platform/db/Connection.h"
#include "printing/DocumentSetup.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace rv {

namespace {

const QString kObject = QStringLiteral("frmCommEntryOP");

using namespace requestwin;

// One caption per grid column in column order, 32 in all to match kOPCols; an empty caption leaves
// that column without a heading.
const char* const kHeaders[] = {"#",         "Code",          "Generic Name",   "Product Description", "Brand Name",
                                "Supplier",  "PNF",           "UOM",            "Dosage Frq.",         "Requested",
                                "QTY",       "Stock",         "Amount",         "Remarks",             "Cancel Remarks",
                                "Selling Main", "RequestNumber", "S.C. Discount", "Requesting Nurse", "Request Date",
                                "Mark",      "OldAmount",     "",               "",                    "",
                                "SellPriceOut", "SellPriceIn", "",              "",                    "",
                                "BarCode",   ""};
// Column widths in twips, one per caption in kHeaders; a width of 0 keeps the column in the grid
// but out of sight.
const int kWidths[] = {300, 984, 0, 3000, 0, 0, 0, 0, 1200, 996, 996, 0, 1200, 3000, 2400, 0,
                       0,   0,   3000, 1968, 0, 0, 0, 0, 0,    0,   0,   0, 0,    0,    984,  0};

}  // namespace

// Collects the texts and switches the shared base window reads for out-patients: the messages it
// shows on refusal, the in/out code "O", the posted-list window to open and the charge-slip report
// file.
frmCommEntry::Variant frmCommEntryOP::outPatientVariant() {
    Variant v;
    v.incomplete = QStringLiteral("Entries have incomplete information. Please check.");
    v.noDoctor = QStringLiteral("Please add requesting doctor.");
    v.shortStock = QStringLiteral("Item(s) in the list have insufficient stocks. Unable to process request.");
    v.stockNotAvailable = QStringLiteral(
        " ==> Stock is not available to fill Prescription. Please enter a quantity not greater than the stock on hand.");
    v.licenceTail = QStringLiteral(" on build file module.");
    v.lineBreak = QStringLiteral("\r\n");
    v.inactiveLine = QStringLiteral("Drug in line ");
    v.duplicateOnSave = QStringLiteral("There are duplicate Medicines!");
    v.scanFillsItemColumns = true;
    v.recomputeStock = false;
    v.inOut = QStringLiteral("O");
    v.creditMemoIsRequestedItem = false;
    v.postedList = QStringLiteral("frmListPostedOP");
    v.slipReport = QStringLiteral("OPDChargeSlip.rpt");
    v.numbersGenericLines = false;
    v.firstDoctorOnly = false;
    return v;
}

// The variant is built before the base constructor runs, so the base is set up with the
// out-patient texts from the start.
frmCommEntryOP::frmCommEntryOP(QWidget* parent) : frmCommEntry(parent, outPatientVariant()) {
    setObjectName(QStringLiteral("frmCommEntryOP"));
    setWindowTitle(QStringLiteral("Communication File Entry ( OUT-PATIENT )"));
    // What only the in-patient window offers: labels, the drug profile, medicare shading, flags.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->cmdDrugProfile, ui->fraPrintCode, ui->cmdQRCode, ui->cmdQRQR,
                                                      ui->cmdPrintBarCode, ui->fraCellColor, ui->chkOPPrice, ui->lblVIP,
                                                      ui->lblExecPackage, ui->lblTorvena, ui->Label1_13,
                                                      ui->lblTargetLocationID})
        w->hide();
    // This window's own captions and tool tips over the in-patient window's.
    ui->cmdPrintPrescription->setText(QStringLiteral("&Print Prescription"));
    ui->fraFontColor->setTitle(QStringLiteral("LEGEND: Grid Font Color"));
    ui->cmdPosted->setToolTip(QStringLiteral("Posted Mediciines"));
    ui->cmdPrintSave->setToolTip(QStringLiteral("Print/Save Entry"));
    ui->cmdSave->setToolTip(QStringLiteral("Save Entry"));
    ui->cmdClose->setToolTip(QStringLiteral("Close this Window"));
    // The label is parented to the window and put first in the main vertical layout, above
    // everything else, starting hidden.
    lblPrice = new QLabel(QStringLiteral("OUT PATIENT PRICE"), this);
    lblPrice->setObjectName(QStringLiteral("lblPrice"));
    lblPrice->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    // The blinking label keeps its room, so the window does not jump at every blink.
    QSizePolicy keep = lblPrice->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    lblPrice->setSizePolicy(keep);
    lblPrice->hide();
    ui->vMain->insertWidget(0, lblPrice);
    // The reason for a cancellation is kept in capitals, as typed.
    connect(ui->txtCancelRemarks, &QLineEdit::textEdited, this, [this](const QString& text) {
        ui->txtCancelRemarks->setText(text.toUpper());
        ui->txtCancelRemarks->setCursorPosition(static_cast<int>(text.size()));
    });
    // With a 1000 ms interval and a toggle on each tick, the label is shown for one second and
    // hidden for the next.
    TimerPrice = new QTimer(this);
    TimerPrice->setObjectName(QStringLiteral("TimerPrice"));
    TimerPrice->setInterval(1000);
    connect(TimerPrice, &QTimer::timeout, this, [this] {
        // A failed tick only misses a blink.
        try {
            TimerPrice_Timer();
        } catch (const std::exception&) {
        }
    });
}

frmCommEntryOP::~frmCommEntryOP() = default;

// Flips the label: a hidden label is shown and a shown one hidden, which makes the blink.
void frmCommEntryOP::TimerPrice_Timer() { lblPrice->setVisible(lblPrice->isHidden()); }

// Delegates to IsOutPriceAccount; nothing is cached in the window.
bool frmCommEntryOP::isForOutPrice(const QString& accountNumber) const { return IsOutPriceAccount(accountNumber); }

// The unit price is "Selling Main"; the in price, which the price dialog offers, is SellPriceIn.
QStringList frmCommEntryOP::renderLine(const ChargeLine& l, int row) const {
    QStringList cells = frmCommEntry::renderLine(l, row);
    // The unit text is shown as entered; a line that has no item yet gets an empty in-price cell
    // instead of a zero.
    cells[colMainPrice] = l.unitText;
    cells[colSellPriceIn] = lineWithoutItem(l) ? QString() : l.basePrice.toString();
    return cells;
}

void frmCommEntryOP::layoutGrid() {
    layoutColumns(kHeaders, kWidths, kOPCols,
                  {0, 2, 3, 4, 5, 6, 7, 9, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25, 26}, true);
}

// The loaded_ flag makes a second call return at once, so the header and pending lines are never
// loaded twice. The Loading guard holds loading_ for the whole body, and openAtFirstLine is handed
// it below.
void frmCommEntryOP::Form_Load() {
    if (loaded_) return;
    loaded_ = true;
    const Loading loading(loading_);
    account_.clear();
    // The pixel width is converted to twips, the unit the column widths use.
    formWidthTwips_ = pixelsToTwips(width());
    layoutGrid();
    FlexGrid& g = *grid();

    // The shared OPD patient object is used when the console has one; otherwise a fresh object is
    // made so Search always has something to run on.
    auto opd = mdlMain.gOPDPatient ? mdlMain.gOPDPatient : std::make_shared<libOPD::OPDPatient>();
    // With an empty PatientID no search is made: the header stays empty, no lines load and the
    // price timer is stopped below.
    const bool found = !PatientID.isEmpty() && opd->Search(PatientID);
    bool timer = false;
    if (found) {
        hospNum_ = opd->HospitalNumber;
        idNum_ = opd->OPDNumber;
        roomId_ = QStringLiteral("OPD");
        // The header slots are written in a fixed layout: 7 the OPD number, 0 the hospital number,
        // 1 the station, 2 the name, 3 the doctor, 4 the station with " (OP)", 8 the account name,
        // 9 the age and 10 the first letter of the sex.
        setPatInfo(7, opd->OPDNumber);
        setPatInfo(0, opd->HospitalNumber);
        setPatInfo(1, StationName);
        setPatInfo(2, opd->PatientName);
        ui->txtDocCode->setText(opd->DoctorCode);
        setPatInfo(3, opd->Doctor);
        setPatInfo(4, RequestedStationID + QStringLiteral(" (OP)"));
        setPatInfo(8, opd->AccountName);
        account_ = opd->AccountNumber;
        // The price context is built from the OPD number and the account just read, so it must
        // come after account_ is set; its outPriceAccount flag decides whether the label blinks.
        priceContext_ = PriceContext::forPatient(opd->OPDNumber, account_);
        timer = priceContext_.outPriceAccount;
        setPatInfo(9, opd->Age);
        setPatInfo(10, opd->Sex.left(1));

        // The slip number preview is taken from slot 7, which must already hold the OPD number set
        // above.
        setPatInfo(5, PreviewChargeSlipNumber(patInfo(7)));
        // The senior mark is this out-patient's own; it fills the discount the line toggle applies and
        // never locks the lines.
        showSeniorDiscount(opd->SeniorCitizen, *ui->chkSenior, *ui->txtDiscount);
        // The rate is only shown: the field cannot be edited in this window.
        ui->txtDiscount->setEnabled(false);

        db::Recordset rs = drug().ListPendingRequests(PatientID, RequestedStationID);
        loadPendingRequests(rs);
    }
    // Without an out-price account the timer is stopped and the label hidden, so no earlier blink
    // state is left showing.
    if (timer) {
        TimerPrice->start();
    } else {
        TimerPrice->stop();
        lblPrice->hide();
    }

    showAntibioticClasses(*ui, *ui->fraFontColor, [this] { MarkAntiBiotic(); });
    g.setEnabled(true);
    ui->cmdCancel->setEnabled(true);
    // Both save buttons start greyed out when the window opens.
    ui->cmdPrintSave->setEnabled(false);
    ui->cmdSave->setEnabled(false);
    fitColumns();
    // For the hospital this switch tests, the prescription button is not shown at all.
    if (mdlMain.gPharmaSwitches->IsBrantleHospital()) ui->cmdPrintPrescription->hide();
    // The cursor is put on the first line first, then the enter-cell handler runs once so the
    // editor and buttons match that cell.
    openAtFirstLine(g, loading_, ScanRow);
    grdItemList_EnterCell();
}

// The line is filled from what the drug component found last.
void frmCommEntryOP::addPendingLine(const db::Recordset& rs, const RequestItem*, const QString&) {
    // The code is read only to fill the master columns of a non-generic line.
    const QString code = rs.text(QStringLiteral("Drug Code"));
    const bool generic = vb::CBool(rs.value(QStringLiteral("IsGeneric")));
    libDrug::DrugObject& d = drug();
    // A generic request is added as its own kind of line. The new line is the last one, so count()
    // is its row because rows are numbered from 1.
    if (generic) {
        addGenericLine(rs, d.Generic().GenericName);
        ChargeLine& g = line(lines_->count());
        g.genericName = d.Generic().GenericName;
        // A generic line has nothing to scan until it is given an item.
        if (mdlMain.gCheckBarCode) g.scan = ChargeLine::Scan::Checked;
        // The generic line is redrawn after its name and scan mark are set, because addGenericLine
        // drew it before they changed.
        redrawLine(lines_->count());
        return;
    }
    // A non-generic line is built from the request row, then given the drug's code, name, stock
    // and prices.
    ChargeLine l = requestLine(rs);
    l.itemId = d.DrugCode;
    l.description = d.DrugName + u' ' + d.Description;
    fillMasterColumns(l, code);
    // The RequestItem carries only the code and the two selling prices that writePrices reads.
    RequestItem item;
    item.DrugCode = d.DrugCode;
    item.SellingPriceIn = d.Invent().SellingPriceIn;
    item.SellingPriceOut = d.Invent().SellingPriceOut;
    l.stockOnHand = d.Invent().StockOnHand;
    l.requestedItemId = d.DrugCode;
    l.grossText = rs.text(QStringLiteral("Amount"));
    const ItemPrices prices = ItemPrices::read(d.DrugCode, mdlMain.gLocationID, priceContext_);
    // The request's own Quantity is priced with the request-load rules, so the loaded amount
    // matches what was requested.
    const PriceResult r = priceLine(PricingRules::outPatientRequestLoad(), priceContext_, prices, rs.number(QStringLiteral("Quantity")));
    writePrices(l, r, prices, item);
    setAmount(l, r.amountText);
    lines_->append(l);
    // Fixed prices are marked after the append, so the new line is included.
    Mark_FixedPrice();
    // An MDRP-priced line has its code cell shaded pink at its new last row.
    if (r.mdrp) grid()->matrix()->setCellBackColor(lines_->count(), colCode, kPink);
}

// The unit price (Selling Main), the item's two selling prices as delivered and its fixed charge.
void frmCommEntryOP::writePrices(ChargeLine& l, const PriceResult& r, const ItemPrices& prices, const RequestItem& item) {
    // The unit text is kept as priced and also parsed into a Currency; for example "12.50" gives a
    // unit price of 12.50.
    l.unitText = r.unitText;
    l.unitPrice = Currency::fromDouble(vb::Val(r.unitText));
    // The in price goes to basePrice and the out price to referencePrice; priceQuantity later
    // reads referencePrice as the selling price out.
    l.basePrice = item.SellingPriceIn;
    l.referencePrice = item.SellingPriceOut;
    l.fixedCharge = prices.fixedCharge;
    l.mdrpPrice = r.mdrp;
}

// A scanned item uses the scan-change rules, a looked-up item the lookup rules. The amount is for
// the line's current quantity.
void frmCommEntryOP::priceEnteredLine(int row, const RequestItem& item, bool scanned) {
    ChargeLine& l = line(row);
    const ItemPrices prices = ItemPrices::read(item.DrugCode, mdlMain.gLocationID, priceContext_);
    const auto& rules = scanned ? PricingRules::outPatientRequestScanChange() : PricingRules::outPatientRequestLookup();
    const PriceResult r = priceLine(rules, priceContext_, prices, l.quantity);
    writePrices(l, r, prices, item);
    setAmount(l, r.amountText);
    redrawLine(row);
    // The code cell is reset to the tool-tip base colour when the item is not MDRP, so an earlier
    // pink shading is cleared.
    grid()->matrix()->setCellBackColor(row, colCode, r.mdrp ? kPink : QApplication::palette().color(QPalette::ToolTipBase));
}

// Only the cascade part of the lookup rules is applied, because the overrides are cleared from a
// copy. It prices for a quantity of 0 and calls no setAmount, so the line's amount is left as it
// was.
void frmCommEntryOP::priceSubstitute(int row, const RequestItem& item) {
    const ItemPrices prices = ItemPrices::read(item.DrugCode, mdlMain.gLocationID, priceContext_);
    pricing::RuleList cascadeOnly = PricingRules::outPatientRequestLookup();
    cascadeOnly.overrides.clear();
    writePrices(line(row), priceLine(cascadeOnly, priceContext_, prices, 0), prices, item);
}

// The issued quantity's amount starts from the selling price out; an MDRP line keeps its unit price.
void frmCommEntryOP::priceQuantity(int row, double quantity) {
    ChargeLine& l = line(row);
    ItemPrices prices = ItemPrices::read(l.itemId.trimmed(), mdlMain.gLocationID, priceContext_);
    // The selling price out is taken from the line rather than the fresh read, so the price the
    // line was given when it was entered holds.
    prices.spo = l.referencePrice;
    const PriceResult r = priceLine(PricingRules::outPatientRequestQuantity(), priceContext_, prices, quantity, l.unitPrice);
    setAmount(l, r.amountText);
}

void frmCommEntryOP::fillSlipArgs(ChargeSlipArgs& args) const {
    // Slot 4 holds the requesting station followed by " (OP)", and it is printed as the slip's
    // room.
    args.Room = patInfo(4).trimmed();
    // The account's name goes under its own name; the slip has no posting date of its own.
    args.Account = patInfo(8).trimmed();
    args.PostedDate.clear();
}

// Registers a factory under this window's name. It returns an empty result when the user may not
// process requests. The window lives on the stack for the whole modal showing; StationName is set
// before Form_Load, which is passed in as a callback rather than called here.
void registerOutPatientRequestWindow() {
    registerWindow(QStringLiteral("frmCommEntryOP"), [](const QVariantMap& p) {
        if (!mayProcessRequests()) return WindowResult{};
        frmCommEntryOP w(mdlMain.gMainConsole);
        w.StationName = p.value(QStringLiteral("StationName")).toString();
        return showRequestWindow(w, p, [&] { w.Form_Load(); });
    });
}

}  // namespace rv
