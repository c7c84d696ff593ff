/*
 * Serves one patient's pending pharmacy requests at a station and turns them into a posted charge
 * slip. Form_Load checks that the bill is still open, builds the price context from the admission,
 * and turns each pending request row into a ChargeLine held by RequestLines, which draws every
 * line through renderLine. The cell editor commits item codes, dosages and quantities; each commit
 * re-prices its line and refreshes the total in patInfo(6). Lines can be cancelled or delayed, and
 * both put XXX in the line's figures. saveAndClose commits any pending typing, checks for
 * duplicates, runs Validate, posts everything in one transaction through saveRows, and can then
 * print the charge slip. Medicine labels, barcode reports and QR pictures are printed from the
 * same lines.
 */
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
#include "requests/RequestWindows.h"
#include "entrykit/SlipPrinter.h"
#include "printing/SavedDocumentPrint.h"
#include "entrykit/frmListDrugs.h"
#include "entrykit/frmOverQty.h"
#include "entrykit/frmOverStock.h"
#include "entrykit/frmPriceInOut.h"
#include "printing/frmMessageBoxBarCode.h"
#include <QApplication>
#include <QTimer>
#include "printing/PrinterObject.h"
#include "printing/qr/mdQRCodegen.h"
#include "platform/Settings.h"
#include <QBuffer>
#include "session/CurrentSession.h"
#include "session/frmDeletePassword.h"
#include "platform/Modal.h"
#include <QDir>
#include <QKeyEvent>
#include <QPrinterInfo>

namespace rv {

namespace {

using namespace requestwin;

// The object name passed to guardEvent, showApplicationError and reRaise, so that any error is
// reported under this window.
const QString kObject = QStringLiteral("frmCommEntry");

// A number as plain text: no fixed decimals, no grouping.
using vb::plain;

// Header texts, one per grid column and indexed by the col* constants, 34 in all. An empty text
// belongs to a column that holds data but is not labelled.
const char* const kHeaders[] = {"",          "Code",         "Generic Name", "Product Description", "Brand Name",
                                "Supplier",  "PNF",          "UOM",          "Dosage Frq.",         "Requested",
                                "QTY",       "Stock",        "Amount",       "Remarks",             "Cancel Remarks",
                                "Main Selling Price", "RequestNumber", "S.C. Discount", "Requesting Nurse", "Request Date",
                                "Mark",      "OldAmount",    "",             "",                    "",
                                "",          "SellPriceIn",  "",             "",                    "",
                                "BarCode",   "",             "",             ""};
// Column widths in twips, parallel to kHeaders. A width of 0 keeps a column in the grid but hides
// it.
const int kWidths[] = {300, 984, 0, 3000, 0, 0, 0, 600, 1200, 996, 996, 696, 1200, 3000, 2400, 0, 0,
                       0,   3000, 1968, 0, 0, 0, 0,  0,    0,   0,   0,   0,    0,    984,  0, 0, 0};

// The label of an item with a barcode; an item without one is told and not found.
LabelItem labelItem(const QString& code) {
    // The lookup's found flag is cleared when the item has no barcode. Both label loops then skip
    // that line after the user has been told which item lacks one.
    LabelItem item = GetLabelItem(code);
    if (item.found && item.Barcode.isEmpty()) {
        ShowInfoMessage(item.ItemName + u' ' + item.ItemDesc + QStringLiteral(" barcode doesn't exists."));
        item.found = false;
    }
    return item;
}

}  // namespace

// Markers drawn in the S.C. Discount cell. renderLine picks between unchecked, checked and grey (a
// closed line without a discount box).
const QString frmCommEntry::kUnchecked = QStringLiteral("[ ]");
const QString frmCommEntry::kChecked = QStringLiteral("[x]");
const QString frmCommEntry::kGrey = QStringLiteral("[#]");
const QString frmCommEntry::kWrong = QStringLiteral("[X]");

// Opens the window with a default Variant, that is, without any of the behaviour switches the
// variant carries.
frmCommEntry::frmCommEntry(QWidget* parent) : frmCommEntry(parent, Variant{}) {}

// Wires every control to its handler through guardEvent or onClick, with the handler's name, so an
// exception is reported with that name. It then builds the cell editor and the line store, and
// records the designed width and total that reloadRequest restores.
frmCommEntry::frmCommEntry(QWidget* parent, Variant variant)
    : FormDialog(parent), variant_(std::move(variant)), ui(std::make_unique<Ui::frmCommEntry>()) {
    ui->setupUi(this);
    ui->lbl_7->setBuddy(ui->grdItemList);
    // The senior discount box is kept for the lines' discount toggle but not shown.
    for (QWidget* w : {static_cast<QWidget*>(ui->chkSenior), static_cast<QWidget*>(ui->txtDiscount),
                       static_cast<QWidget*>(ui->lbl_pct)})
        w->hide();
    // Binds one button to a member handler and reports any error under the given handler name.
    auto on = [this](QAbstractButton* b, void (frmCommEntry::*handler)(), const char* name) {
        onClick(this, kObject, b, handler, name);
    };
    // Escape takes the same path as the Close button, so the opener also sees CancelledForm set
    // when the window is closed by key.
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
        } catch (const PrintFault& f) {
            showRefusal(f);  // a full disk or a folder that cannot be written, in words
        } catch (const std::exception& e) {
            showApplicationError(kObject, QStringLiteral("cmdPrintBarcode_Click"), 0, e);
        }
    });
    connect(ui->grdItemList, &FlexGrid::rowColChanged, this,
            [this] { guardEvent(kObject, QStringLiteral("grdItemList_EnterCell"), [&] { grdItemList_EnterCell(); }); });
    // The editor is created before the line store and before connectEditor, because both
    // connectEditor and keepTypingForSaves bind to it.
    editor_ = std::make_unique<GridEditor>(ui->grdItemList);
    // RequestLines redraws a row by calling renderLine. Any change to a ChargeLine only shows
    // after lines_->redraw(row).
    lines_ = std::make_unique<RequestLines>(*ui->grdItemList,
                                            [this](const ChargeLine& l, int row) { return renderLine(l, row); });
    connectEditor(this, *editor_, *ui->grdItemList, kObject, &frmCommEntry::txtEntry_DblClick, "txtEntry_DblClick");
    // Typing in the editor re-evaluates the save buttons, so they enable as soon as the
    // uncommitted text could complete a line.
    keepTypingForSaves(*editor_, this, {ui->cmdSave, ui->cmdPrintSave}, [this] { showSaveButtons(); });
    connect(ui->grdItemList, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        guardEvent(kObject, QStringLiteral("grdItemList_DblClick"), [&] { grdItemList_DblClick(index.column()); });
    });
    // The blink timer is created stopped here; Form_Load starts it once the patient is loaded.
    timerB_ = blinkTimer(this);
    // Captured before Form_Load widens the window for optional columns. reloadRequest resizes back
    // to this width before loading again.
    designedWidth_ = width();
    designedTotal_ = patInfo(6);
}

frmCommEntry::~frmCommEntry() = default;

// Grid rows and line rows share one numbering: row 1 is the first line, row 0 the header. The
// loops below run from 1 to lines_->count().
FlexGrid* frmCommEntry::grid() const { return ui->grdItemList; }
ChargeLine& frmCommEntry::line(int row) { return lines_->line(row); }
const std::vector<ChargeLine>& frmCommEntry::lines() const { return lines_->all(); }
void frmCommEntry::redrawLine(int row) { lines_->redraw(row); }
bool frmCommEntry::hasLine(int row) const { return lines_->has(row); }

void frmCommEntry::setAmount(ChargeLine& l, const QString& text) { setLineAmount(l, text); }
void frmCommEntry::setQuantity(ChargeLine& l, const QString& text) { setLineQuantity(l, text); }

// The cells of a line. A closed (cancelled or delayed) line shows its state for the dosage and XXX for its
// figures; a generic line not yet given an item has no stock or price.
QStringList frmCommEntry::renderLine(const ChargeLine& l, int row) const {
    // A line is closed once it has been cancelled or delayed. closeLine also clears its discount
    // box, so a closed line shows the grey marker.
    const bool closed = !l.isOpen();
    // Order of choice: closed without a discount box gives grey; otherwise discounted gives
    // checked; otherwise a discount box gives unchecked; otherwise the cell is left empty. A
    // closed line whose box is still set keeps its checked or unchecked mark.
    const QString sc = closed && !l.discountBox ? kGrey : l.discounted ? kChecked : l.discountBox ? kUnchecked : QString();
    const bool noItem = lineWithoutItem(l);
    // Prices of a line that has no item yet are drawn blank rather than as 0.00.
    auto money = [&](const Currency& c) { return noItem ? QString() : c.toString(); };
    QStringList cells(kCols);
    drawRequestCells(cells, l, requestColumns<frmCommEntry>());
    // Item lines are always numbered. Generic lines are numbered only when the variant asks for
    // it.
    cells[colNo] = lineNumberText(l, row, !l.genericRequest || variant_.numbersGenericLines);
    cells[colGeneric] = l.genericName;
    cells[colBrand] = l.brandName;
    cells[colSupplier] = l.supplier;
    cells[colPNF] = l.formulary ? QStringLiteral("PNF") : QString();
    cells[colUOM] = l.unitOfMeasure;
    // A closed line shows XXX for stock, and a line without an item shows n/a. Otherwise the stock
    // is drawn as plain text.
    cells[colStock] = closed ? kXXX : noItem ? QStringLiteral("n/a") : plain(l.stockOnHand);
    cells[colCancelRemarks] = l.cancelRemark;
    cells[colSCDiscount] = sc;
    cells[colOutPrice] = money(l.referencePrice);
    cells[colBasePrice] = money(l.basePrice);
    return cells;
}

// Looks up a child widget by object name; Qt's findChild returns null when no such widget exists.
QWidget* frmCommEntry::ctl(const char* name) const { return findChild<QWidget*>(QString::fromLatin1(name)); }

QString frmCommEntry::patInfo(int index) const { return patInfoText(*this, index); }

void frmCommEntry::setPatInfo(int index, const QString& text) { setPatInfoText(*this, index, text); }

void frmCommEntry::PatientInitial() {
    Load();
    // The initials come from the admission number in patInfo(7). The box is overwritten only when
    // there are initials or the admission text is not blank, so a window without an admission
    // keeps the text it was designed with.
    const QString initials = rv::PatientInitials(patInfo(7));
    if (!initials.isEmpty() || !patInfo(7).trimmed().isEmpty()) ui->Initial->setText(initials);
}

// ---- Layout and loading.

libDrug::DrugObject& frmCommEntry::drug() const {
    // Every item and generic lookup goes through this accessor. Without the global drug component
    // it raises error 91 instead of dereferencing null.
    if (!mdlMain.gDrug) throw AppError(91, kObject, QStringLiteral("Object variable or With block variable not set"));
    return mdlMain.gDrug->Drug();
}

// The item as the drug component finds it at a location, kept as this window's copy.
RequestItem frmCommEntry::searchItem(const QString& code, const QString& locationId) const {
    RequestItem item;
    libDrug::DrugObject& d = drug();
    // Under inventory switch 89 the search is also given the admission number. idNum_ is only
    // filled by Form_Load, so a search made before loading passes it blank.
    const bool withPatient = GetInvSwitch(QStringLiteral("89"));
    // When the search fails, the default RequestItem is returned with found left false; callers
    // test found before using any field.
    if (!(withPatient ? d.SearchDrug(code, locationId, idNum_.trimmed()) : d.SearchDrug(code, locationId))) return item;
    item = RequestItemOf(d);
    item.found = true;
    return item;
}

void frmCommEntry::layoutGrid() {
    // The list names the columns the cell editor never opens on. The last argument keeps the
    // Cancel Remarks column at its width even when switch 209 clears its header.
    layoutColumns(kHeaders, kWidths, kCols, {2, 3, 4, 5, 6, 7, 9, 11, 12, 13, 14, 15, 16, 18, 19, 22, 23, 24, 25, 26, 28},
                  false);
    // The target location label is only shown for client KQV; for every other client it stays
    // hidden.
    if (mdlMain.gClientCode != QLatin1String("KQV")) {
        ui->Label1_13->hide();
        ui->lblTargetLocationID->hide();
    }
}

void frmCommEntry::layoutColumns(const char* const* headers, const int* widths, int cols, std::initializer_list<int> readOnly,
                                 bool hideReasons) {
    // Column 0 is never edited: the unused places hold 0.
    readOnly_.fill(0);
    int i = 0;
    for (int k : readOnly) readOnly_[i++] = k;
    companion_.fill(0);
    // Companion kinds passed to openCellEditor: 1 for the code and dosage columns, 2 for the
    // quantity column, 0 for every other column.
    companion_[colCode] = companion_[colDosage] = 1;
    companion_[colQty] = 2;
    maxLength_.fill(0);
    // The dosage editor accepts at most 8 characters; 0 in the other columns passes no limit to
    // openCellEditor.
    maxLength_[colDosage] = 8;

    FlexGrid& g = *grid();
    g.setCols(cols);
    // Laying out the columns also empties the line store, so this must run before any line is
    // appended.
    lines_->setLines({});
    QStringList texts;
    for (int c = 0; c < cols; ++c) texts << QString::fromLatin1(headers[c]);
    const bool reasons = mdlMain.gPharmaSwitches->Switch209();
    // Without switch 209, cancel reasons are not kept, so the column header is blanked.
    if (!reasons) texts[colCancelRemarks].clear();
    g.setHeaders(texts);
    for (int c = 0; c < cols; ++c) g.setColWidth(c, widths[c]);
    if (hideReasons && !reasons) g.setColWidth(colCancelRemarks, 0);
    g.setRow(1);
    g.setCol(1);
    layoutPreviousOrders(*ui->flexMSHPrevious);
}

bool frmCommEntry::ExcemptCol(int col) const {
    // Columns outside 0..34 are reported as editable; every column inside the range is checked
    // against the read-only places.
    if (col < 0 || col > 34) return false;
    for (int i = 0; i <= 28; ++i)
        if (readOnly_[i] == col) return true;
    return false;
}

void frmCommEntry::Form_Load() {
    // Guards against a second load. reloadRequest clears loaded_ before calling Form_Load again.
    if (loaded_) return;
    loaded_ = true;
    // While loading_ is set, grdItemList_EnterCell does nothing, so the row changes made during
    // the load open no editor and do no lookups.
    const Loading loading(loading_);
    formWidthTwips_ = pixelsToTwips(width());
    layoutGrid();

    // Without a global patient object a fresh one is used, so the lookup below still runs. An
    // empty PatientID skips the lookup and leaves the window without lines.
    auto patient = mdlMain.gPatient ? mdlMain.gPatient : std::make_shared<libPatient::Patient>();
    const bool found = !PatientID.isEmpty() && patient->LoadInfo(PatientID);
    FlexGrid& g = *grid();
    bool senior = false;
    if (found) {
        // A bill closed today, or any closing date other than the empty 01/01/1900 value, stops
        // the load after the message. The window is then left with no lines, no price context and
        // no blink timer running.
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
        showPatientFlags(adm, *ui->lblExecPackage, *ui->lblTorvena);

        // Hospital number, admission number and room are kept here for searchItem and for the
        // charge document that saveRows builds.
        hospNum_ = patient->HospitalNumber;
        idNum_ = adm;
        roomId_ = patient->RoomNumber;
        showRequestHeader(*this, *patient, RequestedStationID, *ui->txtDocCode);

        if (IsPharmaSwitchOn(QStringLiteral("18"))) ui->cmdPrintBarCode->show();
        setPatInfo(5, PreviewChargeSlipNumber(adm));
        showRoomMarkup(adm, *ui->lblMarkUp, *ui->lblRoomClass);
        // The price context is built from the admission and the room markup shown in lblMarkUp.
        // Every later pricing call reads this context, so the label must be filled first.
        priceContext_ = PriceContext::forPatient(adm, QString(), vb::Val(ui->lblMarkUp->text()));
        senior = patient->SeniorCitizen;
        showSeniorDiscount(senior, *ui->chkSenior, *ui->txtDiscount);

        // The pending requests of this patient at the requested station, in the order the drug
        // component lists them.
        db::Recordset rs = drug().ListPendingRequests(PatientID, RequestedStationID);
        showTargetLocation(rs, *ui->lblTargetLocationID);
        loadPendingRequests(rs);
    }
    senior_ = senior;

    showAntibioticClasses(*ui, *ui->fraFontColor, [this] { MarkAntiBiotic(); });
    // VIP display is only asked for when the patient was found; otherwise the admission number is
    // not read.
    showOpenedButtons(*ui, senior, found && GetPatientTags(patient->AdmissionNumber).VIP);
    timerB_->start();
    // Medicare shading is computed once here, not at every activation, and leaves the current cell alone.
    MarkMedicare();
    fitColumns();
    openAtFirstLine(g, loading_, ScanRow);
    grdItemList_EnterCell();
    // A senior's lines are served without the cell editor.
    if (senior) editor_->close();
}

// The station's pending requests: the first one's doctor, then the lines of the items and generics found
// here, the total and the current line's previous orders.
void frmCommEntry::loadPendingRequests(db::Recordset& rs) {
    // With no pending rows, the doctor, the total and the previous orders are left as they were.
    if (rs.empty()) return;
    FlexGrid& g = *grid();
    // The first row's doctor becomes the window's doctor and the filter used by firstDoctorOnly.
    const QString doctorId = rs.text(QStringLiteral("DoctorID"));
    if (!doctorId.isEmpty()) {
        ui->txtDocCode->setText(doctorId);
        setPatInfo(3, rs.text(QStringLiteral("Doctor")));
    }
    for (; !rs.EOF_(); rs.MoveNext()) {
        // Where the window serves one doctor an opening, the others' lines stay pending.
        if (variant_.firstDoctorOnly && !doctorId.isEmpty() && rs.text(QStringLiteral("DoctorID")) != doctorId) continue;
        const QString code = rs.text(QStringLiteral("Drug Code"));
        // A generic request is added only if the generic is found, and an item request only if the
        // item is found at the global location. Rows that fail either lookup are skipped without a
        // message.
        if (vb::CBool(rs.value(QStringLiteral("IsGeneric")))) {
            if (!drug().Generic().Search(code)) continue;
            addPendingLine(rs, nullptr, drug().Generic().GenericName);
        } else {
            const RequestItem item = searchItem(code, mdlMain.gLocationID);
            mdlMain.gDrugFound = item.found;
            if (!item.found) continue;
            addPendingLine(rs, &item, QString());
        }
        // The cursor is put back on the first line after each append.
        g.setRow(1);
        g.setCol(1);
    }
    // The total shown once all found rows are in. LoadListProfile then shows the previous orders
    // of whatever line the cursor is on.
    setPatInfo(6, totalText(lines_->sum()));
    LoadListProfile(patInfo(7), hasLine(g.Row()) ? line(g.Row()).itemId : QString(), g.Row());
}

void frmCommEntry::addPendingLine(const db::Recordset& rs, const RequestItem* item, const QString& genericName) {
    // An item line is priced for the quantity requested on its row; a generic line gets no price
    // until an item is entered for it.
    if (item) addDrugLine(rs, *item, rs.number(QStringLiteral("Quantity")));
    else addGenericLine(rs, genericName);
}

ChargeLine frmCommEntry::requestLine(const db::Recordset& rs) const {
    ChargeLine l;
    // Reads the request's shared fields, taking the quantity from the Quantity column and the
    // requester from the user column.
    readRequestRow(l, rs, QStringLiteral("Quantity"), QStringLiteral("user"));
    return l;
}

void frmCommEntry::addGenericLine(const db::Recordset& rs, const QString& genericName) {
    const QString code = rs.text(QStringLiteral("Drug Code"));
    ChargeLine l = requestLine(rs);
    // The line's item id holds the generic code. The line stays generic, and so unsaveable by
    // CanSaveRow, until enterItem replaces the id with a real item and clears the flag.
    l.itemId = code;
    l.description = QStringLiteral("G: ") + genericName;
    fillMasterColumns(l, code);
    l.unitText = QStringLiteral("n/a");
    l.requestedItemId = code;
    l.generic = l.genericRequest = true;
    l.fixedCharge = GetFixedCharge(code);
    // Generic lines start with a discount box, so the S.C. Discount cell shows the unchecked
    // marker.
    l.discountBox = true;
    lines_->append(l);
    Mark_FixedPrice();
}

// Brand, generic, supplier, formulary mark and unit of the item (or generic) code.
void frmCommEntry::fillMasterColumns(ChargeLine& l, const QString& code) {
    // Each call reads the inventory master for the code afresh; the brand name and unit come from
    // separate lookups.
    clsInvMaster master;
    master.Init(SessionConnection(), code);
    l.brandName = GetBrandName(code);
    l.genericName = master.Generic().GenericName;
    l.supplier = master.Supplier().SupplierName;
    l.formulary = master.IsPNF;
    l.unitOfMeasure = GetUnitOfMeasure(code);
}

void frmCommEntry::addDrugLine(const db::Recordset& rs, const RequestItem& item, double qty) {
    const QString code = rs.text(QStringLiteral("Drug Code"));
    ChargeLine l = requestLine(rs);
    takeRequestItem(l, item);
    fillMasterColumns(l, code);
    l.requestedItemId = item.DrugCode;
    // The request's amount is kept as the gross text that the discount toggle restores after a
    // full discount.
    l.grossText = rs.text(QStringLiteral("Amount"));
    // Pricing also appends the line, so it must come after every other field is filled.
    priceLoadedLine(l, code, qty);
}

// A loaded line is priced by the request window's load rules: the cascade's unit price is also kept as
// the base price the price dialog offers, before the HMO, VA and MDRP prices replace it.
// The line's prices by the rules: the unit price as the rules give it, the cascade's unit price (before the
// HMO, VA and MDRP prices replace it) as the base price the price dialog offers.
PriceResult frmCommEntry::takePrices(ChargeLine& l, const pricing::RuleList& rules, const ItemPrices& prices, double qty) const {
    // The line is priced twice from the same stored prices: once by the given rules, and once by
    // the load rules without their overrides. The second run yields the cascade price that the
    // line keeps as its base price.
    const PriceResult r = priceLine(rules, priceContext_, prices, qty);
    pricing::RuleList cascadeOnly = PricingRules::inPatientRequestLoad();
    cascadeOnly.overrides.clear();
    const PriceResult base = priceLine(cascadeOnly, priceContext_, prices, qty);
    l.unitText = r.unitText;
    // Unit, reference and base prices are parsed from the rule engine's text output; setAmount
    // then sets the amount from the amount text.
    l.unitPrice = Currency::fromDouble(vb::Val(r.unitText));
    l.referencePrice = Currency::fromDouble(vb::Val(r.referenceText));
    l.basePrice = Currency::fromDouble(vb::Val(base.unitText));
    l.fixedCharge = prices.fixedCharge;
    setAmount(l, r.amountText);
    l.mdrpPrice = r.mdrp;
    return r;
}

void frmCommEntry::priceLoadedLine(ChargeLine& l, const QString& code, double qty) {
    const ItemPrices prices = ItemPrices::read(code, mdlMain.gLocationID, priceContext_);
    const PriceResult r = takePrices(l, PricingRules::inPatientRequestLoad(), prices, qty);
    // The line is appended before its cell is coloured: as the last line, its row is
    // lines_->count().
    lines_->append(l);
    Mark_FixedPrice();
    // A line priced at its MDRP price gets a pink code cell.
    if (r.mdrp) grid()->matrix()->setCellBackColor(lines_->count(), colCode, kPink);
}

void frmCommEntry::Mark_FixedPrice() { markFixedPrices(*lines_); }

void frmCommEntry::MarkAntiBiotic() { markAntibiotics(*lines_, 3); }

void frmCommEntry::MarkMedicare() {
    // Only item lines with a code are tested. Blank and generic lines, and items that are Medicare
    // items, keep their colours, while the others get columns 1 and 2 shaded.
    for (int r = 1; r <= lines_->count(); ++r) {
        const ChargeLine& l = lines_->line(r);
        const QString code = l.itemId.trimmed();
        if (code.isEmpty() || l.generic || IsMedicareItem(code)) continue;
        for (int c : {1, 2}) grid()->matrix()->setCellBackColor(r, c, kNonMedicare);
    }
}

void frmCommEntry::LoadListProfile(const QString& idNum, const QString& itemCode, int row) {
    // The in-patient list marks a line discontinued after it was issued; the out-patient list does not.
    showLineOrders(*ui->flexMSHPrevious, hasLine(row) ? &lines_->line(row) : nullptr, idNum, itemCode,
                   variant_.inOut == QLatin1String("I"));
}

void frmCommEntry::SetSupplierColWidth() {
    // The column is shown only when the pharmacy switches enable it for this client; the window
    // then grows by the column's width.
    if (mdlMain.gPharmaSwitches->DisplaySupplierInCommunicationEntry(mdlMain.gClientCode)) widenFor(colSupplier, 2400);
}

void frmCommEntry::SetPNFColWidth() {
    if (mdlMain.gPharmaSwitches->DisplayPNFInCommunicationEntry(mdlMain.gClientCode)) widenFor(colPNF, 1000);
}

// The column shown at its width, the window wider by as much.
void frmCommEntry::widenFor(int col, int twips) {
    // formWidthTwips_ tracks the width in twips alongside the pixel resize, so both stay in step.
    formWidthTwips_ += twips;
    resize(width() + twipsToPixels(twips), height());
    grid()->setColWidth(col, twips);
}

// The generic name column is always hidden in this window, whatever width the layout gave it.
void frmCommEntry::SetGenericNameColWidth() { grid()->setColWidth(colGeneric, 0); }

// The stock column is set to 1000 twips and the window widened by 1000 twips.
void frmCommEntry::WidenForm() { widenFor(colStock, 1000); }

// ---- Row tests and totals.

bool frmCommEntry::BlankRow(int row) const { return !hasLine(row) || lines_->line(row).isBlank(); }

// A closed line, with XXX as its quantity, always counts as saveable so its cancellation or delay
// can be saved. Any other line needs a positive quantity and amount, a dosage, an item and, when
// barcode checking is on, a scan; it must also no longer be generic.
bool frmCommEntry::CanSaveRow(int row) const {
    if (BlankRow(row)) return false;
    const ChargeLine& l = lines_->line(row);
    if (l.quantityText.trimmed() == kXXX) return true;
    return l.quantity > 0 && l.amount > Currency() && !l.dosageId.trimmed().isEmpty() && !l.itemId.trimmed().isEmpty() &&
           (!mdlMain.gCheckBarCode || l.scanned) && !l.generic;
}

bool frmCommEntry::canSave() const {
    // linesSaveable decides over all lines, asking CanSaveRow row by row.
    return linesSaveable(*lines_, [this](int row) { return CanSaveRow(row); });
}

QString frmCommEntry::TotalCharges() const { return lines_->sumText(); }

// Sets the total label from the sum of the lines.
void frmCommEntry::refreshTotal() { setPatInfo(6, totalText(lines_->sum())); }

void frmCommEntry::grdItemList_EnterCell() {
    if (loading_) return;
    const FlexGrid& g = *grid();
    const int row = g.Row();
    // With barcode checking on, the scan row follows the cursor.
    if (mdlMain.gCheckBarCode && row >= 1) ScanRow = row;
    const bool onLine = hasLine(row);
    if (onLine) ui->grdItemList->setToolTip(QStringLiteral("REMARKS: ") + lines_->line(row).remark);
    // The S.C. Discount column opens no editor; its double-click toggles the discount instead.
    if (row >= 1 && row < g.Rows() && g.Col() != colSCDiscount) PutTextBox(row, g.Col());
    showSaveButtons();
    if (row >= 1 && row < g.Rows()) {
        // Cancel stays disabled for a senior citizen, on an already cancelled line, and on a blank
        // row.
        ui->cmdCancel->setEnabled(!senior_ && (!onLine || lines_->line(row).state != ChargeLine::State::Cancelled) && !BlankRow(row));
        LoadListProfile(patInfo(7), onLine ? lines_->line(row).itemId : QString(), row);
    }
}

void frmCommEntry::showSaveButtons() {
    // Typing not yet committed may make a line savable: the save commits it first.
    const bool ok = canSave() || editor_->pending();
    ui->cmdSave->setEnabled(ok);
    ui->cmdPrintSave->setEnabled(ok);
    // Grey, they say which line holds them back and what it lacks.
    const QString why = ok ? QString() : unsaveableLineText(*lines_, [this](int r) { return CanSaveRow(r); }, mdlMain.gCheckBarCode);
    ui->cmdSave->setToolTip(why.isEmpty() ? QStringLiteral("Save Entry") : why);
    ui->cmdPrintSave->setToolTip(why.isEmpty() ? QStringLiteral("Print/Save Entry") : why);
}

// ---- The cell editor and the issued quantity.

void frmCommEntry::PutTextBox(int row, int col) {
    // A cancelled line and a read-only column get no editor. A delayed line still opens one.
    if ((hasLine(row) && lines_->line(row).state == ChargeLine::State::Cancelled) || ExcemptCol(col)) return;
    // The quantity column opens with the up/down control, and the column's companion kind and
    // length limit come from the tables filled by layoutColumns.
    openCellEditor(*editor_, row, col, companion_[col], col == colQty, maxLength_[col]);
}

void frmCommEntry::txtEntry_DblClick() { commitEditor(true); }

// Returns false when no editor is open or the commit was refused; saveAndClose's commitTyping
// relies on that result.
bool frmCommEntry::commitEditor(bool moveOn) {
    if (!editor_->isOpen()) return false;
    putGridOnEditor(*grid(), *editor_);
    // Code and dosage go through commitEntry, quantities through commitQuantity. After a committed
    // quantity the cursor moves on as if End had been pressed.
    if (editor_->col() != colQty) return commitEntry(moveOn);
    if (!commitQuantity(editor_->text())) return false;
    if (moveOn) txtEntry_Navigate(Qt::Key_End);
    return true;
}

void frmCommEntry::cmdEntry_Click() { commitEntry(true); }

// A generic request is served by one of the generic's drugs (its id, which the line holds, is no item).
bool frmCommEntry::commitEntry(bool moveOn) {
    if (editor_->isOpen()) putGridOnEditor(*grid(), *editor_);
    const int row = grid()->Row(), col = grid()->Col();
    // Only the code and dosage columns commit here; the current row must also hold a line.
    if (!hasLine(row) || (col != colDosage && col != colCode)) return false;
    CompanionSteps steps =
        companionSteps(this, &frmCommEntry::checkScan, &frmCommEntry::enterItem, &frmCommEntry::txtEntry_Navigate);
    steps.fillRequested = true;
    // When the commit is not meant to move the cursor, as during a save, the step after it does
    // nothing.
    if (!moveOn) steps.next = [] {};
    return companionClick(this, *editor_, *lines_, row, col == colDosage, steps);
}

void frmCommEntry::cmdDocCode_Click() {
    // A doctor found by the lookup is shown in patInfo(3) as " DR. " followed by the name.
    lookUpDoctor(*ui->txtDocCode, [this](const QString& name) { setPatInfo(3, QStringLiteral(" DR. ") + name); }, grid());
}

bool frmCommEntry::enterItem(bool scanned) {
    const int row = grid()->Row();
    if (!hasLine(row)) return false;
    // requestItemFor resolves the typed or scanned text for the row, using searchItem at the
    // global location.
    const RequestItem item = requestItemFor(*lines_, row, editor_->text().trimmed(), scanned,
                                            [this](const QString& code) { return searchItem(code, mdlMain.gLocationID); });
    if (!item.found) return false;
    ChargeLine& l = lines_->line(row);
    l.description = item.DrugName + u' ' + item.Description;
    // A scanned item fills the master columns only when the variant asks for it; a typed one
    // always does.
    if (!scanned || variant_.scanFillsItemColumns) fillMasterColumns(l, item.DrugCode);
    l.stockOnHand = item.StockOnHand;
    // Pricing uses the found item's code, so it may run while the line still holds the old id or
    // generic code. The id, generic flag and barcode are set afterwards.
    priceEnteredLine(row, item, scanned);
    setPatInfo(6, TotalCharges());
    l.generic = false;
    // The barcode kept here is what cmdQRQR_Click encodes; lines that never went through this
    // function carry none.
    l.barcode = item.Barcode;
    // The line posts the item found, also when a barcode was scanned for it.
    l.itemId = item.DrugCode;
    lines_->redraw(row);
    return true;
}

// The substitute is priced in full: its own unit price, fixed charge and special prices.
void frmCommEntry::priceEnteredLine(int row, const RequestItem& item, bool) {
    ChargeLine& l = lines_->line(row);
    const ItemPrices prices = ItemPrices::read(item.DrugCode, mdlMain.gLocationID, priceContext_);
    pricing::RuleList rules = PricingRules::inPatientRequestLoad();
    // The first override's amount is formatted with two decimals here. This relies on the load
    // rules having at least one override.
    rules.overrides.front().amountPattern = QStringLiteral("######.00");
    const PriceResult r = takePrices(l, rules, prices, l.quantity);
    lines_->redraw(row);
    // The code cell is pink for an MDRP price. Otherwise it is reset to the tooltip base colour,
    // which clears the pink of an earlier item.
    grid()->matrix()->setCellBackColor(row, colCode, r.mdrp ? kPink : QApplication::palette().color(QPalette::ToolTipBase));
}

// The scanned code against the line's barcode.
void frmCommEntry::checkScan() {
    FlexGrid& g = *grid();
    // The first scan starts from the cursor's row.
    if (ScanRow < 1) ScanRow = g.Row();
    const int row = g.Row();
    if (!hasLine(row)) return;
    ScanSteps steps = scanSteps(this, &frmCommEntry::cmdCancel_Click, &frmCommEntry::enterItem, &frmCommEntry::advanceScan);
    // Scanning again returns the editor to the scan row's code cell.
    steps.scanAgain = [this] { showScanRow(*lines_, *editor_, ScanRow, colCode); };
    checkRowScan(*lines_, row, *editor_, steps, this);
}

void frmCommEntry::advanceScan() {
    // Moves the scan row on, opens the code editor there and refreshes the cell state as a cursor
    // move would.
    ScanRow = advanceScanRow(*lines_, *editor_, ScanRow, colCode);
    PutTextBox(ScanRow, colCode);
    grdItemList_EnterCell();
}

void frmCommEntry::txtEntry_Navigate(int key) { moveEditor(this, key, colQty); }

// Steps the quantity in the editor up or down.
void frmCommEntry::UpDown_Change(bool up) { spinQuantity(*editor_, up); }

bool frmCommEntry::checkLarge(double quantity, double unitPrice) const {
    // Large quantity is judged with default QuantityOptions.
    return isLargeQuantity(quantity, Currency::fromDouble(unitPrice), QuantityOptions());
}

// The line takes another item at its requested place: description, stock, unit and base price, fixed charge.
bool frmCommEntry::substituteItem(int row, const QString& code) {
    // The line keeps its requested item id, so the request is still stamped as its own when it
    // posts; only the issued item changes.
    const RequestItem item = searchItem(code, mdlMain.gLocationID);
    mdlMain.gDrugFound = item.found;
    // When the code is not found, the line is left untouched and the caller refuses the commit.
    if (!item.found) return false;
    ChargeLine& l = lines_->line(row);
    takeRequestItem(l, item);
    fillMasterColumns(l, item.DrugCode);
    priceSubstitute(row, item);
    lines_->redraw(row);
    return true;
}

void frmCommEntry::priceSubstitute(int row, const RequestItem& item) {
    ChargeLine& l = lines_->line(row);
    const ItemPrices prices = ItemPrices::read(item.DrugCode, mdlMain.gLocationID, priceContext_);
    pricing::RuleList cascadeOnly = PricingRules::inPatientRequestLoad();
    cascadeOnly.overrides.clear();
    // The substitute is priced for quantity 0, which yields only its cascade unit price.
    // priceQuantity then sets the amount for the committed quantity.
    const PriceResult base = priceLine(cascadeOnly, priceContext_, prices, 0);
    l.unitText = base.unitText;
    // Unit and base price both take the cascade price, so the price dialog offers it as the base.
    l.unitPrice = l.basePrice = Currency::fromDouble(vb::Val(base.unitText));
    l.fixedCharge = prices.fixedCharge;
}

bool frmCommEntry::commitQuantity(const QString& text) {
    const int row = grid()->Row();
    if (!hasLine(row)) return false;
    ChargeLine& l = lines_->line(row);
    QuantityOptions options;
    // Switch 110 holds the quantity to the requested one; the two options go to checkQuantity
    // along with the line's figures.
    options.limitToRequested = GetInvSwitch(QStringLiteral("110"));
    options.refuseShortStock = mdlMain.gAllowZeroOnHand;
    const QuantityInput in = lineQuantityInput(l, text);
    const QuantityCheckResult check = checkQuantity(in, options);
    // A refused quantity leaves the editor open with the line unchanged.
    if (!check.accepted) {
        MsgBox(check.message, vbInformation, check.title.isEmpty() ? kProductTitle : check.title);
        return false;
    }
    QString choice;
    bool cancelled = false;
    // Whatever the user chose in the over-stock dialog is stored on the line on every exit after
    // the dialog. saveRows logs it when the line posts.
    auto keepChoice = [&] {
        l.overStockChoice = choice;
        lines_->redraw(row);
    };
    if (check.askOverStock) {
        const OverStockReply reply = askOverStock(this);
        choice = reply.logChoice;
        cancelled = reply.stopped();
        // A substitute for the line; a code not found refuses the commit instead of issuing the requested
        // item unasked.
        if (!cancelled && reply.substitute && !substituteItem(row, reply.substituteCode)) {
            MsgBox(QStringLiteral("Drug code not found!"), vbExclamation);
            keepChoice();
            return false;
        }
    }
    const double unit = l.unitPrice.toDouble();
    // A large quantity is judged at the current unit price, which is the substitute's if one was
    // taken. Answer 2 from the dialog stops the commit.
    if (!cancelled && checkLarge(check.quantity, unit) && frmOverQty::Ask(l.description, check.quantity, unit, this) == 2)
        cancelled = true;
    if (cancelled) {
        keepChoice();
        return false;
    }
    // The amount is priced before the quantity text is set; pricing reads the quantity from the
    // check result, not from the line.
    priceQuantity(row, check.quantity);
    setQuantity(l, check.text);
    keepChoice();
    setPatInfo(6, TotalCharges());
    // The editor closes, and the cell state is refreshed as for a cursor move.
    editor_->close();
    grdItemList_EnterCell();
    return true;
}

void frmCommEntry::priceQuantity(int row, double quantity) {
    ChargeLine& l = lines_->line(row);
    if (l.generic) {
        // A generic line has no item to price and is charged .00.
        setAmount(l, QStringLiteral(".00"));
        return;
    }
    const ItemPrices prices = ItemPrices::read(l.itemId.trimmed(), mdlMain.gLocationID, priceContext_);
    // The quantity rules get the line's own unit price, so a substitute's price or a price set by
    // hand carries over.
    const PriceResult r = priceLine(PricingRules::inPatientRequestQuantity(), priceContext_, prices, quantity, l.unitPrice);
    setAmount(l, r.amountText);
}

void frmCommEntry::grdItemList_DblClick(int col) {
    FlexGrid& g = *grid();
    const int row = g.Row();
    if (!hasLine(row)) return;
    ChargeLine& l = lines_->line(row);
    // A double-click on the amount opens the price dialog when price changes are allowed. The
    // dialog's total becomes the amount and its item price the base price, both rounded to two
    // decimals; the unit price is left as it was.
    if (g.Col() == colAmount && col == colAmount && !BlankRow(row) && mdlMain.gAllowPriceChange) {
        const frmPriceInOut::Result r = frmPriceInOut::Ask(l.description, vb::CInt(l.quantity), l.unitPrice.toDouble(),
                                                           l.basePrice.toDouble(), l.amount.toDouble(), this);
        if (r.proceeded) {
            setAmount(l, vb::Format(r.TotalAmount, QStringLiteral("#######0.00")));
            l.basePrice = Currency::fromDouble(vb::Val(vb::Format(r.ItemPrice, QStringLiteral("#######0.00"))));
            lines_->redraw(row);
            refreshTotal();
        }
        return;
    }
    // Any other double-click only acts in the S.C. Discount column, and never on a cancelled line.
    if (col != colSCDiscount || l.state == ChargeLine::State::Cancelled) return;
    // The rate comes from the hidden discount box. For example, rate 20 on 100.00 gives 80.00, and
    // undoing it gives 80 × 100 / 80 = 100.
    const double d = vb::Val(ui->txtDiscount->text());
    const double a = l.amount.toDouble();
    l.discountBox = true;
    if (l.discounted) {
        // A full discount cannot be worked back from the amount: the amount before it is kept.
        setAmount(l, d >= 100 ? l.grossText : plain(a * 100 / (100 - d)));
        l.discounted = false;
    } else {
        // The undiscounted amount is kept so the toggle can be undone.
        l.grossText = l.amountText;
        setAmount(l, plain(a - d / 100 * a));
        l.discounted = true;
    }
    lines_->redraw(row);
    refreshTotal();
}

// The optional columns as wide as what they hold, and the window as wide as its grid.
void frmCommEntry::fitColumns() {
    // Supplier and PNF columns are widened before the generic column is hidden and the stock
    // column set; each step adds to formWidthTwips_.
    SetSupplierColWidth();
    SetPNFColWidth();
    SetGenericNameColWidth();
    WidenForm();
}

// Each tick of the blink timer updates the VIP label.
void frmCommEntry::timerB_Timer() { blinkVip(*ui->lblVIP); }

// ---- Line actions.

void frmCommEntry::closeLine(int row) {
    ChargeLine& l = lines_->line(row);
    // XXX in quantity and amount marks the line closed. CanSaveRow accepts it, and saveRows sorts
    // it by state.
    setQuantity(l, kXXX);
    setAmount(l, kXXX);
    // Clearing the discount box makes renderLine draw the grey marker for the closed line.
    l.discountBox = false;
    lines_->redraw(row);
    refreshTotal();
    editor_->close();
    grdItemList_EnterCell();
    // Focus returns to the grid only when it is enabled, since a disabled widget cannot take
    // focus.
    if (grid()->isEnabled()) grid()->setFocus();
}

void frmCommEntry::cmdCancel_Click() {
    // With switch 209, the reason frame is shown and cmdProceed_Click does the cancelling;
    // otherwise the line is cancelled at once without a reason.
    if (mdlMain.gPharmaSwitches->Switch209()) {
        ui->frmCancelRemarks->show();
        ui->txtCancelRemarks->setFocus();
        return;
    }
    cancelLine(QString());
}

// The current line cancelled, after the user's yes, with the reason given (none without switch 209).
bool frmCommEntry::cancelLine(const QString& reason) {
    const int row = grid()->Row();
    if (BlankRow(row)) return false;
    // Declining leaves the line as it was and returns false.
    if (MsgBox(QStringLiteral("Are you sure to cancel the request?"), vbQuestion | vbYesNo) != vbYes) return false;
    ChargeLine& l = lines_->line(row);
    l.state = ChargeLine::State::Cancelled;
    l.remark = kCancelled;
    // A null reason leaves any earlier cancel remark on the line; an empty but non-null one would
    // replace it.
    if (!reason.isNull()) l.cancelRemark = reason;
    closeLine(row);
    return true;
}

void frmCommEntry::cmdProceed_Click() {
    const QString reason = ui->txtCancelRemarks->text();
    // An empty reason is refused and the frame stays open for it.
    if (reason.isEmpty()) {
        MsgBox(QStringLiteral("Remarks cannot be save empty. Please enter a Value/Remarks."), vbExclamation,
               QStringLiteral("Error"));
        ui->txtCancelRemarks->setFocus();
        return;
    }
    // The frame stays open when the user declines the confirmation or the row is blank.
    if (cancelLine(reason)) ui->frmCancelRemarks->hide();
}

// Closes the reason frame without cancelling anything.
void frmCommEntry::cmdEXT_Click() { ui->frmCancelRemarks->hide(); }

void frmCommEntry::cmdDelay_Click() {
    const int row = grid()->Row();
    if (BlankRow(row)) return;
    if (MsgBox(QStringLiteral("Are you sure to delay this item?"), vbQuestion | vbYesNo) != vbYes) return;
    ChargeLine& l = lines_->line(row);
    l.state = ChargeLine::State::Delayed;
    l.remark = kDelayed;
    // The delay is logged as soon as it is made, not at save. saveRows neither posts nor cancels a
    // delayed line.
    SaveUserLog(QStringLiteral("Delayed Request ItemID# : ") + l.itemId.trimmed() + QStringLiteral(" | Under Patient : ") +
                patInfo(2).trimmed());
    closeLine(row);
}

// Marked (cancelled or delayed) lines keep their marks; the issued quantity is what is priced.
void frmCommEntry::chkOPPrice_Click() {
    const bool op = ui->chkOPPrice->isChecked();
    for (int r = 1; r <= lines_->count(); ++r) {
        ChargeLine& l = lines_->line(r);
        // Closed lines keep their XXX and generic lines their .00.
        if (l.amountText.trimmed() == kXXX || l.generic) continue;
        // With the box ticked each line is charged at its reference price, otherwise at its unit
        // price. For example, quantity 3 at 12.50 gives 37.50.
        const double unit = (op ? l.referencePrice : l.unitPrice).toDouble();
        setAmount(l, vb::Format(l.quantity * unit, QStringLiteral("######.00")));
        lines_->redraw(r);
    }
    refreshTotal();
}

void frmCommEntry::cmdClose_Click() {
    // The opener reads CancelledForm through showRequestWindow; a successful save sets it back to
    // false before closing.
    CancelledForm = true;
    close();
}

// Opens the posted list for this admission, of the kind the variant names.
void frmCommEntry::cmdPosted_Click() { openPostedList(patInfo(7), variant_.postedList); }

// ---- Prescription and drug profile.

void frmCommEntry::cmdPrintPrescription_Click() { printPrescription(patInfo(7), ui->txtDocCode->text(), false); }

void frmCommEntry::cmdDrugProfile_Click() { showDrugProfile(*this); }

// ---- Medicine labels.

void frmCommEntry::chkQrCode_Click() {
    // Passes the ticked box, the other box, the print button and the caption the button takes for
    // this kind of label.
    chooseLabelKind(*ui->chkQrCode, *ui->chkBarcode, *ui->cmdPrintBarCode, QStringLiteral("Print QRCode"));
}

void frmCommEntry::chkBarcode_Click() {
    chooseLabelKind(*ui->chkBarcode, *ui->chkQrCode, *ui->cmdPrintBarCode, QStringLiteral("Print &Barcode"));
}

void frmCommEntry::cmdPrintBarCode_Click() {
    // Shown by switch 18 before either box is ticked: the button would print nothing.
    if (!ui->chkBarcode->isChecked() && !ui->chkQrCode->isChecked()) {
        ShowInfoMessage(QStringLiteral("Tick \"Barcode\" or \"Qr Code\" to choose the labels to print."));
        return;
    }
    for (int r = 1; r <= lines_->count(); ++r) {
        const ChargeLine& l = lines_->line(r);
        // Cancelled and delayed lines print no label.
        if (!l.isOpen()) continue;
        const QString code = l.itemId;
        const LabelItem item = labelItem(code);
        if (!item.found) continue;
        // Items whose barcode is shared with another item are skipped here; cmdQRCode_Click prints
        // one label per unit for them instead.
        if (IsDuplicateBarcode(code, item.ItemName + item.ItemDesc)) continue;
        // The report prints as many copies as the line's quantity, converted to an integer.
        const qint16 count = vb::CInt(l.quantity);
        // There is no QR format for this report. The box is switched to barcode and the click
        // stops before printing any label, including for the lines after this one.
        if (ui->chkQrCode->isChecked()) {
            MsgBox(QStringLiteral("No Available Format."), vbExclamation);
            ui->chkBarcode->setChecked(true);
            chkBarcode_Click();
            return;
        }
        if (!ui->chkBarcode->isChecked()) continue;
        // Switch 16 shows each line's barcode in the report window; otherwise the label report is
        // run with the copy count.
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
    const ChargeLine& l = lines_->line(row);
    auto setting = [](const char* key, const char* fallback) {
        // Label layout is read from the Rivanta/Printer settings, with the defaults given here.
        // Every position and size is in twips.
        return GetSetting(QStringLiteral("Rivanta"), QStringLiteral("Printer"), QString::fromLatin1(key),
                          QString::fromLatin1(fallback))
            .toString();
    };
    auto twips = [&](const char* key, const char* fallback) { return vb::Val(setting(key, fallback)); };
    PrinterObject& p = Printer();
    // Client QEZ's labels carry a logo and show the patient's initials with the admission number
    // instead of the name and patInfo(9).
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
    const QString barcode = GetLabelItem(l.itemId).Barcode;
    // For the two fonts named here the code is wrapped in asterisks before printing.
    const bool starred = font.compare(QStringLiteral("FREE 3 OF 9"), Qt::CaseInsensitive) == 0 ||
                         font.compare(QStringLiteral("IDAutomationQRCodeFree"), Qt::CaseInsensitive) == 0;
    p.Print(starred ? u'*' + barcode + u'*' : barcode);
    p.setFontName(setting("txtFontR", "Arial Narrow"));
    p.FontSize = twips("txtSizeR", "8");
    p.CurrentX = twips("left", "600");
    // The generic name line is printed only when the item is still found at the location.
    const RequestItem item = searchItem(l.itemId, mdlMain.gLocationID);
    mdlMain.gDrugFound = item.found;
    if (item.found) p.Print(item.GenericName.toUpper());
    p.CurrentX = twips("left", "600");
    p.Print(l.description.toLower());
    p.CurrentX = twips("left", "1450");
    p.Print(quantityLine);
    p.CurrentX = twips("left", "1450");
    p.Print(l.requestDate);
    // Each call ends its own print job, so every label is a separate document.
    p.EndDoc();
}

void frmCommEntry::cmdQRCode_Click() {
    for (int r = 1; r <= lines_->count(); ++r) {
        const ChargeLine& l = lines_->line(r);
        // Delayed lines still get labels, with the delayed text in place of the dosage.
        if (l.state == ChargeLine::State::Cancelled) continue;
        const QString code = l.itemId;
        const LabelItem item = labelItem(code);
        if (!item.found) continue;
        const QString qty = l.quantityText, dosage = l.state == ChargeLine::State::Delayed ? kDelayed : l.dosageId;
        // Items sharing a barcode get one label per unit. For example, quantity 3 prints "Qty.: 1
        // of 3", "2 of 3" and "3 of 3"; other items get one label with the whole quantity.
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
    bool any = false;
    for (const ChargeLine& l : lines_->all()) {
        // Only lines that had an item entered in this window carry a barcode.
        const QString barcode = l.barcode;
        if (barcode.isEmpty()) continue;
        const auto qr = mdQRCodegen::MakeQRPicture(barcode, 0, 120, false, 0, 1, 40, -1, true);
        if (!qr) continue;
        // Encoded in memory: no file is left behind or shared between workstations.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        qr->toImage(96).save(&buffer, "BMP");
        // Each picture is stored under the slip number shown in patInfo(5), which the barcode
        // report reads.
        StoreQRPicture(l.itemId, l.description, barcode, patInfo(5), bytes);
        any = true;
    }
    // The slip's barcode report once per slip, not once per line.
    if (any) PrintBarcodeReport(patInfo(5));
}

// ---- Validation.

bool frmCommEntry::HasDuplicateLines(int codeCol, int amountCol) const {
    Q_UNUSED(codeCol);
    Q_UNUSED(amountCol);
    const std::vector<ChargeLine>& ls = lines_->all();
    // Only lines with an amount that is neither empty nor xxx take part, so closed lines and
    // unpriced lines never clash.
    auto counted = [&](size_t i) {
        const QString a = ls[i].amountText.trimmed().toLower();
        return !a.isEmpty() && a != QLatin1String("xxx");
    };
    for (size_t i = 0; i < ls.size(); ++i) {
        if (!counted(i)) continue;
        // Item ids are compared trimmed and in lower case: "ab1" and "AB1 " count as the same
        // item. The comparison works on the lines, not on grid cells.
        const QString code = ls[i].itemId.trimmed().toLower();
        for (size_t j = i + 1; j < ls.size(); ++j)
            if (counted(j) && ls[j].itemId.trimmed().toLower() == code) return true;
    }
    return false;
}

void frmCommEntry::RecomputeItemStock() {
    for (int r = 1; r <= lines_->count(); ++r) {
        ChargeLine& l = lines_->line(r);
        // Blank and generic lines are skipped, and the others are looked up again at the global
        // location.
        if (l.itemId.trimmed().isEmpty() || l.generic) continue;
        const RequestItem item = searchItem(l.itemId, mdlMain.gLocationID);
        mdlMain.gDrugFound = item.found;
        // An item no longer found has no stock: it is never issued against another item's figure.
        l.stockOnHand = item.found ? item.StockOnHand : 0;
        lines_->redraw(r);
    }
}

int frmCommEntry::InactiveDrugs() {
    // Returns the row number of the first open, saveable line whose item is now inactive, or 0
    // when there is none. Validate puts that number in its message.
    for (int r = 1; r <= lines_->count(); ++r) {
        const ChargeLine& l = lines_->line(r);
        if (!CanSaveRow(r) || !l.isOpen()) continue;
        const RequestItem item = searchItem(l.itemId.trimmed(), mdlMain.gLocationID);
        mdlMain.gDrugFound = item.found;
        if (item.found && item.inactive) return r;
    }
    return 0;
}

bool frmCommEntry::Validate() {
    const std::vector<ChargeLine>& ls = lines_->all();
    // The checks run in order and the first failure stops with its own message: completeness,
    // doctor, stock, duplicates, approver, S2 licence, inactive items.
    if (!canSave()) {
        MsgBox(variant_.incomplete, vbExclamation);
        return false;
    }
    if (ui->txtDocCode->text().isEmpty()) {
        MsgBox(variant_.noDoctor, vbInformation, QStringLiteral("Message"));
        ui->txtDocCode->setFocus();
        return false;
    }
    StockChecks checks;
    checks.shortStock = variant_.shortStock;
    checks.largeLimit = Currency::fromRaw(300000000);
    checks.largeQuestion =
        QStringLiteral("Please verify entered Medicines. Some entries exceeded (P)30000.00. Proceed with transaction?");
    checks.largeTitle = kProductTitle;
    checks.stockNotAvailable = variant_.stockNotAvailable;
    // Stock is looked up again before the stock checks only when the variant asks for it.
    if (variant_.recomputeStock) checks.refreshStock = [this] { RecomputeItemStock(); };
    if (!passStockChecks(*lines_, checks)) return false;
    // This second duplicate test compares ids exactly, with no trimming or case folding, and skips
    // lines with an empty id or an XXX amount.
    for (size_t i = 0; ls.size() > 1 && i < ls.size(); ++i) {
        if (ls[i].itemId.isEmpty() || ls[i].amountText == kXXX) continue;
        for (size_t j = i + 1; j < ls.size(); ++j)
            if (ls[j].itemId == ls[i].itemId && ls[j].amountText != kXXX) {
                MsgBox(QStringLiteral("There are duplicate items. Please review the list"), vbOKOnly);
                return false;
            }
    }
    // Cleared on every validation, so a failed or skipped password never leaves an approver for
    // the save.
    approver_.clear();
    if (mdlMain.gHasValidation) {
        // The approver is this validation's own, never one left from an earlier dialog.
        approver_ = frmDeletePassword::Ask(true);
        if (approver_.isEmpty()) {
            MsgBox(QStringLiteral("Invalid Password."), vbInformation, kProductTitle);
            return false;
        }
    }
    // Switch 93 checks the S2 licence of the doctor in txtDocCode against the lines.
    if (IsPharmaSwitchOn(QStringLiteral("93")) && !linesS2Valid(ui->txtDocCode->text().trimmed(), *lines_)) {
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
    // The slip is cleared first, so a save that draws no number returns an empty slip.
    const QString target = ui->lblTargetLocationID->text().trimmed();
    const QString adm = idNum_.trimmed();
    slip.clear();
    const bool brantle = mdlMain.gPharmaSwitches->IsBrantleHospital();

    PostingPolicy policy;
    policy.series = PostingPolicy::Series::ChargeSlip;
    policy.right = UserRights::ProcessRequest;
    using Step = PostingPolicy::Step;
    // Each issued line gets its stock-card row, its request stamp, the custom step and an id
    // check, in that order.
    policy.lineSteps = {Step::StockCard, Step::RequestStamp, Step::Custom, Step::VerifyId};
    // Under the mark: the reference is stamped with the slip's number, so nothing waits for the number.
    policy.customUnderMark = true;
    // The custom step logs the over-stock choice and stamps the request line with the slip number;
    // IsBrantleHospital changes how the reference is set.
    policy.custom = [brantle](const PostingLine& line, const QString& number) {
        logOverStockChoice(line);
        SetRequestReference(line.card.IdNum, line.requestItemId, number, brantle);
    };
    PostingDocument doc;
    doc.session = currentSession();
    // Under switch 22, the slip series is kept per admission; otherwise the default series is
    // used.
    doc.seriesKey = IsPharmaSwitchOn(QStringLiteral("22")) ? adm : QString();
    doc.approver = approver_;
    doc.stagingOwner = doc.session.hostId;
    std::vector<int> posted;

    // The admission this window looked up, served for the requesting doctor.
    const ChargeDocument charge = requestCharge(hospNum_, idNum_, roomId_, ui->txtDocCode->text().trimmed());
    const StockCardProfile profile = requestIssueProfile(variant_.inOut);
    const SessionContext& session = doc.session;
    std::vector<int> cancelled;
    for (int r = 1; r <= lines_->count(); ++r) {
        // Only saveable lines are considered. Cancelled ones go to the preface, delayed ones are
        // left pending, and lines already posted or without an item are not posted again.
        if (!CanSaveRow(r)) continue;
        const ChargeLine& l = lines_->line(r);
        if (l.state == ChargeLine::State::Cancelled) {
            cancelled.push_back(r);
            continue;
        }
        if (l.state == ChargeLine::State::Delayed) continue;
        if (l.posted || l.itemId.isEmpty()) continue;
        PostingLine line = requestPostingLine(charge, l, profile, session);
        line.card.TargetLocationID = target;
        // The credit memo field carries the requested item id when the variant asks for it, else
        // "0".
        line.card.CreditMemoNum = variant_.creditMemoIsRequestedItem ? l.requestedItemId : QStringLiteral("0");
        doc.lines.push_back(line);
        posted.push_back(r);
    }
    // The save's log line is written in the document's transaction, so a served document always has one;
    // a save of cancelled lines alone names no slip, as it draws no number.
    const QString logHead = (savePrints_ && !doc.lines.empty() ? QStringLiteral("Saved and Print Request Under Patient : ")
                                                               : QStringLiteral("Saved Request Under Patient : ")) +
                            patInfo(2).trimmed() + QStringLiteral(" |  ChargeSlip# : ");
    doc.logText = [logHead](const QString& number) { return logHead + number; };
    // Without issued lines no number is drawn, so the preface writes the log head alone.
    const bool logInPreface = doc.lines.empty();
    // The cancelled lines are cancelled at the station in the same transaction as the posting.
    doc.preface = [&] {
        // The preface runs inside the poster's transaction, before the issued lines, and captures
        // lines_ and cancelled by reference.
        if (logInPreface) SaveUserLog(logHead);
        for (int r : cancelled) {
            const ChargeLine& l = lines_->line(r);
            CancelNursingRequest(adm, QStringLiteral("PH"), l.itemId.trimmed(), mdlMain.gEmployeeCode, 0, l.requestNumber.trimmed());
            SaveUserLog(QStringLiteral("Cancelled Request ItemID# : ") + l.itemId.trimmed() +
                        QStringLiteral(" | Under Patient : ") + patInfo(2).trimmed());
            // Cancel remarks are only stored under switch 209.
            if (!mdlMain.gPharmaSwitches->Switch209()) continue;
            CancelRemarks cr;
            cr.HospNum = patInfo(0);
            cr.IdNum = patInfo(7);
            cr.PatientType = variant_.inOut;
            cr.ItemID = l.itemId;
            cr.DosageFrequency = kCancelled;
            cr.RevenueID = QStringLiteral("PH");
            cr.DoctorID = ui->txtDocCode->text().trimmed();
            cr.EmployeeCode = mdlMain.gEmployeeCode;
            cr.RequestNumber = l.requestNumber;
            cr.ChargeSlip = slip;
            cr.Remarks = l.remark;
            cr.CancelRemarks = l.cancelRemark;
            SaveCancelRemarks(cr);
        }
    };
    const PostingResult result = DocumentPoster(policy).post(doc);
    // saveAndClose reads this count to tell a save of cancellations alone from one that wrote
    // nothing.
    lastSaveCancelled_ = static_cast<int>(cancelled.size());
    // Marks follow the commit, so a failed save leaves no line marked as posted.
    for (int r : posted) {
        lines_->line(r).posted = true;
        lines_->redraw(r);
    }
    if (result.posted) {
        // The drawn number replaces the preview number in patInfo(5).
        slip = result.number;
        setPatInfo(5, slip);
    }
    return result.posted;
}

QString frmCommEntry::Save() {
    QString slip;
    try {
        // lastSavePosted_ is only updated when saveRows returns; a thrown error leaves the earlier
        // value in place.
        lastSavePosted_ = saveRows(slip);
    } catch (const std::exception& e) {
        // Errors are passed on under this window's name and the Save method.
        reRaise(kObject, QStringLiteral("Save"), 0, e);
    }
    return slip;
}

QString frmCommEntry::GetChargePrint() {
    db::Connection& c = SessionConnection();
    const QString adm = patInfo(7).trimmed();
    // The print rows of this admission and slip. Without any, no user is returned, and
    // PrintChargeSlip gets an empty staging user.
    db::Recordset rs = c.call(QStringLiteral("Pharma_GetChargePrint"), {adm, patInfo(5).trimmed()});
    if (rs.empty()) return QString();
    const QString user = rs.text(QStringLiteral("UserID"));
    // Erasing the earlier print rows and posting the new ones share one transaction, committed
    // only after every row is written.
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
    // The user of the first print row; saveAndClose passes it to PrintChargeSlip as the staging
    // user.
    return user;
}


SlipPrintResult frmCommEntry::PrintChargeSlip(const QString& slip, const QString&, const QString& stagingUser) {
    SlipPrintResult printed;
    try {
        // The slip carries the requesting nurse of the first line, or none when the window has no
        // lines.
        ChargeSlipArgs a = requestSlipArgs(*this, slip, hasLine(1) ? lines_->line(1).nurse : QString(), stagingUser);
        // Switch 211: the copies of the setting; otherwise switch 16: the report window (one copy first
        // under switch 28). A print that produced nothing is told.
        fillSlipArgs(a);
        SlipPrintPolicy policy;
        policy.road = SlipPrintPolicy::Road::CopiesOrViewer;
        policy.reportFile = variant_.slipReport;
        // Reprints of out-patient slips, with inOut "O", take the out-patient road; all other
        // slips take the in-patient one.
        policy.reprintRoad = variant_.inOut == QLatin1String("O") ? reprint::postedOutPatient() : reprint::postedInPatient();
        printed = SlipPrinter(policy).print(a);
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("PrintChargeSlip"), 0, e);
    }
    // Reached only when any error has been passed on without leaving this function.
    CancelledForm = false;
    return printed;
}

void frmCommEntry::PrintBarcodeReport(const QString& slip) {
    SetChargeSlipBarcodeReport(mdlMain.gReport, QStringLiteral("rptBarCode.rpt"), slip);
    // Without a report, or without switch 16, nothing more happens once the report has been set
    // up.
    if (!mdlMain.gReport || !IsPharmaSwitchOn(QStringLiteral("16"))) return;
    mdlMain.gReport->DocumentName = DocumentPdfName(QStringLiteral("BarCode"), slip);
    // Under switch 28 the saved-document print runs first; when it returns false, the report
    // window is not opened.
    if (IsPharmaSwitchOn(QStringLiteral("28")) &&
        !PrintSavedDocument({QStringLiteral("The barcode of charge slip"), slip,
                             variant_.inOut == QLatin1String("O") ? reprint::postedOutPatient() : reprint::postedInPatient()},
                            [] { PrintOrSavePdf(*mdlMain.gReport); }))
        return;
    frmView& view = frmView::Instance();
    view.LoadReport(mdlMain.gReport);
    view.Show(true);
}

// ---- Save commands.

void frmCommEntry::saveAndClose(bool print) {
    // What the cell editor shows is what is saved: its typing goes through the checks of Enter first.
    if (!commitTyping(*editor_, [this] { return commitEditor(false); })) return;
    // The trimmed, case-folded duplicate test runs before Validate's exact one, with a message
    // that depends on whether printing was asked for.
    if (HasDuplicateLines(colCode, colAmount)) {
        MsgBox(print ? QStringLiteral("There are duplicate Medicine in the grid!") : variant_.duplicateOnSave, vbExclamation);
        return;
    }
    if (!Validate()) return;
    // Earlier print rows for this host, admission and slip are cleared before the save.
    if (print) ClearChargePrint(mdlMain.gHostID, patInfo(7).trimmed(), patInfo(5).trimmed(), false);
    QString slip;
    // saveRows reads this flag to word its log line.
    savePrints_ = print;
    try {
        slip = Save();
    } catch (const RequestNoLongerPending& r) {
        // Another workstation served or cancelled a line: say so, and show the request as it is now.
        showRefusal(r);
        // The request is loaded again from the database, so lines served or cancelled elsewhere
        // disappear.
        reloadRequest();
        return;
    } catch (const Refusal& r) {
        showRefusal(r);
        return;
    } catch (const std::exception& e) {
        // Nothing was written: the window stays open with its lines, so the user can try again; the
        // database's own text goes to the log only.
        tellSaveFailure(QStringLiteral("The request of %1").arg(patInfo(2).trimmed()), e);
        return;
    }
    // A save that wrote nothing reports no save; a slip without lines is not printed.
    if (!lastSavePosted_ && lastSaveCancelled_ == 0) {
        MsgBox(QStringLiteral("There is nothing to save."), vbInformation);
        return;
    }
    bool printed = false;
    // A print save of cancellations alone prints no slip. It goes straight to the confirmation,
    // which then shows an empty slip number.
    if (print && !lastSavePosted_) {
        CancelledForm = false;
    } else if (print) {
        // The request is posted: a printing failure is told, and the window still closes as saved. A slip
        // that did not print was told as saved under its number: that one message is enough.
        const int told = NotPrintedTold();
        try {
            const QString user = GetChargePrint();
            printed = PrintChargeSlip(slip, mdlMain.gEmployeeCode, user).printed();
        } catch (const std::exception& e) {
            // A printing error is told, but the save stands, and the confirmation still follows
            // without "Print".
            tellFailure(e);
            CancelledForm = false;
        }
        if (NotPrintedTold() != told) {
            CancelledForm = false;
            close();
            return;
        }
    }
    // The confirmation says "Print" only of a slip that printed.
    const QString text = (printed ? QStringLiteral("Saved and Print Request Under Patient : ") : QStringLiteral("Saved Request Under Patient : ")) +
                         patInfo(2).trimmed() + QStringLiteral(" |  ChargeSlip# : ") + slip;
    MsgBox(text, printed ? vbOKOnly : vbInformation);
    CancelledForm = false;
    close();
}

void frmCommEntry::reloadRequest() {
    editor_->close();
    // Only the header row is left; Form_Load rebuilds the lines from the pending requests.
    grid()->setRows(1);
    // Loaded as a fresh window is: no total of the lines gone, and the designed width that loading widens.
    setPatInfo(6, designedTotal_);
    resize(designedWidth_, height());
    // Cleared so that Form_Load's guard lets the load run again.
    loaded_ = false;
    Form_Load();
}

void frmCommEntry::cmdSave_Click() { saveAndClose(false); }
void frmCommEntry::cmdPrintSave_Click() { saveAndClose(true); }

// ---- Registration.

void registerRequestWindows() {
    // The out-patient and take-home windows are registered before this one.
    registerOutPatientRequestWindow();
    registerTakeHomeWindows();
    registerWindow(QStringLiteral("frmCommEntry"), [](const QVariantMap& p) {
        // The console checks the right before it opens the window; the window reads it again, so a right
        // taken away since the console loaded its rights holds at once.
        if (!mayProcessRequests()) return WindowResult{};
        // The window lives on the stack for the modal show and is destroyed when the factory
        // returns.
        frmCommEntry w(mdlMain.gMainConsole);
        return showRequestWindow(w, p, [&] {
            w.PatientInitial();
            // Client QEZ's openers put the admission number into the window's box: the console to serve, the
            // barcode list to reprint (it also passes the "RP" indicator).
            if (p.contains(QStringLiteral("txtIDNum")))
                w.findChild<QLineEdit*>(QStringLiteral("txtIDNum"))->setText(p.value(QStringLiteral("txtIDNum")).toString());
            // The "RP" indicator opens the window for reprinting only. Saving, cancelling,
            // delaying and the drug profile are hidden, and the barcode button becomes RePrint.
            if (p.value(QStringLiteral("txtIndicate")).toString() == QLatin1String("RP")) {
                w.findChild<QLineEdit*>(QStringLiteral("txtIndicate"))->setText(QStringLiteral("RP"));
                for (const char* name : {"cmdCancel", "cmdDelay", "cmdDrugProfile", "cmdPrintSave", "cmdSave"})
                    w.findChild<QWidget*>(QString::fromLatin1(name))->hide();
                w.findChild<QPushButton*>(QStringLiteral("cmdPrintBarCode"))->setText(QStringLiteral("RePrint"));
                w.setWindowTitle(QStringLiteral("Barcode Reprinting"));
            }
        });
    });
}

WindowResult requestwin::showRequestWindow(frmCommEntry& w, const QVariantMap& p, const std::function<void()>& prepare) {
    // Station and patient are set before prepare and the modal show, as Form_Load reads both.
    w.RequestedStationID = p.value(QStringLiteral("RequestedStationID")).toString();
    w.PatientID = p.value(QStringLiteral("PatientID")).toString();
    prepare();
    ShowModal(w);
    WindowResult r;
    r.cancelledForm = w.CancelledForm;
    // Any report left by the slip or barcode printing is released once the window has closed.
    mdlMain.gReport.reset();
    return r;
}

}  // namespace rv
