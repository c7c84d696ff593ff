/*
 * A generic charge-entry dialog is configured by a ChargeWindowDescription, which supplies the
 * title, columns, captions, messages, pricing rule lists and posting policy; overridable hooks
 * such as the header, validation, pricing and posting steps let derived windows add their own
 * parts. The lines live in an EntryGrid, whose commit, pick and moveOn callbacks send a cell's
 * Enter to txtEntry_DblClick. That method dispatches by column to item, dosage, slip, quantity or
 * remark entry, and each of these prices the line through priceRow and redraws it. Saving runs
 * commitPending, then Save (which calls Validate), then ClearAll, and rows are marked posted only
 * after the post returns.
 */
#include "entrykit/ChargeWindow.h"
#include "charging/QuantityCheck.h"
#include "common/Helpers.h"
#include "common/ItemLookups.h"
#include "common/PostingLog.h"
#include "common/S2License.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/PickList.h"
#include "components/libDosage.h"
#include "components/libDrug.h"
#include "entrykit/ChargeHeader.h"
#include "entrykit/ItemEntry.h"
#include "entrykit/frmListDrugs.h"
#include "entrykit/frmOverQty.h"
#include "entrykit/frmOverStock.h"
#include "entrykit/frmPriceInOut.h"
#include "printing/SavedDocumentPrint.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Geometry.h"
#include "platform/GridEditor.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/db/Recordset.h"
#include "session/CurrentSession.h"
#include "session/frmDeletePassword.h"
#include <QApplication>
#include <QGroupBox>
#include <QStyle>
#include <QTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>

namespace rv {

namespace {
// Background colours for the code cell, set by priceRow: the first marks a fixed-charge price and
// the second an MDRP price, which wins when both apply.
const QColor kFixedCharge = fromWinColor(0xC0FFC0);
const QColor kMdrp = fromWinColor(0xFF80FF);

// Shows a message from the description with its own icon and title, optionally with substituted
// text, and returns the button the user chose.
int say(const ChargeWindowDescription::Message& m, const QString& text) { return MsgBox(text, m.icon, m.title); }
int say(const ChargeWindowDescription::Message& m) { return say(m, m.text); }
}  // namespace

// Lays out the window from top to bottom: an empty header slot that derived windows fill through
// headerLayout, the grid frame (the only part that stretches), then the button row. A colour
// legend, when added later, goes below all of these.
ChargeWindow::ChargeWindow(ChargeWindowDescription description, QWidget* parent) : FormDialog(parent), description_(std::move(description)) {
    setObjectName(description_.objectName);
    setWindowTitle(description_.title);
    body_ = new QVBoxLayout(this);
    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("headerSlot"));
    body_->addWidget(header_);

    auto* frame1 = new QGroupBox(description_.gridCaption, this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* fl = new QVBoxLayout(frame1);
    auto* grid = new FlexGrid(frame1);
    grid->setObjectName(QStringLiteral("grdItemList"));
    grid->setMinimumSize(900, 380);
    fl->addWidget(grid);
    body_->addWidget(frame1, 1);

    auto* buttons = new QHBoxLayout;
    // Buttons join the row in the order they are created, and the stretch added after the
    // posted-list button pushes the others to the right.
    auto cmd = [&](const char* name, const QString& text, const char* tip) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(tip));
        b->setAutoDefault(false);  // Enter in a box or the cell editor runs that box's own action only
        buttons->addWidget(b);
        return b;
    };
    cmdPosted_ = cmd("cmdPosted", description_.postedCaption, "Posted Mediciines");
    buttons->addStretch(1);
    cmdClearRow_ = cmd("cmdClearRow", description_.clearRowCaption, "Cancel Request");
    cmdPrintSave_ = cmd("cmdPrintSave", QStringLiteral("&Print && Save"), "Print/Save Entry");
    cmdSave_ = cmd("cmdSave", QStringLiteral("&Save"), "Save Entry");
    cmdClose_ = cmd("cmdClose", QStringLiteral("E&xit"), "Close this Window");
    body_->addLayout(buttons);

    EntryGrid::Setup setup;
    setup.columns = description_.columns;
    setup.numbered = description_.numbered;
    setup.lines = description_.lines;
    // A lastEntryColumn of 0 in the description means the quantity column ends the entry of a
    // line.
    setup.lastEntryColumn = description_.lastEntryColumn ? description_.lastEntryColumn : description_.col.qty;
    setup.render = [this](const ChargeLine& l) { return renderLine(l); };
    // The grid asks about a line, but CanSaveRow needs a row number, so rowOf derives the row from
    // the line's address in the line vector.
    setup.saveable = [this](const ChargeLine& l) { return CanSaveRow(rowOf(l)); };
    // Enter on a cell runs txtEntry_DblClick inside guardEvent. ok starts false and is set only
    // from the handler's return value.
    setup.commit = [this](int, int, const QString&) {
        bool ok = false;
        guardEvent(objectName(), QStringLiteral("txtEntry_DblClick"), [&] { ok = txtEntry_DblClick(); });
        return ok;
    };
    // The "..." button runs the same entry as Enter on the cell.
    setup.pick = [this](int, int) { entry_->commit(); };
    setup.moveOn = [this](int row, int col) { return moveOn(row, col); };
    setup.rowEditable = [this](int row) { return lineEditable(row); };
    setup.homeStepsBack = description_.homeStepsBack;
    setup.escLeavesEditor = description_.escLeavesEditor;
    entry_ = std::make_unique<EntryGrid>(grid, setup);
    // Moving to another line refreshes the save buttons and enables Cancel only on a data row that
    // is not blank.
    connect(entry_.get(), &EntryGrid::currentLineChanged, this, [this](int row) {
        showSaveButtons();
        cmdClearRow_->setEnabled(row >= 1 && !BlankRow(row));
    });
    connect(grid, &QAbstractItemView::doubleClicked, this,
            [this] { guardEvent(objectName(), QStringLiteral("grdItemList_DblClick"), [&] { grdItemList_DblClick(); }); });
    // Binds a member handler to a button's click and runs it inside guardEvent under the handler's
    // name, as the grid's double-click does above.
    auto on = [this](QPushButton* b, void (ChargeWindow::*handler)(), const char* name) {
        connect(b, &QPushButton::clicked, this,
                [this, handler, name] { guardEvent(objectName(), QString::fromLatin1(name), [&] { (this->*handler)(); }); });
    };
    on(cmdClearRow_, &ChargeWindow::cmdClearRow_Click, "cmdClearRow_Click");
    on(cmdPosted_, &ChargeWindow::cmdPosted_Click, "cmdPosted_Click");
    on(cmdSave_, &ChargeWindow::cmdSave_Click, "cmdSave_Click");
    on(cmdPrintSave_, &ChargeWindow::cmdPrintSave_Click, "cmdPrintSave_Click");
    on(cmdClose_, &ChargeWindow::cmdClose_Click, "cmdClose_Click");
    keepTypingForSaves(entry_->editor(), this, {cmdSave_, cmdPrintSave_}, [this] { showSaveButtons(); });
}

ChargeWindow::~ChargeWindow() {
    // Before the grid goes: a box's focus-out must not reprice the lines of a half-destroyed window.
    detachHandlers();
    unloadQuietly();
}

void ChargeWindow::Form_Load() {
    // Guards against a second call, so the window's contents are loaded only once.
    if (formLoaded_) return;
    formLoaded_ = true;
    loadWindow();
    // The header comes first in the tab order and takes the focus: the pharmacist starts with the look-up.
    QWidget* previous = nullptr;
    QWidget* first = nullptr;
    // Links the header's focusable widgets in findChildren order, then passes on to the grid. The
    // first widget found takes the focus.
    for (QWidget* w : header_->findChildren<QWidget*>()) {
        // A list box's drop-down is a window of its own.
        if (!(w->focusPolicy() & Qt::TabFocus) || w->window() != this) continue;
        if (previous) setTabOrder(previous, w);
        else first = w;
        previous = w;
    }
    if (previous) setTabOrder(previous, grid());
    if (first) first->setFocus();
    // A list loaded with the window may be saved as it is.
    showSaveButtons();
    // No line is current when the window opens, so Cancel starts disabled.
    cmdClearRow_->setEnabled(false);
}

void ChargeWindow::showSaveButtons() {
    // Typing not yet committed may make a line savable: the save commits it first.
    const bool can = canSave() || entry_->editor().pending();
    cmdSave_->setEnabled(can);
    cmdPrintSave_->setEnabled(can);
    // The tooltip names an incomplete line only while saving is disabled; once saving is possible,
    // the usual tip comes back.
    const QString why = can ? QString() : incompleteLineText();
    cmdSave_->setToolTip(why.isEmpty() ? QStringLiteral("Save Entry") : why);
    cmdPrintSave_->setToolTip(why.isEmpty() ? QStringLiteral("Print/Save Entry") : why);
}

QString ChargeWindow::incompleteLineText() const {
    for (int r = 1; r <= entry_->lineCount(); ++r) {
        const ChargeLine& l = entry_->line(r);
        if (BlankRow(r) || !l.isOpen() || l.posted || entry_->canSaveRow(r)) continue;
        QStringList missing;
        if (l.itemId.trimmed().isEmpty()) missing << QStringLiteral("Code");
        if (l.dosageId.trimmed().isEmpty()) missing << QStringLiteral("Dosage Frq.");
        if (vb::Val(l.quantityText) <= 0) missing << QStringLiteral("Quantity");
        if (l.amount <= Currency()) missing << QStringLiteral("Amount");
        if (missing.isEmpty()) continue;
        return QStringLiteral("Line %1 has no %2: it cannot be saved yet.").arg(r).arg(missing.join(QStringLiteral(", ")));
    }
    return QString();
}

FlexGrid* ChargeWindow::grid() const { return &entry_->grid(); }
QString ChargeWindow::patInfo(int index) const { return patInfoText(*this, index); }
QVBoxLayout* ChargeWindow::headerLayout() {
    if (auto* l = qobject_cast<QVBoxLayout*>(header_->layout())) return l;
    auto* l = new QVBoxLayout(header_);
    l->setContentsMargins(0, 0, 0, 0);
    return l;
}

void ChargeWindow::setPatInfo(int index, const QString& text) { setPatInfoText(*this, index, text); }
QString ChargeWindow::cell(int row, int col) const { return grid()->TextMatrix(row, col); }
// Valid only for a reference into entry_->lines(): it returns the offset from the vector's start
// plus one, because data rows start at 1 below the header row.
int ChargeWindow::rowOf(const ChargeLine& line) const { return static_cast<int>(&line - entry_->lines().data()) + 1; }

namespace {
void spreadPreviousOrders(FlexGrid& list) {
    // Splits the viewport into sixths: four columns take one sixth each and the remark takes two.
    // Integer division rounds each sixth down, so the total never exceeds the width.
    const int w = pixelsToTwips(list.viewport()->width() / 6);  // whole pixels: the five columns never pass the frame
    for (int c = 0; c < 4; ++c) list.setColWidth(c, w);
    list.setColWidth(4, 2 * w);
}
}  // namespace

// Resets the list to an empty five-column frame with a header row and one blank row, and leaves it
// disabled until orders are bound.
void layOutPreviousOrders(FlexGrid& list) {
    list.clearSpans();
    list.clearRows();
    list.setCols(5);
    list.setRows(2);
    list.setHeaders({QStringLiteral("Trans. Date"), QStringLiteral("Frequency"), QStringLiteral("Quantity"),
                     QStringLiteral("Dosage"), QStringLiteral("Remark")});
    spreadPreviousOrders(list);
    list.setEnabled(false);
}

// Takes the column count and headers from the recordset itself, replacing the fixed five-column
// layout. Enabling the list marks it as bound, which showEvent relies on.
void bindPreviousOrders(FlexGrid& list, const db::Recordset& orders) {
    list.setCols(static_cast<int>(orders.columns().size()));
    list.setHeaders(orders.columns());
    fillRows(list, orders);
    list.setEnabled(true);
}

void ChargeWindow::setPreviousOrders(FlexGrid* list) {
    previousOrders_ = list;
    if (list) layOutPreviousOrders(*list);
}

// An enabled list holds bound orders and only has its widths spread again; a disabled list is laid
// out from scratch.
void ChargeWindow::showEvent(QShowEvent* e) {
    FormDialog::showEvent(e);
    fitNumberColumn();  // the grid has its font now
    if (!previousOrders_) return;
    if (previousOrders_->isEnabled()) spreadPreviousOrders(*previousOrders_);
    else layOutPreviousOrders(*previousOrders_);
}

// Converts the grid's minimum width, 900 pixels as set in the constructor, to twips.
int ChargeWindow::gridLayoutTwips() const { return pixelsToTwips(grid()->minimumWidth()); }

// Empties the line store first, then lets the window reset its own grid state, then refits the
// number column to the new rows.
void ChargeWindow::setGrid() {
    entry_->reset();
    gridReset();
    fitNumberColumn();
}

// The line numbers run to the last line: the number column is never narrower than its widest number with
// the cell's margins (the style's focus margin and one pixel each side, and the grid line).
void ChargeWindow::fitNumberColumn() {
    // For example, with a focus margin of 1 pixel, margins is 2*(1+1)+1 = 5, so a widest number of
    // 14 pixels needs at least 14+5+2 = 21 pixels. A column that is already wider is left as it
    // is, and the text "99" sets the smallest width.
    FlexGrid* g = grid();
    if (!description_.numbered || g->isColumnHidden(0)) return;
    const QFontMetrics fm = g->fontMetrics();
    int text = fm.horizontalAdvance(QStringLiteral("99"));
    for (int r = 1; r < g->Rows(); ++r) text = std::max(text, fm.horizontalAdvance(g->TextMatrix(r, 0)));
    const int margins = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) + 1;
    if (g->columnWidth(0) < text + margins + 2) g->setColumnWidth(0, text + margins + 2);
}

void ChargeWindow::addColorLegend(const QString& caption) {
    // Without the antibiotic-colour switch no legend is added at all.
    if (!mdlMain.gShowColorAntibioticClass) return;
    auto* legend = new QGroupBox(caption, this);
    legend->setObjectName(QStringLiteral("Frame4"));
    auto* h = new QHBoxLayout(legend);
    // Each colour word is drawn in its own colour, converted from a Windows colour value. The
    // named empty label beside each word is the caption that showAntibioticLegend fills.
    const std::pair<const char*, quint32> words[] = {{"PINK", 0x00FF00FF}, {"BLUE", 0x00FF0000}, {"GREEN", 0x0000C000}, {"ORANGE", 0x000080FF}};
    const char* const names[] = {"lblRed", "lblBlue", "lblGreen", "lblOrange"};
    QLabel* captions[4];
    for (int i = 0; i < 4; ++i) {
        auto* w = new QLabel(QString::fromLatin1(words[i].first), legend);
        w->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(fromWinColor(words[i].second).name()));
        captions[i] = new QLabel(legend);
        captions[i]->setObjectName(QString::fromLatin1(names[i]));
        h->addWidget(w);
        h->addWidget(captions[i]);
    }
    body_->addWidget(legend);
    showAntibioticLegend(*legend, *captions[0], *captions[1], *captions[2], *captions[3]);
}

// The grid accepts entry only while a party has been found.
void ChargeWindow::partyChanged() { grid()->setEnabled(party_.found()); }

// Combines the current party with the current lines; it serves the totals, the postable test and
// the posting lines in Save.
ChargeDocument ChargeWindow::document() const {
    ChargeDocument d;
    d.party = party_;
    d.lines = entry_->lines();
    return d;
}

// Returns true when no line needs discarding or the user agrees to discard. Only non-blank,
// unposted lines trigger the question. On Yes, the grid's enabled state is saved and restored
// around setGrid.
bool ChargeWindow::askToDropLines() {
    bool any = false;
    for (int r = 1; r <= entry_->lineCount(); ++r) any = any || (!BlankRow(r) && !entry_->line(r).posted);
    if (!any) return true;
    if (MsgBox(QStringLiteral("The entered items have not been saved. Do you wish to discard them?"), vbQuestion + vbYesNo) != vbYes)
        return false;
    const bool enabled = grid()->isEnabled();
    setGrid();
    grid()->setEnabled(enabled);
    return true;
}

// ---- Item and dosage entry.

bool ChargeWindow::partyReady() {
    // Item and slip entry need a party; without one the user is asked for the ID number.
    if (party_.found()) return true;
    MsgBox(QStringLiteral("Please enter patient's ID number."), vbInformation);
    return false;
}

bool ChargeWindow::cmdEntry_Click() {
    GridEditor& ed = entry_->editor();
    // Uses the editor's cell while the editor has a row; otherwise it uses the grid's current
    // cell.
    const int row = ed.row() >= 1 ? ed.row() : grid()->Row();
    const int col = ed.row() >= 1 ? ed.col() : grid()->Col();
    if (!cellCommitAllowed(row, col)) return false;
    bool accepted = false;
    // Only the code, dosage and slip columns are handled here; any other column leaves accepted
    // false and returns focus to the editor.
    if (col == description_.col.code) {
        if (!partyReady()) return false;
        accepted = enterItem(row);
    } else if (col == description_.col.dosage) {
        accepted = enterDosage(row);
    } else if (col == description_.col.slip) {
        if (!partyReady()) return false;
        accepted = enterSlip(row);
    }
    // Success needs both an accepted entry and text left in the editor. Otherwise the editor, if
    // open, keeps the focus so the entry can be corrected.
    if (accepted && !ed.text().isEmpty()) return true;
    if (ed.isOpen()) ed.textBox()->setFocus();
    return false;
}

// Searches at the current location, adding the party's ID number when inventory switch 89 is on.
// The result is also stored in the global gDrugFound. On success only the item fields of l are
// overwritten.
bool ChargeWindow::findItem(const QString& code, ChargeLine& l) {
    libDrug::DrugObject& d = drugObject(objectName());
    mdlMain.gDrugFound = GetInvSwitch(QStringLiteral("89")) ? d.SearchDrug(code, mdlMain.gLocationID, party_.idNum.trimmed())
                                                           : d.SearchDrug(code, mdlMain.gLocationID);
    if (!mdlMain.gDrugFound) return false;
    l.itemId = d.DrugCode;
    l.description = d.DrugName + u' ' + d.Description;
    l.brandName = GetBrandName(d.DrugCode);
    l.unitOfMeasure = GetUnitOfMeasure(d.DrugCode);
    l.stockOnHand = d.Invent().StockOnHand;
    l.locationId = mdlMain.gLocationID;
    return true;
}

bool ChargeWindow::enterItem(int row) {
    GridEditor& ed = entry_->editor();
    // The typed text is first replaced by GetItemIDByBarcode's result, and every later test uses
    // that result.
    ed.setText(GetItemIDByBarcode(ed.text().trimmed()));
    // Under this switch, the global location is replaced by frmListDrugs' answer, and findItem
    // then searches that location.
    if (mdlMain.gPharmaSwitches->IsBrantleHospital()) mdlMain.gLocationID = frmListDrugs::Ask(this);
    // Text that is not numeric opens the item pick list, filtered by the typed text unless entry
    // is by generic name.
    if (!vb::IsNumeric(ed.text())) ed.setText(pickItemCode(mdlMain.gByGeneric ? QString() : ed.text()));
    // A code already in the code column is refused, which keeps each item on a single line as
    // Save's rowOfItem map requires. An empty text returns false without a message.
    if (IsValueInGridColumn(*grid(), description_.col.code, ed.text(), 1)) {
        if (!ed.text().isEmpty()) say(description_.words.duplicate);
        return false;
    }
    if (mdlMain.gByGeneric) ed.setText(GetItemIDByGeneric(ed.text().trimmed()));
    if (ed.text().isEmpty()) return false;
    // Works on a copy, so a refused item leaves the row untouched. The row is overwritten only
    // after every check has passed.
    ChargeLine found = entry_->line(row);
    if (!findItem(ed.text(), found)) {
        // The editor keeps the code and the focus (cmdEntry_Click), so it can be corrected.
        if (!description_.words.notFound.text.isEmpty()) say(description_.words.notFound);
        return false;
    }
    libDrug::DrugObject& d = drugObject(objectName());
    // A non-zero Status refuses the item. If the message contains %1, it is filled with the drug's
    // name and description.
    if (d.Status) {
        const ChargeWindowDescription::Message& m = description_.words.inactive;
        say(m, m.text.contains(QLatin1String("%1")) ? m.text.arg(d.DrugName + u' ' + d.Description) : m.text);
        ed.textBox()->setFocus();
        return false;
    }
    // With gAllowZeroOnHand set, a stock of zero or less refuses the item.
    if (mdlMain.gAllowZeroOnHand && found.stockOnHand <= 0) {
        MsgBox(d.DrugName + QStringLiteral(" has no stocks left. The system can't process the specified item."), vbInformation);
        return false;
    }
    ChargeLine& l = entry_->line(row);
    l = found;
    // Clears the unit price so the Entry stage works it out afresh from the rules, using whatever
    // quantity text the row already had.
    l.unitPrice = Currency();
    l.unitText.clear();
    priceRow(row, PriceStage::Entry);
    entry_->redraw(row);
    showTotals(TotalsStep::Item);
    return true;
}

bool ChargeWindow::enterDosage(int row) {
    GridEditor& ed = entry_->editor();
    // lookUpDosage fills the global gDosage, which is read here. The item colour is applied only
    // when an antibiotic class colour is found for the row's item.
    if (!lookUpDosage(ed)) return false;
    const libDosage::clsDosage& dosage = *mdlMain.gDosage;
    ChargeLine& l = entry_->line(row);
    if (mdlMain.gShowColorAntibioticClass) {
        const QString color = GetAntibioticClassColor(l.itemId);
        if (!color.isEmpty())
            for (int c : {description_.col.code, description_.col.desc})
                grid()->matrix()->setCellForeColor(row, c, fromWinColor(static_cast<quint32>(color.toLongLong())));
    }
    l.dosageId = dosage.DosageID;
    // By default, the frequency's numeric value only fills requested, and the amount is not
    // touched.
    if (!description_.frequencyIsQuantity) {
        l.requested = vb::Val(dosage.Frequency);
        entry_->redraw(row);
        return true;
    }
    // The frequency becomes the line's quantity: its amount follows, so the posted amount is the quantity's.
    l.quantityText = dosage.Frequency;
    l.quantity = vb::Val(dosage.Frequency);
    // A row with no item yet keeps the quantity without pricing; enterItem prices it later, since
    // the copied line keeps its quantity text.
    if (!l.itemId.isEmpty()) {
        priceRow(row, PriceStage::Quantity);
        entry_->redraw(row);
        showTotals(TotalsStep::Quantity);
    }
    return true;
}

// priceByWindow lets a derived window price the row itself. When it returns true, the rule lists
// are skipped entirely.
void ChargeWindow::priceRow(int row, PriceStage stage) {
    if (priceByWindow(row, stage)) return;
    ChargeLine& l = entry_->line(row);
    // Each stage has its own rule list, and a null list leaves the line unpriced.
    const pricing::RuleList* rules = stage == PriceStage::Entry      ? description_.entryRules
                                     : stage == PriceStage::Quantity ? description_.quantityRules
                                                                     : description_.substituteRules;
    if (!rules) return;
    const PriceContext ctx = priceContext();
    const ItemPrices item = ItemPrices::read(l.itemId, l.locationId.isEmpty() ? mdlMain.gLocationID : l.locationId, ctx);
    // Entry sets the unit, the amount and the MDRP price. Quantity sets only the amount, passing
    // in the existing unit price. Substitute prices at quantity 0 and sets only the unit, leaving
    // the amount to the quantity commit.
    const double q = stage == PriceStage::Substitute ? 0 : vb::Val(l.quantityText);
    const PriceResult r = priceLine(*rules, ctx, item, q, stage == PriceStage::Quantity ? l.unitPrice : Currency());
    if (stage != PriceStage::Quantity) {
        l.unitPrice = r.unit;
        l.unitText = r.unitText;
        l.referencePrice = r.reference;
        l.rateOff = r.rateOff;
        if (stage == PriceStage::Entry) l.mdrpPrice = r.mdrp;
        grid()->matrix()->setCellBackColor(row, description_.col.code, r.mdrp ? kMdrp : r.fixedCharge ? kFixedCharge : QColor());
    }
    if (stage != PriceStage::Substitute) {
        l.amount = r.amount;
        l.amountText = r.amountText;
    }
    // fixedCharge is taken from the item's prices whenever a rule list exists, at every stage.
    l.fixedCharge = item.fixedCharge;
}

// ---- The cell commit.

bool ChargeWindow::txtEntry_DblClick() {
    GridEditor& ed = entry_->editor();
    // The quantity and remark cells are committed here; every other column goes to cmdEntry_Click.
    const int row = ed.row(), col = ed.col();
    if (!cellCommitAllowed(row, col)) return false;
    if (col == description_.col.qty) return commitQuantity(row, ed.text());
    if (col == description_.col.remarks) {
        ChargeLine& l = entry_->line(row);
        l.remark = ed.text();
        // A new remark clears the over-stock answer recorded on the line.
        l.overStockChoice.clear();
        return true;
    }
    return cmdEntry_Click();
}

bool ChargeWindow::commitQuantity(int row, const QString& text) {
    ChargeLine& l = entry_->line(row);
    QuantityOptions opt;
    // refuseShortStock follows gAllowZeroOnHand. quantityOptions then lets the window adjust the
    // options and the input for this row before the check.
    opt.refuseShortStock = mdlMain.gAllowZeroOnHand;
    QuantityInput in;
    in.text = text;
    in.stockOnHand = l.stockOnHand;
    in.unitPrice = l.unitPrice;
    quantityOptions(row, opt, in);
    const QuantityCheckResult check = checkQuantity(in, opt);
    if (!check.accepted) {
        // A short-stock refusal uses the description's own message when it has one. Otherwise the
        // check's message is shown, with a title when the check supplies one.
        if (check.shortStock && !description_.words.shortStock.text.isEmpty()) say(description_.words.shortStock);
        else if (check.title.isEmpty()) ShowInfoMessage(check.message);
        else MsgBox(check.message, vbInformation + vbOKOnly, check.title);
        return false;
    }
    const double q = check.quantity;
    bool ok = true;
    bool cancelled = false;
    QString choiceText;
    // Over-stock answer "2" substitutes another item into the row, and "X" cancels; any other
    // answer keeps the item. The answer's log text is stored on the line even when the commit is
    // refused.
    if (check.askOverStock) {
        const frmOverStock::Answer a = frmOverStock::Ask(this);
        choiceText = a.LogChoice;
        if (a.Choice == QLatin1String("2")) {
            substitute(row, ok);
        } else if (a.Choice == QLatin1String("X")) {
            ok = false;
            cancelled = true;
        }
    }
    if (!cancelled) {
        const double p = l.unitPrice.toDouble();
        // The large-quantity question is skipped after a cancel, and answer 2 refuses the
        // quantity. After a substitution, l already holds the new item, so its unit price is the
        // one tested.
        if (isLargeQuantity(q, l.unitPrice, opt) && frmOverQty::Ask(l.description, q, p, this) == 2) ok = false;
    }
    l.overStockChoice = choiceText;
    // A refused commit keeps the old quantity but redraws the row, which may now hold a
    // substituted item, and returns the focus to the editor.
    if (!ok) {
        entry_->redraw(row);
        if (entry_->editor().isOpen()) entry_->editor().textBox()->setFocus();
        return false;
    }
    // The quantity is stored both as typed and as checked, and the Quantity stage then works out
    // the amount from it.
    l.quantityText = text;
    l.quantity = q;
    priceRow(row, PriceStage::Quantity);
    entry_->redraw(row);
    showTotals(TotalsStep::Quantity);
    return true;
}

// The row takes another item, priced by the substitution's rules; the quantity's commit computes the amount.
bool ChargeWindow::substitute(int row, bool& ok) {
    // An empty pick or an item that is not found sets ok to false, which makes commitQuantity
    // refuse the quantity; in both cases the row keeps its old item.
    const QString code = pickItemCode(QString());
    if (code.isEmpty()) {
        ok = false;
        return false;
    }
    ChargeLine& l = entry_->line(row);
    // The copy keeps the line's other fields, such as quantity text and remark; findItem replaces
    // only the item fields.
    ChargeLine found = l;
    if (!findItem(code, found)) {
        say(description_.words.substituteNotFound);
        ok = false;
        return false;
    }
    l = found;
    priceRow(row, PriceStage::Substitute);
    entry_->redraw(row);
    return true;
}

// ---- Rows.

bool ChargeWindow::BlankRow(int row) const { return entry_->blankRow(row); }

// Rows outside 1 to lineCount and blank rows are never saveable. Any other row needs a code, a
// dosage, a quantity above 0 and an amount above zero.
bool ChargeWindow::CanSaveRow(int row) const {
    if (row < 1 || row > entry_->lineCount() || BlankRow(row)) return false;
    const ChargeLine& l = entry_->line(row);
    return !l.dosageId.trimmed().isEmpty() && !l.itemId.trimmed().isEmpty() && vb::Val(l.quantityText) > 0 && l.amount > Currency();
}

bool ChargeWindow::canSave() const { return entry_->canSave(); }

// The net of the current document, formatted with two decimals and no grouping; for example,
// 1234.5 shows as "1234.50".
QString ChargeWindow::TotalCharges() const { return vb::moneyText(document().net(), QStringLiteral("###0.00")); }

// Never returns false outright in the Never case. For a ClientItem window on the client that
// clientIs tests, only item 14004 may change price, whatever gAllowPriceChange says; otherwise
// gAllowPriceChange decides.
bool ChargeWindow::priceChangeAllowed(const ChargeLine& l) const {
    using P = ChargeWindowDescription::PriceChange;
    if (description_.priceChange == P::Never) return false;
    // The client's rule decides for this line only; the hospital's own setting stays as it is.
    if (description_.priceChange == P::ClientItem && clientIs("NOXEL")) return l.itemId.trimmed() == QLatin1String("14004");
    return mdlMain.gAllowPriceChange;
}

// The price dialog opens only on a double-click in the amount column of a non-blank row with a
// positive quantity, where price change is allowed. The quantity is rounded to a whole number for
// the dialog, and the change is logged with the old and new unit text and the party's name.
void ChargeWindow::grdItemList_DblClick() {
    const int row = grid()->Row();
    if (row < 1) return;
    ChargeLine& l = entry_->line(row);
    if (!priceChangeAllowed(l) || grid()->Col() != description_.col.amount || BlankRow(row)) return;
    const double qty = vb::Val(l.quantityText);
    if (qty <= 0) return;  // a price needs a quantity to make an amount
    const frmPriceInOut::Result r = frmPriceInOut::Ask(l.description, static_cast<qint16>(vb::Round(qty)),
                                                       l.referencePrice.toDouble(), l.unitPrice.toDouble(), l.amount.toDouble(), this);
    if (!r.proceeded) return;
    const QString oldPrice = l.unitText;
    takeNewPrice(l, r);
    entry_->redraw(row);
    SaveUserLog(QStringLiteral("Changed Price ItemID# : ") + l.itemId.trimmed() + QStringLiteral(" from ") + oldPrice +
                QStringLiteral(" to ") + l.unitText + QStringLiteral(" | Under Patient : ") + party_.name.trimmed());
}

void ChargeWindow::cmdClearRow_Click() {
    // Cancels the grid's current row after confirmation. The column moves back to the code column
    // whether or not anything was cleared.
    const int row = grid()->Row();
    if (row >= 1 && !BlankRow(row)) {
        if (MsgBox(description_.clearRowQuestion, vbYesNo + vbQuestion) == vbYes) {
            SaveUserLog(QStringLiteral("Cancelled Request ItemID# : ") + entry_->line(row).itemId.trimmed() +
                        QStringLiteral(" | Under Patient : ") + party_.name.trimmed());
            if (grid()->isEnabled()) grid()->setFocus();
            grid()->matrix()->setCellBackColor(row, description_.col.code, QColor());
            // clearLine empties the row's data, and then the window's lineCleared hook runs for
            // that row.
            entry_->clearLine(row);
            lineCleared(row);
            cmdClearRow_->setEnabled(false);
            entry_->closeEditor();
            entry_->editor().setText(QString());
            showTotals(TotalsStep::ClearRow);
        }
    }
    grid()->setCol(description_.col.code);
}

void ChargeWindow::cmdPosted_Click() { openPostedList(party_.idNum.trimmed(), description_.postedListRole); }

// ---- Validation and posting.

bool ChargeWindow::checkLines() {
    // Lines without an item are skipped. Any other line needs a non-zero quantity and a non-empty,
    // non-zero amount; otherwise the zero-value message stops the save.
    for (int r = 1; r <= entry_->lineCount(); ++r) {
        const ChargeLine& l = entry_->line(r);
        if (l.itemId.isEmpty()) continue;
        if (vb::Val(l.quantityText) == 0 || l.amountText.isEmpty() || l.amount.isZero()) {
            say(description_.words.zeroValue);
            return false;
        }
    }
    return true;
}

// Runs the checks in order: the window's own checks, the line values, the approver password (when
// validation is on and the description asks for it), the window's extra checks, and finally the
// completeness of every open, unposted row.
bool ChargeWindow::Validate() {
    if (!validateFirst()) return false;
    if (!checkLines()) return false;
    approver_.clear();
    if (mdlMain.gHasValidation && description_.askApprover) {
        // The approver is this save's own, never one left from an earlier dialog.
        approver_ = frmDeletePassword::Ask(true);
        if (approver_.isEmpty()) {
            MsgBox(QStringLiteral("Invalid Password."), vbInformation, QStringLiteral("MESSAGE"));
            return false;
        }
    }
    if (!validateExtra()) return false;
    // A typed row that cannot be posted would be dropped unseen when the window clears after the save.
    bool incomplete = false;
    // incomplete becomes true for any non-blank, open, unposted row that CanSaveRow refuses.
    for (int r = 1; r <= entry_->lineCount(); ++r)
        incomplete = incomplete || (!BlankRow(r) && entry_->line(r).isOpen() && !entry_->line(r).posted && !CanSaveRow(r));
    if (!canSave() || incomplete) {
        MsgBox(QStringLiteral("Entries has incomplete information.  Please check."), vbExclamation);
        return false;
    }
    return true;
}

// mode 0 is a plain save and mode 1 is print and save, as set by cmdSave_Click and
// cmdPrintSave_Click. The previous slip numbers are cleared first, so a failed save leaves none
// behind.
bool ChargeWindow::Save(int mode) {
    lastSlip_.clear();
    lastSlips_.clear();
    postedIdNum_.clear();
    if (!Validate()) return false;
    // Save is disabled while posting runs; saveAndClear re-enables it from canSave when the save
    // does not go through.
    cmdSave_->setEnabled(false);
    const ChargeDocument charge = document();
    std::vector<int> rows;
    for (int r = 1; r <= entry_->lineCount(); ++r) {
        const ChargeLine& l = entry_->line(r);
        // Only rows that are saveable, that the document calls postable and, when rechecking is
        // on, that are still found on file are posted.
        if (!CanSaveRow(r) || !charge.postable(l) || !stillOnFile(l)) continue;
        rows.push_back(r);
    }
    // A window marked savesWithoutLines goes on to post its header even when there are no rows.
    if (rows.empty() && !description_.savesWithoutLines) {
        MsgBox(QStringLiteral("There is nothing to save."), vbInformation);
        return false;
    }
    QString number;
    std::vector<QString> numbers;
    // postRows lets a window post the rows itself: an empty number means failure and a value is
    // the slip number. No value at all falls back to the generic DocumentPoster.
    if (const std::optional<QString> own = postRows(rows, mode)) {
        if (own->isEmpty()) return false;
        number = *own;
        numbers = {number};
    } else {
        PostingPolicy policy = description_.posting;
        PostingDocument doc;
        doc.session = currentSession();
        preparePosting(policy, doc, mode);
        if (doc.approver.isEmpty()) doc.approver = approver_;
        // Each posted row's own record beside it, found by its item (an item is on one line only).
        std::map<QString, int> rowOfItem;
        // Maps each trimmed item id to its row. This relies on every item being on one line only,
        // which enterItem's duplicate check keeps.
        for (int r : rows) rowOfItem[entry_->line(r).itemId.trimmed()] = r;
        // The over-stock answer needs no number: it is logged with the line, so that after the number
        // only what needs it is written (on a server the number then goes with the commit).
        if (description_.logOverStock)
            policy.prepareLine = [own = policy.prepareLine](PostingLine& row) {
                if (own) own(row);
                logOverStockChoice(row);
            };
        // The custom step writes each line's record with the slip number, after running any custom
        // step the policy already had.
        if (policy.custom || recordsLines())
            policy.custom = [this, own = policy.custom, rowOfItem](const PostingLine& row, const QString& number) {
                if (own) own(row, number);
                const auto it = rowOfItem.find(row.card.ItemID.trimmed());
                if (it != rowOfItem.end()) postLineRecord(entry_->line(it->second), row, number);
            };
        // The header as preparePosting read it.
        const ChargeDocument posting = document();
        for (int r : rows) doc.lines.push_back(posting.postingLine(entry_->line(r), description_.stockCard, doc.session));
        arrangePosting(doc);
        const PostingResult result = DocumentPoster(policy).post(doc);
        // A failed post with rows returns false, leaving every line unmarked; when there are no
        // rows, the result is taken as it is.
        if (!result.posted && !rows.empty()) return false;
        number = result.number;
        numbers = result.numbers;
    }
    // Marks follow the commit, so a failed save leaves no row marked as posted.
    for (int r : rows) {
        entry_->line(r).posted = true;
        entry_->redraw(r);
    }
    // The slip numbers and the party's ID are kept after the post for printSlip and for anything
    // that reads them after the save.
    lastSlip_ = number;
    lastSlips_ = numbers;
    postedIdNum_ = party_.idNum;
    if (lblChargeSlip_) lblChargeSlip_->setText(number);
    return true;
}

// mode is passed on to Save, and only mode 1 prints.
void ChargeWindow::saveAndClear(int mode) {
    // What the cell editor shows is what is saved: its typing goes through the checks of Enter first.
    if (!entry_->commitPending()) return;
    bool posted = false;
    try {
        posted = Save(mode);
    } catch (const std::exception& e) {
        // Nothing was written: the window keeps its rows, so the user can try again; the database's own
        // text goes to the log only.
        tellSaveFailure(documentText(), e);
        cmdSave_->setEnabled(canSave());
        return;
    }
    if (!posted) {
        cmdSave_->setEnabled(canSave());
        return;
    }
    // printFailureTold_ is true when NotPrintedTold's count changed during printSlip, meaning a
    // not-printed message was shown.
    printFailureTold_ = false;
    if (mode == 1) {
        // The rows are posted: a printing failure is told, and the window still clears as saved.
        const int told = NotPrintedTold();
        try {
            printSlip();
        } catch (const std::exception& e) {
            tellFailure(e);
        }
        printFailureTold_ = NotPrintedTold() != told;
    }
    // Once the rows are posted, the window clears even if printing failed.
    ClearAll();
    afterSave();
}

// Prints nothing in this window, so for this window mode 1 adds only the print bookkeeping.
void ChargeWindow::printSlip() {}

QString ChargeWindow::documentText() const {
    // Names the document with the party's name, or its ID when the name is blank. For example,
    // document "X" with ID "12345" gives "X of 12345". With neither, the description's document
    // text is used alone.
    const QString who = party_.name.trimmed().isEmpty() ? party_.idNum.trimmed() : party_.name.trimmed();
    return who.isEmpty() ? description_.document : QStringLiteral("%1 of %2").arg(description_.document, who);
}

bool ChargeWindow::stillOnFile(const ChargeLine& l) {
    // Rechecking searches for the item again at save time. A probe line keeps the row itself
    // unchanged, though findItem still sets gDrugFound.
    if (!description_.recheckItemsAtSave) return true;
    ChargeLine probe;
    return findItem(l.itemId, probe);
}

void ChargeWindow::afterSave() {
    if (partyBox_ && partyBox_->isEnabled()) partyBox_->setFocus();
}

bool ChargeWindow::doctorLicensed(const QString& doctorCode, const QString& doctorName) {
    // Passes when pharma switch 93 is off or ValidateS2License accepts the doctor against the
    // items in the code column. Otherwise the user is told to check the doctor's record.
    if (!IsPharmaSwitchOn(QStringLiteral("93")) || ValidateS2License(doctorCode.trimmed(), *grid(), description_.col.code)) return true;
    MsgBox(QStringLiteral("Please check S2Number and S2 Expiry of doctor: ") + doctorName + QStringLiteral(" on build file module. "),
           vbInformation);
    return false;
}

void ChargeWindow::cmdSave_Click() { saveAndClear(0); }
void ChargeWindow::cmdPrintSave_Click() { saveAndClear(1); }

void ChargeWindow::ClearAll() {
    // The party is reset but keeps its kind.
    const ChargeParty::Kind kind = party_.kind;
    party_ = ChargeParty();
    party_.kind = kind;
    clearHeader();
    setGrid();
    if (lblChargeSlip_) lblChargeSlip_->clear();
    entry_->editor().setText(QString());
    cmdPrintSave_->setEnabled(false);
    cmdSave_->setEnabled(false);
    cmdClearRow_->setEnabled(false);  // no line is left to cancel, as when the window opened
    entry_->closeEditor();
}

// ---- Closing.

void ChargeWindow::Form_QueryUnload(bool& cancel, UnloadMode) {
    // Asks only when something could be saved; answering No to leaving cancels the close.
    if (canSave() && stayForUnsavedEntry()) cancel = true;
}

void ChargeWindow::Form_Unload() {
    // Stops every timer in the header so none of them fires on a window that is closing.
    for (QTimer* t : header_->findChildren<QTimer*>()) t->stop();
}

void ChargeWindow::cmdClose_Click() { close(); }

}  // namespace rv
