#include "entry/frmUDEntry.h"
#include "ui_frmUDEntry.h"
#include "charging/DocumentPoster.h"
#include "charging/QuantityCheck.h"
#include "common/AccountPrices.h"
#include "common/Helpers.h"
#include "common/PatientChecks.h"
#include "common/Staging.h"
#include "common/mdlMain.h"
#include "components/PickList.h"
#include "components/libDosage.h"
#include "components/libDosageList.h"
#include "components/libDrug.h"
#include "components/libListDrugs.h"
#include "components/libPatient.h"
#include "entrykit/ChargeHeader.h"
#include "entrykit/ItemEntry.h"
#include "entrykit/RequestGrid.h"
#include "entrykit/SlipPrinter.h"
#include "entrykit/frmOverQty.h"
#include "entrykit/frmOverStock.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Geometry.h"
#include "platform/GridEditor.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/WindowRegistry.h"
#include "platform/db/Connection.h"
#include "printing/DocumentSetup.h"
#include "printing/PdfPrinting.h"
#include <QToolButton>
#include "printing/PrinterObject.h"
#include "printing/frmView.h"
#include "session/frmShift.h"
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

namespace rv {

namespace {

const QString kObject = QStringLiteral("frmUDEntry");
const QString kFormatLeft = QStringLiteral(
    "<# |<Code |<Product Description |<Dosage Frq. |<Qty. Requested |<Qty. Issued |<Stock |<Amount |<Remarks");
const QString kUnitDoseOnly = QStringLiteral("O");

enum EditorKind { kTextOnly = 0, kWithButton = 1, kWithSpinner = 2 };

// A number as plain text: no fixed decimals, no grouping.
using vb::plain;

// Money of a line: quantity x unit price, exactly.
QString lineAmount(double quantity, Currency unitPrice) {
    return vb::Format((unitPrice * quantity).toDouble(), QStringLiteral("######0.00"));
}

}  // namespace

const QString frmUDEntry::kBypassed = QStringLiteral("BYPASSED");
const QString frmUDEntry::kDiscontinued = QStringLiteral("DISCONTINUED");
const QString frmUDEntry::kLocked = QStringLiteral("XXX");
const QString frmUDEntry::kVoid = QStringLiteral("!!!");
const QString frmUDEntry::kIssued = QStringLiteral("--Issued--");
const QString frmUDEntry::kDiscontinuedRemark = QStringLiteral("--Discontinued--");

frmUDEntry::frmUDEntry(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmUDEntry>()) {
    ui->setupUi(this);
    ui->lbl_7->setBuddy(ui->flexMSEntry);
    auto on = [this](QAbstractButton* b, void (frmUDEntry::*handler)(), const char* name) {
        connect(b, &QAbstractButton::clicked, this,
                [this, handler, name] { guardEvent(kObject, QString::fromLatin1(name), [&] { (this->*handler)(); }); });
    };
    on(ui->cmdCancel, &frmUDEntry::cmdCancel_Click, "cmdCancel_Click");
    on(ui->cmdDiscontinue, &frmUDEntry::cmdDiscontinue_Click, "cmdDiscontinue_Click");
    on(ui->cmdDrugProfile, &frmUDEntry::cmdDrugProfile_Click, "cmdDrugProfile_Click");
    on(ui->cmdPosted, &frmUDEntry::cmdPosted_Click, "cmdPosted_Click");
    on(ui->cmdClose, &frmUDEntry::cmdClose_Click, "cmdClose_Click");
    on(ui->cmdSave, &frmUDEntry::cmdSave_Click, "cmdSave_Click");
    on(ui->cmdPrintSave, &frmUDEntry::cmdPrintSave_Click, "cmdPrintSave_Click");
    on(ui->cmdPrintBarcode, &frmUDEntry::cmdPrintBarcode_Click, "cmdPrintBarcode_Click");
    // The list modes reload on a click only, not when the load selects one.
    connect(ui->Option1, &QAbstractButton::clicked, this,
            [this] { guardEvent(kObject, QStringLiteral("Option1_Click"), [&] { Option1_Click(); }); });
    connect(ui->Option2, &QAbstractButton::clicked, this,
            [this] { guardEvent(kObject, QStringLiteral("Option2_Click"), [&] { Option2_Click(); }); });
    connect(ui->flexMSEntry, &FlexGrid::rowColChanged, this,
            [this] { guardEvent(kObject, QStringLiteral("flexMSEntry_EnterCell"), [&] { flexMSEntry_EnterCell(); }); });
    connect(ui->flexMSEntry, &QAbstractItemView::clicked, this,
            [this] { guardEvent(kObject, QStringLiteral("flexMSEntry_Click"), [&] { flexMSEntry_EnterCell(); }); });
    editor_ = std::make_unique<GridEditor>(ui->flexMSEntry);
    connect(editor_.get(), &GridEditor::commitRequested, this,
            [this] { guardEvent(kObject, QStringLiteral("txtEntry_DblClick"), [&] { txtEntry_DblClick(); }); });
    connect(editor_.get(), &GridEditor::navigate, this,
            [this](int key) { guardEvent(kObject, QStringLiteral("txtEntry_KeyDown"), [&] { txtEntry_Navigate(key); }); });
    connect(editor_.get(), &GridEditor::companionClicked, this,
            [this] { guardEvent(kObject, QStringLiteral("cmdEntry_Click"), [&] { cmdEntry_Click(); }); });
    connect(editor_.get(), &GridEditor::spinUp, this, [this] { UpDown_Change(true); });
    connect(editor_.get(), &GridEditor::spinDown, this, [this] { UpDown_Change(false); });
    // Scrolling drops the edit: a typed value is never written to another row's cell.
    ui->flexMSEntry->installEventFilter(this);
    connect(ui->flexMSEntry->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { editor_->close(); });
}

frmUDEntry::~frmUDEntry() = default;

FlexGrid* frmUDEntry::grid() const { return ui->flexMSEntry; }
FlexGrid* frmUDEntry::previous() const { return ui->flexMSHPrevious; }

QString frmUDEntry::patInfo(int index) const { return patInfoText(*this, index); }

void frmUDEntry::setPatInfo(int index, const QString& text) { setPatInfoText(*this, index, text); }

libDrug::DrugObject& frmUDEntry::drug() const {
    if (!mdlMain.gDrug) throw AppError(91, kObject, QStringLiteral("Object variable or With block variable not set"));
    return mdlMain.gDrug->Drug();
}

// ---- Loading.

void frmUDEntry::layoutGrid() {
    FlexGrid& g = *grid();
    g.setCols(kCols);
    g.setHeaders({QStringLiteral("#"), QStringLiteral("Code"), QStringLiteral("Product Description"), QStringLiteral("Dosage Frq."),
                  QStringLiteral("Qty. Requested"), QStringLiteral("Qty. Issued"), QStringLiteral("Stock"),
                  QStringLiteral("Amount"), QStringLiteral("Remarks"), QString(), QString()});
    applyWidths();
}

// The order columns share the grid's width; they are laid out again once the window has its size.
void frmUDEntry::applyWidths() {
    FlexGrid& g = *grid();
    const int w = pixelsToTwips(g.viewport()->width());
    const int part = static_cast<int>(std::lround(w / 16.0));
    const int widths[kCols] = {400, part + 400, 5 * part, 2 * part, 0, 2 * part, 2 * part, 2 * part, 5 * part, 0, 0};
    for (int c = 0; c < kCols; ++c) g.setColWidth(c, widths[c]);
}

void frmUDEntry::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    applyWidths();
}

void frmUDEntry::Form_Load() {
    mPosted = mPrintAfterSave = mSaveDone = mPrinted = false;
    editorKind_.fill(kTextOnly);
    editorKind_[colCode] = editorKind_[colDosage] = kWithButton;
    editorKind_[colQty] = kWithSpinner;
    maxLength_.fill(0);
    maxLength_[colCode] = 10;
    maxLength_[colDosage] = 8;
    maxLength_[colRequested] = 5;

    grid()->setRows(2);
    layoutGrid();

    auto patient = mdlMain.gPatient ? mdlMain.gPatient : std::make_shared<libPatient::Patient>();
    patientLoaded_ = !PatientID.trimmed().isEmpty() && patient->LoadInfo(PatientID.trimmed());
    if (patientLoaded_) {
        // The window keeps the admission it loaded; the shared component may load another patient meanwhile.
        idNum_ = patient->AdmissionNumber;
        hospNum_ = patient->HospitalNumber;
        roomId_ = patient->RoomNumber;
        setPatInfo(7, u' ' + patient->AdmissionNumber);
        setPatInfo(0, u' ' + patient->HospitalNumber);
        setPatInfo(1, u' ' + patient->StationID + QStringLiteral(" - ") + patient->Station);
        setPatInfo(2, u' ' + patient->PatientName);
        setPatInfo(3, u' ' + patient->Doctor);
        setPatInfo(4, u' ' + patient->RoomNumber + QStringLiteral(" - ") + patient->Room);
        setPatInfo(5, u' ' + drug().Chargeslip().CurrentDispensingChargeSlip());
        setPatInfo(8, u' ' + patient->Age);
        setPatInfo(9, u' ' + patient->Sex.left(1));
        if (mdlMain.gTorvenaFlag) ui->lblTorvena->setVisible(IsTorvenaPatient(patient->AdmissionNumber));
    }
    ui->Option2->setChecked(true);
    LoadUnitDoseList(kUnitDoseOnly);
    if (clientIs("BEXTAL")) ui->lblTorvena->setVisible(true);
}

void frmUDEntry::LoadUnitDoseList(const QString& filter) {
    FlexGrid& g = *grid();
    loading_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{loading_};
    filter_ = filter;
    edited_ = false;
    editor_->close();
    g.clearRows();
    g.setRows(2);
    layoutGrid();
    db::Recordset rs = drug().ListUnitDose(PatientID);
    libDrug::DrugObject& d = drug();
    int counter = 1;
    bool listed = false;
    for (int i = 0; i < rs.RecordCount(); ++i) {
        rs.Move(i);
        // The stock and price of the dispensing location, where the issued units leave from.
        if (!d.SearchDrug(rs.text(QStringLiteral("DrugCode")), mdlMain.gLocationID)) continue;
        const bool modeA = filter == d.OralOrInjectible;
        const bool modeB = filter.isEmpty();
        if (!modeA && !modeB) continue;
        listed = true;
        if (rs.text(QStringLiteral("RecordStatus")).trimmed() == QLatin1String("R")) continue;
        g.setRows(counter + 1);
        const int row = counter;
        g.setTextMatrix(row, colNo, QString::number(counter));
        g.setTextMatrix(row, colCode, d.DrugCode);
        g.setTextMatrix(row, colDesc, d.DrugName + u' ' + d.Description);
        const bool issued = IsIssuedToday(PatientID.trimmed(), d.DrugCode);
        if (!issued || modeA) {
            g.setTextMatrix(row, colDosage, rs.text(QStringLiteral("DosageID")));
            g.setTextMatrix(row, colQty, plain(rs.number(QStringLiteral("Quantity"))));
            g.setTextMatrix(row, colStock, plain(d.Invent().StockOnHand));
            g.setTextMatrix(row, colPrice, d.Invent().SellingPriceIn.toString());
            g.setTextMatrix(row, colAmount, vb::Format(Currency::fromVariant(rs.value(QStringLiteral("Amount"))).toDouble(),
                                                       QStringLiteral("######0.00")));
            g.setTextMatrix(row, colRemarks, issued ? kIssued : rs.text(QStringLiteral("Remark")));
        } else {
            for (int c : {colDosage, colQty, colStock, colPrice, colAmount}) g.setTextMatrix(row, c, kLocked);
            g.setTextMatrix(row, colRemarks, kIssued);
        }
        ++counter;
    }
    refreshTotal();
    if (rs.RecordCount() > 0) LoadListProfile(patInfo(7), g.TextMatrix(std::max(1, g.Row()), colCode), std::max(1, g.Row()));
    g.setEnabled(listed);
    if (listed) {
        g.setRow(1);
        g.setCol(colCode);
    }
    // A list that can be saved as loaded needs no click on a line first.
    updateButtons(false);
}

void frmUDEntry::LoadListProfile(const QString& idNum, const QString& itemId, int row) {
    FlexGrid& p = *previous();
    p.clearSpans();
    p.clearRows();
    applyFormatString(p, QStringLiteral("<Trans. Date |<Frequency |<Quantity |<Dosage |<Remark"));
    const int v = pixelsToTwips(p.width()) / 6;
    for (int c = 0; c < 4; ++c) p.setColWidth(c, v);
    p.setColWidth(4, 2 * v);
    if (vb::Trim(idNum).isEmpty() || vb::Trim(itemId).isEmpty() || !mdlMain.gDrug) return;
    const db::Recordset rs = drug().ListProfile(vb::Trim(idNum), vb::Trim(itemId));
    if (rs.RecordCount() < 1) return;
    showRows(p, rs);
    const FlexGrid& g = *grid();
    if (row < 1 || row >= g.Rows() || g.TextMatrix(row, colRemarks).trimmed() != kDiscontinuedRemark) return;
    const db::Recordset info =
        SessionConnection().call(QStringLiteral("Drug_DiscontinueInfo"), {vb::Trim(idNum), vb::Trim(itemId)});
    QStringList cells;
    if (info.empty()) {
        cells << QStringLiteral("Discontinued");
    } else {
        cells << displayText(info.value(QStringLiteral("DiscDate")));
        for (int c = 1; c < std::min(5, p.Cols()); ++c)
            cells << QStringLiteral("Discontinued by ") + info.text(QStringLiteral("clsCurrentUser"));
    }
    while (cells.size() < p.Cols()) cells << QString();
    p.matrix()->addRow(cells);
    // Equal neighbouring cells merge: "Discontinued by" shows once over cells 1 to 4.
    if (!info.empty()) p.setSpan(p.matrix()->rowCount() - 1, 1, 1, std::min(4, p.Cols() - 1));
}

bool frmUDEntry::AllByPassed() const {
    const FlexGrid& g = *grid();
    for (int r = 1; r < g.Rows(); ++r) {
        const QString s = g.TextMatrix(r, colDosage).trimmed();
        if (s != kLocked && s != kBypassed) return false;
    }
    return true;
}

// ---- Line checks and the total.

bool frmUDEntry::ExcemptCol(int col) const { return col != colCode && col != colDosage && col != colQty && col != colRemarks; }

QString frmUDEntry::TotalCharges() const {
    const FlexGrid& g = *grid();
    Currency sum;
    for (int r = 1; r < g.Rows(); ++r) {
        const QString a = g.TextMatrix(r, colAmount).trimmed();
        if (a == kLocked) continue;
        sum += Currency::fromDouble(vb::Val(a));
    }
    return vb::Format(sum.toDouble(), QStringLiteral("###0.00"));
}

void frmUDEntry::refreshTotal() { setPatInfo(6, TotalCharges()); }

bool frmUDEntry::BlankRow(int row) const { return requestRowBlank(*grid(), row); }

bool frmUDEntry::CanSaveRow(int row) const {
    const FlexGrid& g = *grid();
    if (g.TextMatrix(row, colDosage).trimmed() == kDiscontinued) return true;
    return !BlankRow(row) && vb::Val(g.TextMatrix(row, colQty)) > 0 && !g.TextMatrix(row, colDosage).trimmed().isEmpty() &&
           !g.TextMatrix(row, colCode).trimmed().isEmpty();
}

bool frmUDEntry::canSave() const {
    for (int r = 1; r < grid()->Rows(); ++r)
        if (CanSaveRow(r)) return true;
    return false;
}

int frmUDEntry::EntryCheck() const {
    const FlexGrid& g = *grid();
    for (int r = 1; r < g.Rows(); ++r) {
        const QString s = g.TextMatrix(r, colDosage).trimmed();
        if (s == kLocked || s == kDiscontinued || s == kBypassed) continue;
        if (BlankRow(r)) continue;  // the empty line of an empty list
        if (vb::Val(g.TextMatrix(r, colQty)) == 0 || vb::Val(g.TextMatrix(r, colAmount)) == 0 || s.isEmpty()) return r;
    }
    return 0;
}

// ---- Buttons that follow the current line.

void frmUDEntry::updateButtons(bool onCellEntry) {
    FlexGrid& g = *grid();
    const int row = g.Row();
    if (row >= 1 && row < g.Rows()) {
        const QString s = g.TextMatrix(row, colDosage).trimmed();
        ui->cmdCancel->setEnabled(s != kLocked && s != kBypassed);
        ui->cmdDiscontinue->setEnabled(g.TextMatrix(row, colRemarks).trimmed() != kDiscontinuedRemark);
        g.setToolTip(QStringLiteral("REMARKS: ") + g.TextMatrix(row, colRemarks));
    }
    if (AllByPassed()) {
        ui->cmdSave->setEnabled(false);
        ui->cmdPrintSave->setEnabled(false);
    } else if (canSave()) {
        ui->cmdSave->setEnabled(true);
        ui->cmdPrintSave->setEnabled(true);
    } else if (!onCellEntry) {
        ui->cmdSave->setEnabled(false);
        ui->cmdPrintSave->setEnabled(false);
    }
}

void frmUDEntry::flexMSEntry_EnterCell() {
    if (loading_) return;
    const FlexGrid& g = *grid();
    const int row = g.Row();
    if (g.Rows() < 2 || row < 1) return;
    PutTextBox(row, g.Col());
    updateButtons(true);
    LoadListProfile(patInfo(7), g.TextMatrix(row, colCode), row);
}

// Coming back to the list: the first time it opens the editor; every time Save and Print follow the lines.
void frmUDEntry::flexMSEntry_GotFocus() {
    if (loading_) return;
    if (firstFocus_) {
        firstFocus_ = false;
        flexMSEntry_EnterCell();
    }
    updateButtons(false);
}

bool frmUDEntry::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ui->flexMSEntry && e->type() == QEvent::FocusIn)
        guardEvent(kObject, QStringLiteral("flexMSEntry_GotFocus"), [&] { flexMSEntry_GotFocus(); });
    return QDialog::eventFilter(watched, e);
}

// ---- The cell editor.

void frmUDEntry::PutTextBox(int row, int col) {
    const FlexGrid& g = *grid();
    if (!g.isEnabled() || row < 1 || row >= g.Rows() || col < 0 || col >= kCols) return;
    const QString s = g.TextMatrix(row, colDosage).trimmed();
    if (s == kLocked || s == kBypassed || ExcemptCol(col)) {
        editor_->close();
        return;
    }
    const GridEditor::Companion side = editorKind_[col] == kWithButton    ? GridEditor::Companion::Button
                                       : editorKind_[col] == kWithSpinner ? GridEditor::Companion::Spinner
                                                                          : GridEditor::Companion::None;
    // Only digits and the point reach the issued quantity, so what is posted is what was typed.
    editor_->setNumeric(col == colQty);
    editor_->open(row, col, side, maxLength_[col]);
    editor_->textBox()->selectAll();
}

void frmUDEntry::txtEntry_Navigate(int key) {
    FlexGrid& g = *grid();
    int row = g.Row(), col = g.Col();
    const int last = g.Rows() - 1;
    if (last < 1) return;
    switch (key) {
    case Qt::Key_End:
        if (col > colAmount) {
            if (row < last) ++row;
            col = colCode;
        } else {
            do ++col;
            while (col < colRemarks && ExcemptCol(col));
        }
        break;
    case Qt::Key_Home: {
        int c = col - 1;
        while (c > colCode && ExcemptCol(c)) --c;
        col = std::max(int(colCode), c);
        break;
    }
    case Qt::Key_Up: if (row > 1) --row; break;
    case Qt::Key_Down: if (row < last) ++row; break;
    case Qt::Key_PageUp: row = std::max(1, row - 10); break;
    case Qt::Key_PageDown: row = std::min(last, row + 10); break;
    default: return;
    }
    g.setFocus();
    const bool moved = row != g.Row() || col != g.Col();
    g.setRow(row);
    g.setCol(col);
    if (!moved) flexMSEntry_EnterCell();
}

void frmUDEntry::UpDown_Change(bool up) {
    if (!editor_->isOpen()) return;
    const double v = vb::Val(editor_->text());
    const double n = vb::Round(v);
    if (up) editor_->setText(plain(n + 1));
    else if (n > 0) editor_->setText(plain(v - 1));
}

void frmUDEntry::txtEntry_DblClick() {
    if (!editor_->isOpen()) return;
    const int col = editor_->col();
    if (col == colCode || col == colDosage) return cmdEntry_Click();
    if (col == colQty) {
        if (!commitQuantity()) {
            editor_->textBox()->setFocus();
            return;
        }
    } else if (col == colRemarks) {
        grid()->setTextMatrix(editor_->row(), colRemarks, editor_->text());
    } else {
        return;
    }
    edited_ = true;
    editor_->close();
    txtEntry_Navigate(Qt::Key_End);
}

// The issued quantity: the stock test (over-stock dialog), then the large-quantity test, both strictly above.
bool frmUDEntry::commitQuantity() {
    FlexGrid& g = *grid();
    const int row = editor_->row();
    const QString text = editor_->text().trimmed();
    const double qty = vb::Val(text);
    bool pass = true;
    if (vb::Val(g.TextMatrix(row, colStock)) < qty) {
        const OverStockReply reply = askOverStock(this);
        if (reply.substitute) pass = !reply.substituteCode.isEmpty() && substitute(row, reply.substituteCode);
        if (reply.cancelled) pass = false;
    }
    const Currency price = Currency::fromString(g.TextMatrix(row, colPrice).trimmed());
    if (isLargeQuantity(qty, price, QuantityOptions()) &&
        frmOverQty::Ask(g.TextMatrix(row, colDesc), qty, price.toDouble(), this) == 2)
        pass = false;
    if (!pass) return false;
    g.setTextMatrix(row, colAmount, lineAmount(qty, price));
    g.setTextMatrix(row, colQty, text);
    refreshTotal();
    return true;
}

// A substitute chosen at the over-stock question takes the line through the same checks as a typed code.
bool frmUDEntry::substitute(int row, const QString& code) {
    libDrug::DrugObject& d = drug();
    if (!d.SearchDrug(code, mdlMain.gLocationID)) {
        MsgBox(QStringLiteral("Drug not found!"), vbInformation);
        return false;
    }
    if (d.Status) {
        MsgBox(QStringLiteral("Drug was set to inactive."), vbInformation, QStringLiteral("MESSAGE"));
        return false;
    }
    FlexGrid& g = *grid();
    for (int r = 1; r < g.Rows(); ++r)
        if (r != row && g.TextMatrix(r, colCode).trimmed() == d.DrugCode.trimmed()) {
            MsgBox(QStringLiteral("The same medicine was already requested"), vbExclamation);
            return false;
        }
    g.setTextMatrix(row, colCode, d.DrugCode);
    g.setTextMatrix(row, colDesc, d.DrugName + u' ' + d.Description);
    g.setTextMatrix(row, colStock, plain(d.Invent().StockOnHand));
    g.setTextMatrix(row, colPrice, d.Invent().SellingPriceIn.toString());
    return true;
}

void frmUDEntry::cmdEntry_Click() {
    if (!editor_->isOpen()) return;
    const int row = editor_->row(), col = editor_->col();
    const QString remembered = editor_->text();
    QString text = remembered;
    bool ok = false;
    if (col == colCode) ok = lookUpItem(text);
    else if (col == colDosage) ok = lookUpDosage(text);
    if (ok) grid()->setTextMatrix(row, col, text);
    if (text.trimmed().isEmpty()) {
        editor_->setText(text);
        editor_->textBox()->setFocus();
        return;
    }
    if (!ok) {
        editor_->setText(remembered);
        editor_->textBox()->setFocus();
        return;
    }
    edited_ = true;
    editor_->setText(QString());
    editor_->close();
    txtEntry_Navigate(Qt::Key_End);
}

bool frmUDEntry::lookUpItem(QString& text) {
    FlexGrid& g = *grid();
    const int row = editor_->row();
    if (!vb::IsNumeric(text)) {
        auto* byLocation = dynamic_cast<libListDrugs::clsListDrugs*>(mdlMain.gDrugList.get());
        auto* picker = dynamic_cast<clsPicker*>(mdlMain.gDrugList.get());
        text = byLocation ? byLocation->ShowList(text, mdlMain.gLocationID) : picker ? picker->ShowList(text) : QString();
    }
    libDrug::DrugObject& d = drug();
    const bool found = !text.trimmed().isEmpty() && d.SearchDrug(text, mdlMain.gLocationID);
    // The line holds the item's own code (a scanned barcode is not an item code), so duplicates compare codes.
    const QString code = found ? d.DrugCode.trimmed() : text.trimmed();
    for (int r = 1; r < g.Rows(); ++r)
        if (r != row && !code.isEmpty() && g.TextMatrix(r, colCode).trimmed() == code) {
            MsgBox(QStringLiteral("The same medicine was already requested"), vbExclamation);
            return false;
        }
    if (found && !d.Status) {
        g.setTextMatrix(row, colDesc, d.DrugName + u' ' + d.Description);
        g.setTextMatrix(row, colStock, plain(d.Invent().StockOnHand));
        g.setTextMatrix(row, colPrice, d.Invent().SellingPriceIn.toString());
        const double qty = vb::Val(g.TextMatrix(row, colQty));
        if (qty > 0) {
            g.setTextMatrix(row, colAmount, lineAmount(qty, d.Invent().SellingPriceIn));
            refreshTotal();
        }
        text = d.DrugCode;
        return true;
    }
    if (found) MsgBox(QStringLiteral("Drug was set to inactive."), vbInformation, QStringLiteral("MESSAGE"));
    else if (!text.trimmed().isEmpty()) MsgBox(QStringLiteral("Drug code not found."), vbInformation);
    return false;
}

bool frmUDEntry::lookUpDosage(QString& text) {
    libDosage::clsDosage* dosage = mdlMain.gDosage.get();
    if (!dosage) return false;
    if (!dosage->GetInfo(text)) {
        text = mdlMain.gDosageList ? mdlMain.gDosageList->ShowList() : QString();
        if (!dosage->GetInfo(text)) return false;
    }
    text = dosage->DosageID;
    grid()->setTextMatrix(editor_->row(), colRequested, dosage->Frequency);
    return true;
}

// ---- Line actions.

void frmUDEntry::cmdCancel_Click() {
    FlexGrid& g = *grid();
    const int row = g.Row();
    if (row < 1 || row >= g.Rows() || BlankRow(row)) return;
    if (MsgBox(QStringLiteral("Are you sure to by pass the request?"), vbQuestion | vbYesNo) != vbYes) return;
    g.setTextMatrix(row, colDosage, kBypassed);
    g.setTextMatrix(row, colRemarks, kBypassed);
    for (int c = colRequested; c <= colAmount; ++c) g.setTextMatrix(row, c, kLocked);
    edited_ = true;
    editor_->close();
    if (g.isEnabled()) g.setFocus();
    refreshTotal();
    ui->cmdCancel->setEnabled(false);
}

// The line is marked only: Save records the discontinue at the station and at the pharmacy together, in the
// transaction of the document, so the two sides never disagree (a by-pass or Exit afterwards writes neither).
void frmUDEntry::cmdDiscontinue_Click() {
    FlexGrid& g = *grid();
    const int row = g.Row();
    if (row < 1 || row >= g.Rows() || BlankRow(row)) return;
    if (MsgBox(QStringLiteral("Are you sure to discontinue the drug?"), vbQuestion | vbYesNo) != vbYes) return;
    g.setTextMatrix(row, colDosage, kDiscontinued);
    g.setTextMatrix(row, colRemarks, kDiscontinuedRemark);
    for (int c = colRequested; c <= colAmount; ++c) g.setTextMatrix(row, c, kVoid);
    edited_ = true;
    editor_->close();
    if (g.isEnabled()) g.setFocus();
    refreshTotal();
    ui->cmdDiscontinue->setEnabled(false);
    updateButtons(false);
}

void frmUDEntry::cmdDrugProfile_Click() { showDrugProfile(*this); }

void frmUDEntry::cmdPosted_Click() { openPostedList(patInfo(7).trimmed()); }

bool frmUDEntry::hasEdits() const { return edited_; }

// A reload rebuilds the list from the database; by-passes, discontinues and typed values not yet saved go.
void frmUDEntry::Option1_Click() {
    if (filter_.isEmpty()) return;
    if (hasEdits() && MsgBox(QStringLiteral("The changes to the list will be lost. Do you wish to continue?"),
                             vbQuestion | vbYesNo) != vbYes) {
        ui->Option2->setChecked(true);
        return;
    }
    LoadUnitDoseList(QString());
}

void frmUDEntry::Option2_Click() {
    if (filter_ == kUnitDoseOnly) return;
    if (hasEdits() && MsgBox(QStringLiteral("The changes to the list will be lost. Do you wish to continue?"),
                             vbQuestion | vbYesNo) != vbYes) {
        ui->Option1->setChecked(true);
        return;
    }
    LoadUnitDoseList(kUnitDoseOnly);
}

// ---- Closing.

void frmUDEntry::cmdClose_Click() { close(); }

void frmUDEntry::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Esc in the list or its editor goes to Exit first; a second Esc leaves.
        const QWidget* f = focusWidget();
        const bool inList = f && (f == ui->flexMSEntry || f == editor_->textBox() || f == editor_->button());
        if (inList && ui->cmdClose->isEnabled()) {
            editor_->close();
            ui->cmdClose->setFocus();
            return;
        }
        guardEvent(kObject, QStringLiteral("Form_KeyDown"), [&] { cmdClose_Click(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

bool frmUDEntry::QueryUnload() {
    if (closing_) return true;
    if (!AllByPassed() && canSave() && !mPosted &&
        MsgBox(QStringLiteral("Data will not be saved, do you wish to exit?"), vbQuestion | vbYesNo) != vbYes)
        return false;
    closing_ = true;
    return true;
}

void frmUDEntry::closeEvent(QCloseEvent* e) {
    if (!QueryUnload()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void frmUDEntry::done(int r) {
    if (QueryUnload()) QDialog::done(r);
}

// ---- Saving and printing.

bool frmUDEntry::Save() {
    const int n = EntryCheck();
    if (n > 0) {
        MsgBox(QStringLiteral("There is incomplete entry in line # ") + QString::number(n) +
                   QStringLiteral(". Please the following information:  Dosage, Quantity, Amount."),
               vbInformation, QStringLiteral("OOOPS!"));
        return false;
    }
    if (mSaveDone) return false;
    // Refused saves leave the window as it is, so the entries can be completed and saved.
    if (!canSave()) {
        MsgBox(QStringLiteral("Entries has incomplete information.  Please check."), vbExclamation);
        return false;
    }
    if (!patientLoaded_) {
        MsgBox(QStringLiteral("The patient's admission could not be loaded. Nothing was saved."), vbExclamation);
        return false;
    }
    const FlexGrid& g = *grid();
    libDrug::DrugObject& d = drug();
    PostingDocument doc;
    QStringList discontinued;
    for (int r = 1; r < g.Rows(); ++r) {
        if (!CanSaveRow(r)) continue;
        const QString code = g.TextMatrix(r, colCode).trimmed();
        if (g.TextMatrix(r, colDosage).trimmed() == kDiscontinued) {
            discontinued << code;
            continue;
        }
        // Every line is checked before anything is written: an item that has gone stops the whole save.
        if (!d.SearchDrug(code, mdlMain.gLocationID)) {
            MsgBox(QStringLiteral("Drug code ") + code + QStringLiteral(" in line # ") + QString::number(r) +
                       QStringLiteral(" was not found. Nothing was saved."),
                   vbExclamation);
            return false;
        }
        const double qty = vb::Val(g.TextMatrix(r, colQty));
        Currency amount = Currency::fromDouble(vb::Val(g.TextMatrix(r, colAmount)));
        if (!(amount > Currency())) amount = d.Invent().SellingPriceIn * qty;
        PostingLine line;
        StockCardEntry& e = line.card;
        e.HospNum = hospNum_;
        e.IdNum = idNum_;
        e.ItemID = d.DrugCode;
        e.Quantity = qty;
        e.QuantityRec = 0;
        e.Amount = amount;
        e.UserID = mdlMain.gEmployeeCode;
        e.DosageID = g.TextMatrix(r, colDosage).trimmed();
        e.LocationID = mdlMain.gLocationID;
        e.RoomID = roomId_;
        e.Shift = frmShift::Shift();
        // An in-patient issue of the pharmacy: it moves the stock and shows on the slip and the profile.
        e.RevenueID = QStringLiteral("PH");
        e.SummaryCode = QStringLiteral("PH");
        e.ItemType = QStringLiteral("D");
        e.InOut = QStringLiteral("I");
        e.PostOrReturn = 1;
        e.ClinicID = QStringLiteral("UD");
        e.Remark = g.TextMatrix(r, colRemarks);
        e.RequestNumber = g.TextMatrix(r, colRequestNumber);
        e.Communication = 2;
        e.DispenserCode = 0;
        e.Sequence = mdlMain.gHostID;
        doc.lines.push_back(line);
    }
    const QString adm = idNum_.trimmed();
    if (!discontinued.isEmpty())
        doc.preface = [&] {
            for (const QString& code : discontinued) {
                SessionConnection().call(QStringLiteral("Station..Nurse_UpdateUnitDose"), {adm, code, QStringLiteral("R")});
                SessionConnection().call(QStringLiteral("Drug_UpdateUnitDose"),
                                         {adm, code, QStringLiteral("R"), mdlMain.gEmployeeCode});
            }
        };
    PostingPolicy policy;
    policy.series = PostingPolicy::Series::DispensingSlip;
    policy.right = UserRights::UnitDose;
    policy.lineSteps = {PostingPolicy::Step::StockCard};
    PostingResult result;
    try {
        result = DocumentPoster(policy).post(doc);
    } catch (const std::exception& e) {
        // Nothing was written: the window keeps its lines, so the user can try again.
        tellFailure(e);
        return false;
    }
    if (result.posted) {
        postedSlip_ = result.number;
        setPatInfo(5, u' ' + result.number);
    }
    mPosted = true;
    mSaveDone = true;
    return true;
}

void frmUDEntry::cmdSave_Click() {
    if (Save()) close();
}

void frmUDEntry::printSlip(const QString& slip) {
    // The slip prints the posted stock-card lines; a staging left from before must not replace them.
    const QString adm = patInfo(7).trimmed();
    ClearChargePrint(mdlMain.gHostID, adm, slip, false);
    ChargeSlipArgs a;
    a.PatientName = patInfo(2).trimmed();
    a.PatientID = adm;
    a.HospNum = patInfo(0).trimmed();
    a.Room = patInfo(4).trimmed();
    a.Encoder = mdlMain.gEmployeeName;
    a.TransType = QStringLiteral("UD");
    a.InputUser = mdlMain.gHostID.trimmed();
    a.RefNum = slip;
    a.Doctor = patInfo(3).trimmed();
    a.Company = SearchAccount(adm);
    a.Station = patInfo(1);
    a.Age = patInfo(8).trimmed();
    a.Sex = patInfo(9).trimmed();
    a.Package = GetExecutivePackage(adm);
    a.Position = mdlMain.gPosition;
    SlipPrintPolicy policy;
    policy.road = SlipPrintPolicy::Road::CopiesOnly;
    policy.oneCopy = true;
    SlipPrinter(policy).print(a);
}

void frmUDEntry::cmdPrintSave_Click() {
    if (!mPrinted) {
        mPrintAfterSave = true;
        const bool saved = Save();
        mPrintAfterSave = false;
        if (!saved) return;
        mPrinted = true;
        if (!postedSlip_.isEmpty()) {
            try {
                printSlip(postedSlip_);
            } catch (const std::exception& e) {
                // The lines are posted: a printing failure is told and the window still closes as saved.
                tellFailure(e);
            }
        }
        mdlMain.gReport.reset();
    }
    close();
}

// The barcode of the slip number, for the order sheet; it is no charge slip and posts nothing.
void frmUDEntry::cmdPrintBarcode_Click() {
    const QString slip = patInfo(5).trimmed();
    try {
        SetChargeSlipBarcodeReport(mdlMain.gReport, QStringLiteral("rptBarCode.rpt"), slip);
        if (mdlMain.gReport) {
            // Printed at once; a workstation without a printer gets it as a PDF in its PDF folder.
            if (!InstalledPrinters().isEmpty() || !mdlMain.gReport->PrinterName().isEmpty())
                mdlMain.gReport->PrintOut(false, 1);
            else
                PrintReportToPDF(QStringLiteral("BarCode_") + slip);
        }
    } catch (const std::exception& e) {
        mdlMain.gReport.reset();
        showApplicationError(kObject, QStringLiteral("cmdPrintBarcode_Click"), 0, e);
        EndProgram();
        return;
    }
    mdlMain.gReport.reset();
    close();
}

}  // namespace rv
