/*
 * Runs a pharmacy cash sale to a walk-in "CASH" customer on top of ChargeWindow, optionally filled
 * from a transcription named by PatientID. findItem caches products in items_ by code. rows_ holds
 * per-line discount state at grid row minus one; state() grows it and gridReset empties it. Every
 * option, rate, line or cash change ends in repriceAll, which prices each line afresh from those
 * two stores and refreshes total, discount and change. Print runs checkLines, then validateExtra
 * for rate, classes and cash, then preparePosting and arrangePosting to shape the stock-card
 * lines; printSlip then prints the receipt.
 */
#include "cash/frmEntryCash.h"
#include "ui_frmEntryCash.h"
#include "charging/Counters.h"
#include "charging/PriceContext.h"
#include "common/Helpers.h"
#include "common/clsDrugInfo.h"
#include "common/mdlMain.h"
#include "components/libPatient.h"
#include "entrykit/ChargeHeader.h"
#include "entrykit/ItemEntry.h"
#include "entrykit/SlipPrinter.h"
#include "platform/FlexGrid.h"
#include "platform/Geometry.h"
#include "platform/GridEditor.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/report/ReportObject.h"
#include "printing/ReportSetup.h"
#include "session/frmShift.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

namespace rv {

namespace {

const QString kMoney = QStringLiteral("##,###,##0.00");
const QString kCell = QStringLiteral("#########0.00");
const QString kCustomer = QStringLiteral("CASH");
// Asked whenever an option would set aside a typed Other Discount rate; any answer but Yes keeps
// the rate.
const QString kIgnoreRate = QStringLiteral("You have entered the discount rate. Are you sure to ignore?");

// A number as its signed text: a blank before a positive one (20 gives " 20", 12.5 gives " 12.5").
QString signedForm(double v) { return v >= 0 ? u' ' + vb::plain(v) : vb::plain(v); }

// Fixes the grid's columns and editors and the columns ChargeWindow reads for code, description,
// quantity, amount and stock. It also sets how lines post: stock-card entries with room "OP",
// in-out "O" and clinic "*", drawn from the cash-slip series, for users holding the manual-posting
// right.
ChargeWindowDescription cashDescription() {
    ChargeWindowDescription s;
    s.objectName = QStringLiteral("frmEntryCash");
    s.document = QStringLiteral("The sale");
    s.title = QStringLiteral("Pharmacy Cash Sales");
    s.party = ChargeParty::Kind::CashCustomer;
    // The code column gets a button beside its editor and the quantity a spinner.
    s.columns = entryColumns(QStringLiteral("<# |<Code |<Product Description |>Unit Price |>Quantity |>Stock |>Amount |<Remarks "
                                            "|<OldUnitPrice |<OldAmount |<IP Price  | | | | | | | |<Dosage |<Remarks |<Mark"),
                             frmEntryCash::kCols,
                             {{frmEntryCash::colCode, GridEditor::Companion::Button}, {frmEntryCash::colQty, GridEditor::Companion::Spinner}},
                             frmEntryCash::colQty);
    // A typed code stops at 10 characters and a quantity at 5.
    s.columns[frmEntryCash::colCode].maxLength = 10;
    s.columns[frmEntryCash::colQty].maxLength = 5;
    s.col.code = frmEntryCash::colCode;
    s.col.desc = frmEntryCash::colDesc;
    s.col.qty = frmEntryCash::colQty;
    s.col.amount = frmEntryCash::colAmount;
    s.col.stock = frmEntryCash::colStock;
    s.col.dosage = -1;  // the transcription's dosage and remarks are shown, never typed
    s.col.remarks = -1;
    // Prices come from the cash-sale rules (repriceAll), never from the charge rules.
    s.stockCard.room = QStringLiteral("OP");
    s.stockCard.inOut = QStringLiteral("O");
    s.stockCard.clinicId = QStringLiteral("*");
    s.stockCard.postOrReturn = 1;
    s.stockCard.remarkOnCard = false;
    s.posting.series = PostingPolicy::Series::CashSlip;
    s.posting.right = UserRights::ManualPosting;
    // Each line posts only its stock-card step here; preparePosting adds the transcription step.
    s.posting.lineSteps = {PostingPolicy::Step::StockCard};
    s.gridCaption = QStringLiteral("&2. List of Drugs ");
    return s;
}

}  // namespace

frmEntryCash::frmEntryCash(QWidget* parent) : ChargeWindow(cashDescription(), parent), ui(std::make_unique<Ui::frmEntryCashFrames>()) {
    // The header frames are built inside a plain widget placed in ChargeWindow's header slot.
    auto* frames = new QWidget(headerSlot());
    ui->setupUi(frames);
    headerLayout()->addWidget(frames);
    // The cash entry, remarks and discounts sit under the list of drugs.
    body()->insertWidget(2, ui->lowerFrames);
    grid()->setObjectName(QStringLiteral("flexMSEntry"));
    cmdPrintSave_->setText(QStringLiteral("&Print"));
    cmdClose_->setText(QStringLiteral("&E&xit"));
    // A cash sale is always paid and receipted: no save without the receipt, no posted list, no row clearing.
    cmdSave_->hide();
    cmdPosted_->hide();
    cmdClearRow_->hide();
    // Wired after every widget exists, since the connections name ui controls and the grid.
    connectControls();
}

frmEntryCash::~frmEntryCash() = default;

void frmEntryCash::connectControls() {
    // Wraps a member function into a slot that runs it through guardEvent under the window's name
    // and the given handler name.
    auto guarded = [this](const char* name, auto handler) {
        return [this, name, handler] { guardEvent(objectName(), QString::fromLatin1(name), [&] { (this->*handler)(); }); };
    };
    connect(ui->chkAtCost, &QCheckBox::toggled, this, guarded("chkAtCost_Click", &frmEntryCash::chkAtCost_Click));
    connect(ui->chkSenior, &QCheckBox::toggled, this, guarded("chkSenior_Click", &frmEntryCash::chkSenior_Click));
    connect(ui->chkEmployee, &QCheckBox::toggled, this, guarded("chkEmployee_Click", &frmEntryCash::chkEmployee_Click));
    connect(ui->chkTypeA, &QCheckBox::toggled, this, guarded("chkTypeA_Click", &frmEntryCash::chkTypeA_Click));
    connect(ui->chkTypeB, &QCheckBox::toggled, this, guarded("chkTypeB_Click", &frmEntryCash::chkTypeB_Click));
    // Both apply buttons run the same pass; ComputeAllDiscounts reads whichever of type A or B is
    // ticked.
    connect(ui->cmdApplyA, &QPushButton::clicked, this, guarded("cmdApplyA_Click", &frmEntryCash::ComputeAllDiscounts));
    connect(ui->cmdApplyB, &QPushButton::clicked, this, guarded("cmdApplyB_Click", &frmEntryCash::ComputeAllDiscounts));
    connect(ui->cmdDiscount, &QPushButton::clicked, this, guarded("cmdDiscount_Click", &frmEntryCash::cmdDiscount_Click));
    connect(ui->udOtherDiscUp, &QToolButton::clicked, this, guarded("udOtherDisc_UpClick", &frmEntryCash::udOtherDisc_UpClick));
    connect(ui->udOtherDiscDown, &QToolButton::clicked, this, guarded("udOtherDisc_DownClick", &frmEntryCash::udOtherDisc_DownClick));
    connect(ui->txtCash, &QLineEdit::returnPressed, this, guarded("txtCash_KeyPress", &frmEntryCash::txtCash_KeyPress));
    // The % button's state depends on the typed rate, so it is recomputed on each change.
    connect(ui->txtOtherDesc, &QLineEdit::textChanged, this, [this] { showDiscountButton(); });
    // Leaving the rate box validates it, then shows an accepted rate with a " %" suffix, so "5"
    // becomes "5 %". A refused text was already cleared by the check, so the reprice that follows
    // runs without a typed rate in either case.
    connect(ui->txtOtherDesc, &QLineEdit::editingFinished, this, [this] {
        guardEvent(objectName(), QStringLiteral("txtOtherDesc_LostFocus"), [&] {
            if (txtOtherDesc_Validate()) {
                const QString t = ui->txtOtherDesc->text().trimmed().remove(u'%').trimmed();
                if (!t.isEmpty()) ui->txtOtherDesc->setText(t + QStringLiteral(" %"));
            }
            repriceAll();
        });
    });
    // The model's row index counts from 0, while the grid's lines are numbered from 1.
    connect(grid(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        guardEvent(objectName(), QStringLiteral("flexMSEntry_DblClick"), [&] { flexMSEntry_DblClick(i.row() + 1, i.column()); });
    });
    connect(&entry(), &EntryGrid::currentLineChanged, this, [this] { showDiscountButton(); });
    // eventFilter handles focus on both boxes and filters the keys typed into the rate box.
    ui->txtCash->installEventFilter(this);
    ui->txtOtherDesc->installEventFilter(this);
}

// ---- Loading.

void frmEntryCash::loadWindow() {
    // Cleared on each load; afterSave sets it once a sale posts.
    EntrySaved = false;
    rates_ = cash::ReadCashSaleRates();
    const double senior = rates_.senior.value.toDouble();
    // With a senior rate of 20 the box reads "&Senior Disc. ( 20%)", the blank coming from
    // signedForm; a rate of 0 or less leaves the option disabled and labelled "Not available".
    ui->chkSenior->setText(senior > 0 ? QStringLiteral("&Senior Disc. (") + signedForm(senior) + QStringLiteral("%)")
                                      : QStringLiteral("Not available"));
    ui->chkSenior->setEnabled(senior > 0);
    // Other Discount is offered only when the employee rate read is above zero.
    const bool employee = rates_.employee.value > Currency();
    ui->chkEmployee->setText(employee ? QStringLiteral("&Other Discount") : QStringLiteral("Not available"));
    ui->chkEmployee->setEnabled(employee);
    ui->txtOtherDesc->setEnabled(false);
    ui->udOtherDisc->setEnabled(false);
    ui->cmdDiscount->setEnabled(false);
    ui->lblDiscountTitle->hide();
    ui->lblDiscount->hide();
    // The walk-in customer's id and hospital number are both the fixed "CASH".
    party_.idNum = kCustomer;
    party_.hospitalNumber = kCustomer;
    setGrid();
    partyChanged();  // a walk-in customer needs no look-up: the grid takes items at once
    showSlipNumber();
    setPatInfo(0, kCustomer);
    // A transcription is loaded only when PatientID is not blank.
    if (!PatientID.trimmed().isEmpty()) loadTranscription();
    // Type A and B stay disabled until their checkbox is ticked.
    ui->TypeA->setEnabled(false);
    ui->TypeB->setEnabled(false);
    ui->cmdApplyA->setEnabled(false);
    ui->cmdApplyB->setEnabled(false);
    fillDiscountRates(*ui->cmbA, *ui->cmbB1, *ui->cmbB2);
    static const char* const shifts[] = {" (First Shift)", " (Second Shift)", " (Third Shift)"};
    const int shift = frmShift::Shift();
    // Shift 2 adds " (Second Shift)"; a shift outside 1 to 3 adds nothing.
    setWindowTitle(QStringLiteral("Pharmacy Cash Sales") + (shift >= 1 && shift <= 3 ? QString::fromLatin1(shifts[shift - 1]) : QString()));
}

// Called on load and by clearHeader after each sale, so the label follows the series; the text
// gets a leading blank.
void frmEntryCash::showSlipNumber() { ui->lblCSSlip->setText(u' ' + counters::PeekCashSlipNumber()); }

void frmEntryCash::loadTranscription() {
    // Kept so the posting marks these request lines sold and afterSave closes the window.
    transcriptionId_ = PatientID.trimmed();
    if (mdlMain.gPatient && mdlMain.gPatient->LoadInfo(transcriptionId_)) {
        setPatInfo(0, mdlMain.gPatient->PatientName.trimmed());
        setPatInfo(2, mdlMain.gPatient->Doctor.trimmed());
        const db::Recordset rs = cash::TranscriptionLines(transcriptionId_, RoomID);
        // Only a transcription with lines takes over the grid. Its line count becomes exactly the
        // number of lines, and gridReset sizes rows_ to match before the loop below writes into
        // it.
        if (rs.RecordCount() > 0) {
            // The grid holds the transcription's lines, no more.
            transcription_ = true;
            entry().setLineCount(rs.RecordCount());
            gridReset();
            fitNumberColumn();
            partyChanged();
        }
        for (int i = 0; i < rs.RecordCount(); ++i) {
            ChargeLine& l = entry().line(i + 1);
            // The line waits for its product: the generic asked for, its quantity, dosage and remarks.
            l.requestedItemId = rs.at(i, QStringLiteral("Generic Code")).toString();
            l.description = rs.at(i, QStringLiteral("Generic Name")).toString();
            l.quantity = rs.at(i, QStringLiteral("Quantity")).toDouble();
            l.quantityText = vb::plain(l.quantity);
            l.remark = rs.at(i, QStringLiteral("Remarks")).toString();
            l.requestNumber = rs.at(i, QStringLiteral("RequestNum")).toString();
            l.generic = true;
            // The dosage has no ChargeLine field, so it lives in the row state that renderLine
            // reads.
            rows_[static_cast<size_t>(i)].dosage = rs.at(i, QStringLiteral("Dosage")).toString();
            entry().redraw(i + 1);
        }
    }
    // Runs even when the patient did not load; prescription orders, when there are any, replace
    // the remarks text.
    if (const std::optional<QString> orders = cash::PrescriptionOrders(transcriptionId_)) ui->txtRemarks->setPlainText(*orders);
}

void frmEntryCash::gridReset() {
    // Every row state goes back to its default, dropping marks and applied type discounts.
    rows_.assign(static_cast<size_t>(entry().lineCount()), RowState());
    FlexGrid& g = *grid();
    // Widths from a sixteenth of the grid's width; the hidden columns hold the prices and marks.
    const int w16 = static_cast<int>(std::lround(gridLayoutTwips() / 16.0));
    // All columns start at 0 width, so any column not set below stays hidden.
    for (int c = 0; c < kCols; ++c) g.setColWidth(c, 0);
    g.setColWidth(colNo, 400);
    g.setColWidth(colCode, w16 + 400);
    g.setColWidth(colDesc, 5 * w16 + 200);
    for (int c = colUnit; c <= colAmount; ++c) g.setColWidth(c, 2 * w16);
    g.setColWidth(colDosage, 2 * w16);
    g.setColWidth(colRemarks, 5 * (w16 + 400) + 200);
    for (int c = 22; c < kCols; ++c) g.setColWidth(c, 960);
    ui->lblTotal->clear();
    ui->lblDiscount->clear();
    ui->lblChange->clear();
}

// ---- The lines.

int frmEntryCash::rowOfLine(const ChargeLine& l) const { return static_cast<int>(&l - entry().lines().data()) + 1; }

// Grows rows_ when the grid has gained lines since the last reset; row must be from 1 to the line
// count, or at() throws.
frmEntryCash::RowState& frmEntryCash::state(int row) {
    if (rows_.size() < static_cast<size_t>(entry().lineCount())) rows_.resize(static_cast<size_t>(entry().lineCount()));
    return rows_.at(static_cast<size_t>(row - 1));
}

// Never grows rows_; a row without state gives null, which callers treat as carrying no marks.
const frmEntryCash::RowState* frmEntryCash::stateOf(int row) const {
    if (row < 1 || static_cast<size_t>(row) > rows_.size()) return nullptr;
    return &rows_[static_cast<size_t>(row - 1)];
}

QStringList frmEntryCash::renderLine(const ChargeLine& l) const {
    // Cells start at column 1, since column 0 holds the row label set by setRowLabel; at() maps a
    // column to its cell.
    QStringList c(kCols - 1, QString());
    auto at = [&c](int col) -> QString& { return c[col - 1]; };
    // rowOfLine takes the line's place in entry().lines(), so l must be an element of that vector,
    // never a copy.
    const int row = rowOfLine(l);
    const RowState* s = stateOf(row);
    if (s) at(colDosage) = s->dosage;
    at(colRemarks) = l.remark;
    at(colRequestNum) = l.requestNumber;
    if (l.isBlank()) {
        // A transcription line before its product is picked shows what was asked for, marked "*".
        if (!l.requestNumber.isEmpty()) {
            at(colCode) = l.requestedItemId;
            at(colDesc) = l.description;
            at(colQty) = l.quantityText;
            at(colMark) = l.generic ? QStringLiteral("*") : QString();
        }
        return c;
    }
    const Product p = items_.value(l.itemId);
    // Zero or negative money shows as a blank cell.
    auto shown = [](Currency v) { return v > Currency() ? vb::Format(v, kCell) : QString(); };
    at(colCode) = l.itemId;
    at(colDesc) = l.description;
    at(colUnit) = shown(l.unitPrice);
    at(colQty) = l.quantityText;
    at(colStock) = vb::plain(l.stockOnHand);
    // A line its discount took in full is priced at 0.00, not waiting for a price.
    at(colAmount) = l.discounted ? vb::Format(l.amount, kCell) : shown(l.amount);
    at(colPriceIn) = p.prices.priceIn.toString();
    at(colPriceOut) = p.prices.priceOut.toString();
    at(colUnitCost) = p.prices.unitCost.toString();
    // The "*" marks an item whose prices allow the discount.
    at(colSeniorMark) = p.prices.discountable ? QStringLiteral("*") : QString();
    at(colClass) = p.classId;
    if (s) {
        // Marked when the line is chosen for the typed rate or carries a type A/B discount.
        at(colDiscountMark) = s->selected || s->typeApplied ? QStringLiteral("*") : QString();
        at(colPreDiscount) = s->preDiscount;
        at(colDiscountAmount) = s->typeApplied ? vb::Format(s->typeDiscount, QStringLiteral("########0.00")) : QString();
    }
    // Gross stays blank until a quantity is typed.
    at(colGross) = l.quantityText.isEmpty() ? QString() : vb::Format(l.gross, kCell);
    return c;
}

void frmEntryCash::setRowLabel(int row) {
    const RowState* s = stateOf(row);
    const bool marked = s && (s->seniorApplied || s->selected);
    // Row 3 reads " 3*" when it took the senior discount or is marked for the typed rate, and " 3"
    // otherwise.
    grid()->setTextMatrix(row, colNo, u' ' + QString::number(row) + (marked ? QStringLiteral("*") : QString()));
}

// A product is looked up at the main pharmacy ("20"). A drug (class A, B or C) leaves from there; any
// other item leaves from the workstation's location, whose stock its quantity is checked against.
bool frmEntryCash::findItem(const QString& code, ChargeLine& l) {
    clsDrugInfo d;
    // Looked up at kPriceListLocation; an unknown code returns false with the line untouched.
    if (!d.Search(code.trimmed(), kPriceListLocation)) return false;
    const QString name = d.DrugName.trimmed() + u' ' + d.Description.trimmed();
    Product p;
    p.name = name;
    p.inactive = !d.Active;
    // An inactive product is still cached, flagged inactive, so enterItem can tell it apart from
    // an unknown code and skip its own message.
    if (!d.Active) {
        MsgBox(name + QStringLiteral(" was set to inactive."), vbInformation, QStringLiteral("MESSAGE"));
        items_.insert(code.trimmed(), p);
        return false;
    }
    l.itemId = code.trimmed();
    l.description = name.trimmed();
    const bool drug = cash::isDrugClass(d.Classification);
    // A drug line takes stock from kPriceListLocation, any other line from the workstation's
    // location.
    l.locationId = drug ? kPriceListLocation : mdlMain.gLocationID;
    l.stockOnHand = d.StockOnHand;
    // Outside the price-list location the stock is read again there, and counts as 0 when the item
    // is not stocked at it.
    if (l.locationId.trimmed() != kPriceListLocation) {
        clsDrugInfo here;
        l.stockOnHand = here.Search(l.itemId, l.locationId) ? here.StockOnHand : 0;
    }
    p.prices.priceIn = Currency::fromDouble(d.SellingPriceIn);
    p.prices.priceOut = Currency::fromDouble(d.SellingPriceOut);
    p.prices.unitCost = Currency::fromDouble(d.UnitCost);
    p.prices.discountable = d.Discounted;
    p.drug = drug;
    p.classId = d.Classification.trimmed();
    items_.insert(l.itemId, p);
    // The quantity's checks read the regular price until the line is priced.
    l.unitPrice = p.prices.priceOut;
    return true;
}

// A transcription line takes its product only through its own picker, which lists the generic's
// products; a code typed on a line that has its product, or whose picker was cancelled, is not found.
bool frmEntryCash::enterItem(int row) {
    // Outside a transcription, codes are entered the way ChargeWindow enters them.
    if (!transcription_) return ChargeWindow::enterItem(row);
    GridEditor& ed = entry().editor();
    ChargeLine& l = entry().line(row);
    bool picked = false;
    if (l.generic) {
        // The picker opens on the requested generic, starting from the editor's text; an empty
        // result leaves the line unpicked.
        const QString code = pickGenericItemCode(l.requestedItemId, ed.text()).trimmed();
        if (!code.isEmpty()) {
            ed.setText(code);
            picked = true;
        }
    }
    // A code already in the code column is refused before any look-up.
    if (!ed.text().trimmed().isEmpty() && IsValueInGridColumn(*grid(), colCode, ed.text(), 1)) {
        MsgBox(QStringLiteral("The same medicine was already requested"), vbExclamation);
        return false;
    }
    // The look-up works on a copy, so a refused code leaves the transcription line as it was.
    ChargeLine found = l;
    // The cached entry is dropped so an earlier inactive flag is not read for this look-up;
    // findItem caches the product again.
    items_.remove(ed.text().trimmed());
    const bool known = picked && findItem(ed.text(), found);
    if (!known) {
        // For an inactive product findItem has already shown its message, so the editor is just
        // emptied.
        if (items_.value(ed.text().trimmed()).inactive) {
            ed.setText(QString());
        } else {
            MsgBox(QStringLiteral("Drug code not found."), vbInformation);
        }
        return false;
    }
    // No longer generic, the line now passes CanSaveRow; the copy keeps the transcription's
    // quantity, remark and request number.
    found.generic = false;
    l = found;
    // The transcribed quantity passes the checks a typed one passes; refused, the line waits for one typed.
    if (!commitQuantity(row, l.quantityText)) {
        l.quantityText.clear();
        l.quantity = 0;
        entry().redraw(row);
    }
    showTotals(TotalsStep::Item);
    return true;
}

// ---- Pricing.

// A text that is no rate discounts nothing; leaving the box refuses it in words.
cash::Rate frmEntryCash::typedRate() const { return cash::Rate::fromTyped(ui->txtOtherDesc->text()).value_or(cash::Rate{}); }

// Holds the type A flag and the three rates, each read from its combo's shown text.
cash::TypeDiscount frmEntryCash::typeDiscount() const {
    cash::TypeDiscount t;
    t.typeA = ui->chkTypeA->isChecked();
    t.a = cash::Rate::fromText(ui->cmbA->currentText());
    t.b1 = cash::Rate::fromText(ui->cmbB1->currentText());
    t.b2 = cash::Rate::fromText(ui->cmbB2->currentText());
    return t;
}

bool frmEntryCash::typeChosen() const { return ui->chkTypeA->isChecked() || ui->chkTypeB->isChecked(); }

// Every line is priced again from its item's prices whenever a line, an option or a rate changes, so an
// option taken back leaves no discount behind and discounts never stack. An applied type A/B discount
// takes the place of the senior or typed discount on its line.
void frmEntryCash::repriceAll() {
    const cash::Rate typed = typedRate();
    // The typed rate counts only when Other Discount is ticked and the rate is acceptable and not
    // zero.
    const bool other = ui->chkEmployee->isChecked() && typed.acceptable() && !typed.isZero();
    Currency typeTotal;
    for (int r = 1; r <= entry().lineCount(); ++r) {
        ChargeLine& l = entry().line(r);
        RowState& s = state(r);
        // The flags are rebuilt on each pass, so a blank or posted line ends with neither set.
        s.seniorApplied = s.otherApplied = false;
        if (l.isBlank() || l.posted) {
            setRowLabel(r);
            continue;
        }
        // operator[] adds an empty Product for a code not yet cached.
        Product& p = items_[l.itemId];
        // The pricing reads the quantity and the typed-rate mark from the product's price record,
        // so both are set first.
        p.prices.quantity = l.quantity;
        p.prices.selected = s.selected;
        cash::CashSaleOptions o;
        o.atCost = ui->chkAtCost->isChecked();
        o.seniorRate = rates_.senior;
        o.typedRate = typed;
        cash::CashSalePrice price;
        // The typed rate wins over the senior rate on a line marked for it.
        if (other && s.selected) {
            o.employee = true;
            price = cash::priceCashSaleLine(p.prices, o, true);
        } else {
            o.senior = ui->chkSenior->isChecked();
            price = cash::priceCashSaleLine(p.prices, o, false);
        }
        // A discount from the second branch counts as senior and one from the first as the typed
        // rate; arrangePosting writes these flags to the stock card.
        s.seniorApplied = price.discounted && !(other && s.selected);
        s.otherApplied = price.discounted && other && s.selected;
        cash::CashSaleOptions plain;
        plain.atCost = o.atCost;
        // The regular price keeps only the at-cost choice and no discount; it becomes the line's
        // gross.
        const cash::CashSalePrice regular = cash::priceCashSaleLine(p.prices, plain, false);
        l.unitPrice = price.unit;
        l.gross = regular.amount;
        l.amount = price.amount;
        s.typeDiscount = Currency();
        // An applied type discount is taken from the gross, replacing the amount the senior or
        // typed rate gave; its size adds to the total shown in the discount label.
        if (s.typeApplied && l.gross > Currency()) {
            const cash::TypeDiscounted t = cash::applyTypeDiscount(l.gross, s.type);
            s.typeDiscount = t.discount;
            l.amount = t.net;
            typeTotal += t.discount;
        }
        // With a gross of 100.00 and an amount of 80.00, the discount is 20.00 and the line counts
        // as discounted.
        l.discount = l.gross - l.amount;
        l.discounted = !l.discount.isZero();
        // A zero amount with no discount means the line is still waiting for its price, so the
        // text stays blank; a discount that takes the whole amount shows 0.00.
        l.amountText = l.amount.isZero() && !l.discounted ? QString() : vb::Format(l.amount, kCell);
        l.unitText = vb::Format(l.unitPrice, kCell);
        entry().redraw(r);
        setRowLabel(r);
    }
    ui->lblTotal->setText(vb::Format(total(), kMoney));
    // The discount labels show the type A/B discounts.
    ui->lblDiscountTitle->setVisible(typeTotal > Currency());
    ui->lblDiscount->setVisible(typeTotal > Currency());
    ui->lblDiscount->setText(typeTotal > Currency() ? vb::Format(typeTotal, kMoney) : QString());
    // The change follows the new total.
    ComputeChange();
}

// Sums the amounts of lines that are neither blank nor posted.
Currency frmEntryCash::total() const {
    Currency sum;
    for (int r = 1; r <= entry().lineCount(); ++r) {
        const ChargeLine& l = entry().line(r);
        if (!l.isBlank() && !l.posted) sum += l.amount;
    }
    return sum;
}

// Whatever the step, every line is priced again.
void frmEntryCash::showTotals(TotalsStep) { repriceAll(); }

// ---- The discount options.

void frmEntryCash::chkAtCost_Click() {
    // Selling at cost sets aside a typed rate, so it asks first; a refusal unticks the box and
    // returns focus to the rate.
    if (ui->chkAtCost->isChecked()) {
        if (typedRate().value > Currency() && MsgBox(kIgnoreRate, vbQuestion + vbYesNo, QStringLiteral("MESSAGE")) != vbYes) {
            ui->chkAtCost->setChecked(false);
            if (ui->txtOtherDesc->isEnabled()) ui->txtOtherDesc->setFocus();
            return;
        }
        // At cost rules out the other discounts: their controls are disabled and the typed rate
        // cleared.
        ui->Frame2->setEnabled(false);
        ui->chkEmployee->setEnabled(false);
        ui->chkSenior->setEnabled(false);
        ui->txtOtherDesc->clear();
    } else {
        ui->Frame2->setEnabled(true);
        // Once unticked, each discount is offered again only if its rate is above zero.
        ui->chkEmployee->setEnabled(rates_.employee.value > Currency());
        ui->chkSenior->setEnabled(rates_.senior.value > Currency());
    }
    repriceAll();
}

void frmEntryCash::chkSenior_Click() {
    if (ui->chkSenior->isChecked()) {
        // Same question as at cost. On Yes, senior and Other Discount exclude each other and the
        // typed rate is cleared.
        if (typedRate().value > Currency() && MsgBox(kIgnoreRate, vbQuestion + vbYesNo, QStringLiteral("MESSAGE")) != vbYes) {
            ui->chkSenior->setChecked(false);
            if (ui->txtOtherDesc->isEnabled()) ui->txtOtherDesc->setFocus();
        } else {
            ui->chkEmployee->setChecked(false);
            ui->chkEmployee->setEnabled(false);
            ui->lblDiscountTitle->show();
            ui->lblDiscount->show();
            ui->txtOtherDesc->clear();
        }
    } else {
        ui->chkEmployee->setEnabled(rates_.employee.value > Currency());
        ui->lblDiscountTitle->hide();
        ui->lblDiscount->hide();
    }
    repriceAll();
}

void frmEntryCash::chkEmployee_Click() {
    if (ui->chkEmployee->isChecked()) {
        // Other Discount excludes at cost and senior and opens the rate box and spinner.
        ui->chkAtCost->setEnabled(false);
        ui->chkSenior->setEnabled(false);
        ui->txtOtherDesc->setEnabled(true);
        ui->udOtherDisc->setEnabled(true);
        showDiscountButton();
        ui->lblDiscountTitle->show();
        ui->lblDiscount->show();
        ui->txtOtherDesc->setFocus();
    } else if (typedRate().value > Currency() && MsgBox(kIgnoreRate, vbQuestion + vbYesNo, QStringLiteral("MESSAGE")) != vbYes) {
        ui->chkEmployee->setChecked(true);
        if (ui->txtOtherDesc->isEnabled()) ui->txtOtherDesc->setFocus();
    } else {
        ui->chkAtCost->setEnabled(true);
        ui->chkSenior->setEnabled(rates_.senior.value > Currency());
        ui->txtOtherDesc->setEnabled(false);
        ui->udOtherDisc->setEnabled(false);
        ui->cmdDiscount->setEnabled(false);
        ui->cmdDiscount->setText(QStringLiteral("%"));
        ui->lblDiscountTitle->hide();
        ui->lblDiscount->hide();
        ui->txtOtherDesc->clear();
        // The lines marked for the typed rate lose their mark.
        for (RowState& s : rows_) s.selected = false;
    }
    repriceAll();
}

void frmEntryCash::showDiscountButton() {
    const int row = grid()->Row();
    // Usable on a non-blank current row with Other Discount ticked and a rate that rounds to at
    // least 1: 0.4 rounds to 0 and leaves it disabled, while 0.5 rounds to 1.
    const bool usable = row >= 1 && row <= entry().lineCount() && !BlankRow(row) && ui->chkEmployee->isChecked() &&
                        std::lround(typedRate().value.toDouble()) > 0;
    ui->cmdDiscount->setEnabled(usable);
    const RowState* s = stateOf(row);
    // The button reads "OK" on a row marked for the typed rate and "%" otherwise.
    ui->cmdDiscount->setText(usable && s && s->selected ? QStringLiteral("OK") : QStringLiteral("%"));
}

void frmEntryCash::cmdDiscount_Click() {
    const int row = grid()->Row();
    // Each click toggles the current row's mark; the reprice then applies or removes the typed
    // rate on that row.
    if (ui->cmdDiscount->isEnabled() && row >= 1 && row <= entry().lineCount()) {
        RowState& s = state(row);
        s.selected = !s.selected;
        ui->cmdDiscount->setText(s.selected ? QStringLiteral("OK") : QStringLiteral("%"));
    }
    repriceAll();
}

void frmEntryCash::flexMSEntry_DblClick(int row, int col) {
    // A double click on the code of a non-blank row toggles the same mark while Other Discount is
    // ticked.
    if (col == colCode && ui->chkEmployee->isChecked() && row >= 1 && row <= entry().lineCount() && !BlankRow(row)) {
        RowState& s = state(row);
        s.selected = !s.selected;
    }
    repriceAll();
    showDiscountButton();
}

bool frmEntryCash::txtOtherDesc_Validate() {
    const QString text = ui->txtOtherDesc->text().trimmed();
    // An empty box is no rate and passes.
    if (text.isEmpty()) return true;
    const std::optional<cash::Rate> rate = cash::Rate::fromTyped(text);
    if (rate && rate->acceptable()) {
        // The rate taken, at the four decimals the box keeps where it rounded what was typed.
        const QString typed = QString(text).remove(u'%').trimmed();
        // When the box's four-decimal form of the number differs from what was typed, the box is
        // rewritten with it.
        const QString shown = readTypedAmount(typed, 4).shown(typed, 4);
        if (shown != typed) ui->txtOtherDesc->setText(shown);
        return true;
    }
    // Refused text is cleared, so later pricing sees no rate.
    MsgBox(QStringLiteral("Sorry, the discount must be from 0% up to less than 100%."), vbExclamation, QStringLiteral("MESSAGE"));
    ui->txtOtherDesc->clear();
    return false;
}

// The spinner stops below 100: a rate of 100 would give the items away.
void frmEntryCash::udOtherDisc_UpClick() {
    const double rate = typedRate().value.toDouble();
    // A rate of 98.5 steps to 99.5; a rate of 99 would reach 100, so it is refused and left as it
    // was.
    if (rate + 1 >= 100) {
        MsgBox(QStringLiteral("Sorry, discount must not exceed 100%."), vbInformation, QStringLiteral("MESSAGE"));
        return;
    }
    ui->txtOtherDesc->setText(vb::plain(rate + 1) + QStringLiteral(" %"));
    repriceAll();
}

void frmEntryCash::udOtherDisc_DownClick() {
    // Stepping down from 1 or less gives 0 or below, and the box is emptied: 0.5 becomes blank.
    const double rate = typedRate().value.toDouble() - 1;
    ui->txtOtherDesc->setText(rate > 0 ? vb::plain(rate) + QStringLiteral(" %") : QString());
    repriceAll();
}

// ---- Type A and type B.

void frmEntryCash::chkTypeA_Click() {
    if (ui->chkTypeA->isChecked()) {
        // Type A and B exclude each other. When B was ticked, unticking it here emits toggled, and
        // its handler then removes B's discounts.
        ui->chkTypeB->setChecked(false);
        ui->TypeB->setEnabled(false);
        if (ui->cmbB1->count()) ui->cmbB1->setCurrentIndex(0);
        if (ui->cmbB2->count()) ui->cmbB2->setCurrentIndex(0);
        ui->TypeA->setEnabled(true);
        ui->cmdApplyA->setEnabled(true);
    } else {
        ui->TypeA->setEnabled(false);
        ui->cmdApplyA->setEnabled(false);
        // Once unticked, every applied type discount is taken off and the lines are repriced.
        RemoveDiscounts();
        if (ui->cmbA->count()) ui->cmbA->setCurrentIndex(0);
    }
}

void frmEntryCash::chkTypeB_Click() {
    if (ui->chkTypeB->isChecked()) {
        ui->TypeB->setEnabled(true);
        ui->chkTypeA->setChecked(false);
        ui->TypeA->setEnabled(false);
        if (ui->cmbA->count()) ui->cmbA->setCurrentIndex(0);
        ui->cmdApplyB->setEnabled(true);
    } else {
        ui->TypeB->setEnabled(false);
        ui->cmdApplyB->setEnabled(false);
        if (ui->cmbB1->count()) ui->cmbB1->setCurrentIndex(0);
        if (ui->cmbB2->count()) ui->cmbB2->setCurrentIndex(0);
        RemoveDiscounts();
    }
}

// Taken from each line's undiscounted amount, so applying again replaces the earlier discount.
void frmEntryCash::ComputeAllDiscounts() {
    // Nothing happens unless type A or B is ticked.
    if (!typeChosen()) return;
    const cash::TypeDiscount t = typeDiscount();
    for (int r = 1; r <= entry().lineCount(); ++r) {
        const ChargeLine& l = entry().line(r);
        // Lines with no gross have nothing to discount and take no type.
        if (l.isBlank() || l.posted || l.gross <= Currency()) continue;
        RowState& s = state(r);
        // The amount text before the discount is kept for the hidden pre-discount column.
        s.preDiscount = l.amountText;
        s.typeApplied = true;
        // Every priced line takes the same chosen type and rates.
        s.type = t;
    }
    repriceAll();
}

void frmEntryCash::RemoveDiscounts() {
    // Only lines with a type discount change; the reprice then restores their senior or typed
    // amount.
    for (RowState& s : rows_) {
        if (!s.typeApplied) continue;
        s.typeApplied = false;
        s.preDiscount.clear();
    }
    repriceAll();
}

// ---- The tendered cash.

// Only an amount from 0 up is cash ("1,500", "75.495"); commas elsewhere, another script's digits, an
// exponent, "nan" or more than money holds are none. The box keeps it at the two decimals it shows, so the
// change and the receipt read what the box shows.
bool frmEntryCash::readCash(Currency& cash) const {
    const TypedAmount typed = readTypedAmount(ui->txtCash->text(), 2);
    // A negative or unreadable text gives false and leaves cash unset.
    if (!typed.okNotNegative()) return false;
    cash = typed.value;
    return true;
}

// A typed 0 is an amount like any other: a sale its discount paid in full takes 0.00.
void frmEntryCash::txtCash_GotFocus() {
    Currency cash;
    // A readable amount is shown plain for editing, aligned left while typing.
    if (readCash(cash)) ui->txtCash->setText(cash.toString());
    ui->txtCash->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // After the click that gave the focus has placed the cursor.
    QTimer::singleShot(0, ui->txtCash, [box = ui->txtCash] { box->selectAll(); });
}

void frmEntryCash::txtCash_LostFocus() {
    // On leaving the box, a readable amount is shown as money, so 1500 becomes "1,500.00";
    // anything else empties the box.
    Currency cash;
    if (readCash(cash)) ui->txtCash->setText(vb::Format(cash, kMoney));
    else ui->txtCash->clear();
    ui->txtCash->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void frmEntryCash::ComputeChange() {
    Currency cash;
    // An unreadable box counts as no cash.
    if (!readCash(cash)) cash = Currency();
    const cash::Change c = cash::changeFor(cash, total());
    // The change shows only when the cash covers the total; otherwise the label is blank.
    ui->lblChange->setText(c.covered ? vb::Format(c.change, QStringLiteral("##,###,###0.00")) : QString());
}

// Enter tells a text that is no amount as Print does; a refused cash leaves no change standing.
void frmEntryCash::txtCash_KeyPress() {
    Currency cash;
    const char* refusal = nullptr;
    // No readable cash, or cash below the total, is refused with the same messages validateExtra
    // gives.
    if (!readCash(cash)) refusal = "Please enter the cash tendered.";
    else if (!cash::changeFor(cash, total()).covered) refusal = "Amount is greater than tendered cash.";
    if (refusal) {
        ui->lblChange->clear();
        MsgBox(QString::fromLatin1(refusal), vbExclamation, QStringLiteral("MESSAGE"));
        ui->txtCash->setFocus();
        return;
    }
    ComputeChange();
    // Focus moves to Print when Print can be pressed.
    if (cmdPrintSave_->isEnabled()) cmdPrintSave_->setFocus();
}

bool frmEntryCash::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->txtCash) {
        // Focus in and out of the cash box switches it between its plain and money forms.
        if (event->type() == QEvent::FocusIn) guardEvent(objectName(), QStringLiteral("txtCash_GotFocus"), [&] { txtCash_GotFocus(); });
        if (event->type() == QEvent::FocusOut) guardEvent(objectName(), QStringLiteral("txtCash_LostFocus"), [&] { txtCash_LostFocus(); });
    } else if (watched == ui->txtOtherDesc) {
        if (event->type() == QEvent::FocusIn) {
            // The " %" suffix is stripped while the rate is edited; leaving the box adds it back.
            ui->txtOtherDesc->setText(ui->txtOtherDesc->text().trimmed().remove(u'%').trimmed());
            QTimer::singleShot(0, ui->txtOtherDesc, [box = ui->txtOtherDesc] { box->selectAll(); });
        } else if (event->type() == QEvent::KeyPress) {
            // Digits, the point and the editing keys; letters never reach the rate.
            const auto* k = static_cast<QKeyEvent*>(event);
            const QString t = k->text();
            // Any single printable character other than a digit or point is swallowed, the minus
            // sign included; keys without printable text, such as arrows and backspace, pass
            // through.
            if (t.size() == 1 && t[0].isPrint() && !t[0].isDigit() && t[0] != u'.') return true;
        }
    }
    return ChargeWindow::eventFilter(watched, event);
}

// ---- Print.

bool frmEntryCash::CanSaveRow(int row) const {
    // A row is saveable only with a product picked, not a generic still waiting, and a quantity
    // above zero.
    if (row < 1 || row > entry().lineCount() || BlankRow(row)) return false;
    const ChargeLine& l = entry().line(row);
    return !l.generic && !l.itemId.trimmed().isEmpty() && l.quantity > 0;
}

QString frmEntryCash::NoSaveRows() const {
    QStringList rows;
    for (int r = 1; r <= entry().lineCount(); ++r)
        if (!BlankRow(r) && !entry().line(r).posted && !CanSaveRow(r)) rows << u' ' + QString::number(r);
    return rows.join(QStringLiteral(", "));
}

// Print's own checks, before the cash and the posting: something to sell, every line complete, and a
// chosen type A/B discount applied.
bool frmEntryCash::checkLines() {
    bool any = false;
    // Something to sell means a non-blank row not yet posted.
    for (int r = 1; r <= entry().lineCount(); ++r) any = any || (!BlankRow(r) && !entry().line(r).posted);
    if (!any) {
        MsgBox(QStringLiteral("You have no entries yet."), vbExclamation, QStringLiteral("MESSAGE"));
        grid()->setFocus();
        return false;
    }
    const QString incomplete = NoSaveRows();
    if (!incomplete.isEmpty()) {
        MsgBox(QStringLiteral("You have incomplete entry in line # ") + incomplete, vbCritical, QStringLiteral("WARNING"));
        grid()->setFocus();
        return false;
    }
    // A ticked type A or B may not have been applied yet. Unless the user answers Yes, focus goes
    // to the matching Apply button and Print stops.
    if (typeChosen() &&
        MsgBox(QStringLiteral("Please make sure than the discount rate was applied to the entries.  You can do this by clicking the "
                              "APPLY button.  Do you wish to save your entries now?"),
               vbCritical + vbYesNo) != vbYes) {
        (ui->chkTypeA->isChecked() ? ui->cmdApplyA : ui->cmdApplyB)->setFocus();
        return false;
    }
    return true;
}

bool frmEntryCash::validateExtra() {
    // A refused typed rate stops the sale before anything else is checked.
    if (!txtOtherDesc_Validate()) return false;
    // Every line is posted in the drug or the other pass, which its item's class decides: a line whose
    // item has no class would be neither, so the sale waits until the item master gives it one.
    for (int r = 1; r <= entry().lineCount(); ++r) {
        const ChargeLine& l = entry().line(r);
        if (l.isBlank() || l.posted || !items_.value(l.itemId).classId.isEmpty()) continue;
        MsgBox(QStringLiteral("Item %1 (%2) has no classification. Please have it classified before the sale.")
                   .arg(l.itemId.trimmed(), l.description.trimmed()),
               vbExclamation, QStringLiteral("MESSAGE"));
        return false;
    }
    // Priced again so the total compared with the cash reflects the current options.
    repriceAll();
    Currency cash;
    if (!readCash(cash)) {
        MsgBox(QStringLiteral("Please enter the cash tendered."), vbExclamation, QStringLiteral("MESSAGE"));
        ui->txtCash->setFocus();
        return false;
    }
    const cash::Change c = cash::changeFor(cash, total());
    if (!c.covered) {
        MsgBox(QStringLiteral("Amount is greater than tendered cash."), vbExclamation, QStringLiteral("MESSAGE"));
        ui->txtCash->setFocus();
        return false;
    }
    // Cash and change are kept as money text for the receipt's fields.
    printCash_ = vb::Format(cash, kMoney);
    printChange_ = vb::Format(c.change, kMoney);
    return true;
}

void frmEntryCash::preparePosting(PostingPolicy& policy, PostingDocument& doc, int) {
    // The party is always "CASH"; the name is what the header shows, or "CASH" when the header is
    // blank.
    party_.idNum = kCustomer;
    party_.hospitalNumber = kCustomer;
    const QString shownName = patInfo(0).trimmed();
    party_.name = shownName.isEmpty() ? kCustomer : shownName;
    printName_ = party_.name;
    const bool senior = ui->chkSenior->isChecked();
    // Only one discount is named on the receipt: senior first, then Other Discount, type A and
    // type B; with none ticked the text is empty.
    printDiscount_ = senior                      ? ui->chkSenior->text().remove(u'&')
                     : ui->chkEmployee->isChecked() ? QStringLiteral("Other Discount (%1%)").arg(typedRate().value.toString())
                     : ui->chkTypeA->isChecked()    ? QStringLiteral("Type A (%1)").arg(ui->cmbA->currentText())
                     : ui->chkTypeB->isChecked() ? QStringLiteral("Type B (%1, %2)").arg(ui->cmbB1->currentText(), ui->cmbB2->currentText())
                                                    : QString();
    // The receipt names the senior discount only on a sale that took it.
    printRemarks_ = senior ? QStringLiteral("Senior Citizen Discount (") + signedForm(rates_.senior.value.toDouble()) + QStringLiteral("%)")
                           : QString();
    // One sequence number per receipt: drawn with the receipt's first line, in the save's transaction.
    struct Sequence {
        QString slip, number;
    };
    // Shared by pointer because prepareLine is copied into the policy, so the copies see one
    // running state across the save's lines.
    const auto current = std::make_shared<Sequence>();
    // The callback holds its own copy of the product cache.
    const QHash<QString, Product> items = items_;
    policy.prepareLine = [items, current](PostingLine& line) {
        // A new RefNum means a new receipt, so a new sequence is drawn according to whether the
        // line's item is a drug; later lines of that receipt reuse it.
        if (line.card.RefNum != current->slip) {
            current->slip = line.card.RefNum;
            current->number = counters::DrawCashLineSequence(items.value(line.card.ItemID).drug);
        }
        line.card.Sequence = current->number;
    };
    // A transcription line is marked sold with the sale, so it is never sold twice.
    const QString patient = transcriptionId_;
    // Each line now gets the custom step besides the stock-card step.
    policy.lineSteps = {PostingPolicy::Step::StockCard, PostingPolicy::Step::Custom};
    policy.custom = [patient](const PostingLine& line, const QString& number) {
        // Only transcription lines carrying a request number are marked, together with the receipt
        // number.
        if (!patient.isEmpty() && !line.card.RequestNumber.trimmed().isEmpty())
            cash::MarkTranscriptionSold(patient, line.card.RequestNumber, number);
    };
    const QString name = party_.name;
    // The log text names the customer and the receipt, as in "Cash sale to CASH | OR# : " followed
    // by the slip.
    doc.logText = [name](const QString& slip) { return QStringLiteral("Cash sale to ") + name + QStringLiteral(" | OR# : ") + slip; };
}

// Drug lines post first and the other lines start a receipt of their own.
void frmEntryCash::arrangePosting(PostingDocument& doc) {
    const QString doctor = patInfo(2).trimmed();
    const bool senior = ui->chkSenior->isChecked();
    // stable_partition puts drug lines first while keeping the order within each group.
    std::stable_partition(doc.lines.begin(), doc.lines.end(),
                          [this](const PostingLine& l) { return items_.value(l.card.ItemID).drug; });
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        PostingLine& line = doc.lines[i];
        StockCardEntry& c = line.card;
        const Product p = items_.value(c.ItemID);
        int row = 0;
        // The grid row is the first line carrying the card's item; a card with no matching line
        // keeps the default state and its own location and amounts.
        for (int r = 1; r <= entry().lineCount() && !row; ++r)
            if (entry().line(r).itemId == c.ItemID) row = r;
        const RowState s = row ? state(row) : RowState();
        // The requester is recorded as the posting user.
        c.RequestByID = c.UserID;
        c.CashName = party_.name;
        c.CashDoctor = doctor;
        c.ReportDate = mdlMain.gCashReportDate;
        // The senior flag goes only on drug lines the senior rate discounted.
        c.Senior = senior && p.drug && s.seniorApplied ? 1 : 0;
        // DispenserCode is 1 for a line the senior or typed rate discounted, and 0 otherwise.
        c.DispenserCode = s.seniorApplied || s.otherApplied ? 1 : 0;
        // Every line of a senior sale carries the senior rate; a typed rate only the lines it discounted.
        if (senior) c.CreditMemoNum = rates_.senior.value.toString();
        else if (s.otherApplied) c.CreditMemoNum = typedRate().value.toString();
        if (row) c.LocationID = entry().line(row).locationId;
        // AcctNum carries the type A/B discount amount, blank when none was applied.
        c.AcctNum = s.typeApplied ? vb::Format(s.typeDiscount, QStringLiteral("#########0.00")) : QString();
        if (row) {
            const ChargeLine& source = entry().line(row);
            c.Discount = source.discount;
            c.NetAmount = source.amount;
            c.DosageID = source.remark;  // the transcription's remarks
        }
        // With lines drug, drug, other, a new receipt starts at the third; a sale with no drug
        // lines starts none.
        line.newSlip = i > 0 && !p.drug && items_.value(doc.lines[i - 1].card.ItemID).drug;
    }
}

// The receipt reads the committed rows of this sale's receipt numbers.
void frmEntryCash::printSlip() {
    const std::vector<QString>& slips = lastSlips();
    // A save that posted no receipt prints nothing.
    if (slips.empty()) return;
    QStringList numbers;
    for (const QString& s : slips) numbers << s;
    // Two receipt numbers reach @REFNUM joined by ", ".
    const QVariantMap values{
        {QStringLiteral("@REFNUM"), numbers.join(QStringLiteral(", "))},
        {QStringLiteral("@STRUSERID"), QString()},  // the employee's receipts are the report menu's reading
        {QStringLiteral("REMARKS"), printRemarks_},
        {QStringLiteral("POSITION"), mdlMain.gPosition},
        {QStringLiteral("CUSTOMER"), printName_},
        {QStringLiteral("DISCOUNT"), printDiscount_},
        {QStringLiteral("CASH"), printCash_},
        {QStringLiteral("CHANGE"), printChange_},
    };
    const std::shared_ptr<ReportObject> report = OpenDocument(QStringLiteral("ORPrint.rpt"), values);
    SlipPrintPolicy policy;
    policy.reportFile = QStringLiteral("ORPrint.rpt");
    policy.road = SlipPrintPolicy::Road::CopiesOnly;
    policy.oneCopy = true;
    policy.pdfPrefix = QStringLiteral("ORPrint_");
    policy.documentKind = QStringLiteral("Cash sale");
    policy.reprintRoad = reprint::postedCash();
    // The print is filed under the first receipt number.
    SlipPrinter(policy).print(report, slips.front());
}

void frmEntryCash::clearHeader() {
    // Readies the window for the next walk-in: product cache, header, cash and options are all
    // reset.
    items_.clear();
    setPatInfo(0, kCustomer);
    setPatInfo(2, QString());
    ui->txtRemarks->clear();
    ui->txtCash->clear();
    ui->lblChange->clear();
    ui->lblTotal->clear();
    ui->lblDiscount->clear();
    party_.idNum = kCustomer;
    party_.hospitalNumber = kCustomer;
    ui->chkSenior->setChecked(false);
    ui->chkAtCost->setChecked(false);
    // The rate is cleared before Other Discount is unticked, so that handler finds no typed rate
    // and asks nothing; senior and at cost were unticked earlier, and unticking them never asks.
    ui->txtOtherDesc->clear();
    ui->chkEmployee->setChecked(false);
    ui->cmdDiscount->setEnabled(false);
    showSlipNumber();
}

void frmEntryCash::afterSave() {
    // Tells the caller a sale was saved.
    EntrySaved = true;
    partyChanged();
    // A transcription is sold once: the window closes with it.
    if (!transcriptionId_.isEmpty()) close();
}

}  // namespace rv
