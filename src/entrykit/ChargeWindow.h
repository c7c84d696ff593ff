#pragma once
#include "charging/ChargeDocument.h"
#include "charging/PricingRules.h"
#include "charging/QuantityCheck.h"
#include "entrykit/EntryGrid.h"
#include "entrykit/SlipPrinter.h"
#include "platform/FormDialog.h"
#include "platform/MsgBox.h"
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace rv {

class FlexGrid;
namespace db {
class Recordset;
}

// What a charge window is, as data: the frame builds the window from it.
struct ChargeWindowDescription {
    QString objectName, title;
    ChargeParty::Kind party = ChargeParty::Kind::InPatient;
    // Column 0 holds the line number; the frame draws the other cells with renderLine().
    std::vector<EntryColumn> columns;
    // false: no line-number column; renderLine() draws column 0 too.
    bool numbered = true;
    struct Columns {
        int code = 1, desc = 2, dosage = 5, qty = 6, stock = 7, amount = 8, remarks = 9;
        int slip = -1;  // a charge-slip column chosen through enterSlip()
    } col;
    int lines = 30;
    // The price rules of an item entered, of a quantity committed and of a substitute taken.
    const pricing::RuleList* entryRules = nullptr;
    const pricing::RuleList* quantityRules = nullptr;
    const pricing::RuleList* substituteRules = nullptr;
    StockCardProfile stockCard;
    PostingPolicy posting;
    SlipPrintPolicy slip;
    enum class Discount { None, LineTypeAB, Window } discount = Discount::None;
    QString postedListRole = QStringLiteral("frmListPosted");
    // Captions of the grid's frame and the buttons.
    QString gridCaption = QStringLiteral("Request &List");
    QString postedCaption = QStringLiteral("&LIST OF POSTED MEDICINES");
    QString clearRowCaption = QStringLiteral("&Cancel Request");
    // The question of the clear-row button.
    QString clearRowQuestion = QStringLiteral("Are you sure to delete this request?");
    // Whether a save asks for the approver's password when the hospital wants one.
    bool askApprover = true;
    // false: a dosage's frequency is the line's requested quantity, not its charged one (unit dose).
    bool frequencyIsQuantity = true;
    // Home in the editor steps back one editable column.
    bool homeStepsBack = false;
    // Esc in the cell editor leaves the cell; otherwise Esc anywhere is the window's close box.
    bool escLeavesEditor = false;
    // A save may post no line and still run the window's preface (unit-dose discontinues).
    bool savesWithoutLines = false;
    // The last column End visits before the next line; 0: the quantity column.
    int lastEntryColumn = 0;
    // Who may change a line's price: the hospital's setting; at client NOXEL only item 14004 (the
    // hospital's setting elsewhere); nobody.
    enum class PriceChange { Setting, ClientItem, Never } priceChange = PriceChange::Setting;
    // A line whose item the drug component no longer finds at save is not posted.
    bool recheckItemsAtSave = false;
    // The posting's Custom step logs a line's over-stock answer.
    bool logOverStock = false;
    // What a save writes, as a failed save names it (with the party: "The charge slip of ...").
    QString document = QStringLiteral("The charge slip");

    // The window's own words for the item entry and the save; the defaults are the in-patient window's.
    struct Message {
        QString text, title;  // title "": the program's title
        int icon = 0;         // the MsgBox icon (vbInformation ...)
    };
    struct Words {
        Message duplicate{QStringLiteral("The same medicine was already requested"), {}, vbExclamation};
        // An item set inactive: the text, or when it holds %1, the item's name and description in its place.
        Message inactive{QStringLiteral("Drug was set to inactive."), QStringLiteral("MESSAGE"), vbInformation};
        // A code the drug component does not find; no text: no message, the focus back in the cell.
        Message notFound;
        // The over-stock dialog's substitute that is not found.
        Message substituteNotFound{QStringLiteral("Drug code not found."), {}, vbInformation};
        // A quantity above the stock where the hospital refuses it; no text: the quantity check's own.
        Message shortStock;
        // The save's check of an entered line with a zero quantity or amount.
        Message zeroValue{QStringLiteral("Please check the quantity or amount of the entered items. Some entries have zero value!"),
                          QStringLiteral("WARNING"), vbCritical};
    } words;
};

// The empty previous-orders list under a window's grid: the five headers spread over the list's width (the
// remark twice as wide), one blank row, disabled until orders fill it.
void layOutPreviousOrders(FlexGrid& list);
// The list bound to the orders found: their fields as the columns and headers, enabled.
void bindPreviousOrders(FlexGrid& list, const db::Recordset& orders);

// The charge-window frame: a header slot that the window fills, the item grid over the document's lines,
// Save / Print & Save / clear row / posted list / close with its question, item and dosage entry,
// quantity entry with the stock and over-stock dialogs, the price change, the save through the document
// poster (one transaction) and the print of the committed slip.
//
// Adding a charge window (an employee charge, a cash sale ...):
//   1. src/<feature>/frmX.h/.cpp: `class frmX : public ChargeWindow`; its constructor passes a
//      ChargeWindowDescription (title, party kind, columns, rule lists, stock-card profile, posting and slip
//      policy, discount mode) and builds its header widgets into headerSlot().
//   2. Override the hooks the window needs: partyReady() (the look-up was made), priceContext(),
//      renderLine(), showTotals(), validateExtra(), preparePosting(), printSlip(), clearHeader();
//      the header look-ups (cmdHospNum_Click ...) fill party() and call partyChanged(); an out-patient
//      window builds entrykit/OutPatientHeader into headerSlot() and looks its party up through it
//      (onLookUp, readParty). setPartyBox() names the look-up box, which takes the focus after a save.
//      A choice that is only data is a description field, not a hook: who may change a price, the
//      re-check of the items at save, the over-stock log, the approver's question.
//   3. Register it in src/<feature>/<Feature>Windows.cpp (registerWindow with its role name; the console's
//      command table names the role), add its row to tests/entry/ChargeWindowTableTest.cpp (open with the
//      party found and two lines, a failing save, Print & Save, the posted rows and the slip) and test its
//      own rules in a file of its own.
// frmEntryOP (src/entry) is the worked example: a description function, its header, eleven small hooks;
// frmEntryOPMarkUp adds a window that prices its own lines and writes a record beside each posted row.
// A window never reads a price or an amount back from a cell: the lines (ChargeLine) hold them.
class ChargeWindow : public FormDialog {
    Q_OBJECT
public:
    explicit ChargeWindow(ChargeWindowDescription description, QWidget* parent = nullptr);
    ~ChargeWindow() override;

    // The party id to show when the window loads (set before Form_Load).
    QString PatientID;
    // Runs once however often it is called (the opener's call and the first showing).
    void Form_Load() override;

    // Item and dosage entry of the current cell ("..." or Enter on the code and dosage columns).
    bool cmdEntry_Click();
    // The commit of the cell editor; true when the cell took the text.
    bool txtEntry_DblClick();
    // Double-click on a row's amount: the price change.
    void grdItemList_DblClick();

    bool BlankRow(int row) const;
    virtual bool CanSaveRow(int row) const;
    bool canSave() const;
    // The gross of the open lines, "###0.00".
    QString TotalCharges() const;

    // A window whose clear-row button does something else (a whole request's cancel) overrides it.
    virtual void cmdClearRow_Click();
    void cmdPosted_Click();
    void cmdSave_Click();
    void cmdPrintSave_Click();
    void cmdClose_Click();

    bool Validate();
    // Posts the savable lines (mode 1 also prints); false when nothing was posted. A window whose
    // document is not a charge (a return) posts through its own service instead.
    virtual bool Save(int mode);
    void ClearAll();

    FlexGrid* grid() const;
    EntryGrid& entry() const { return *entry_; }
    QString patInfo(int index) const;
    QString cell(int row, int col) const;
    // The charge slip of the last save ("" when it posted nothing).
    const QString& lastSlip() const { return lastSlip_; }
    // Every number of the last save (a cash sale may need several receipts).
    const std::vector<QString>& lastSlips() const { return lastSlips_; }
    // The party and the lines as a document.
    ChargeDocument document() const;
    ChargeParty& party() { return party_; }
    const ChargeWindowDescription& description() const { return description_; }

protected:
    // Hooks.
    virtual void loadWindow() {}                 // the window's own part of Form_Load
    virtual bool partyReady();                   // before an item is entered: the party was looked up
    virtual PriceContext priceContext() const { return PriceContext::forPatient(party_.idNum, party_.accountNumber); }
    virtual QStringList renderLine(const ChargeLine& l) const = 0;
    enum class TotalsStep { Item, Quantity, ClearRow };
    virtual void showTotals(TotalsStep step) { Q_UNUSED(step); }
    // The first check of a save: no entered line with a zero quantity or amount.
    virtual bool checkLines();
    virtual bool validateExtra() { return true; }
    // The window's checks that come before the lines' and the approver's (the account, the credit limit).
    virtual bool validateFirst() { return true; }
    // The window's posting: the policy's steps for this save and the document's series, log text ...
    virtual void preparePosting(PostingPolicy& policy, PostingDocument& doc, int mode) {
        Q_UNUSED(policy);
        Q_UNUSED(doc);
        Q_UNUSED(mode);
    }
    // The document's rows once built, before they post (order, slip breaks).
    virtual void arrangePosting(PostingDocument& doc) { Q_UNUSED(doc); }
    // A window whose document is not a charge (a cash assessment) writes its savable rows itself and
    // answers the number it drew ("" when nothing was written); none: the document poster posts them.
    virtual std::optional<QString> postRows(const std::vector<int>& rows, int mode) {
        Q_UNUSED(rows);
        Q_UNUSED(mode);
        return std::nullopt;
    }
    // Whether a line's item is still on file at save (an item no longer found is not posted).
    virtual bool stillOnFile(const ChargeLine& l);
    virtual void printSlip();
    // The document a failed save names: the description's, of the party.
    virtual QString documentText() const;
    virtual void clearHeader() {}
    // After a save: the party box (setPartyBox) takes the focus for the next party.
    virtual void afterSave();
    // The save's print failed and its one message already said that the document was saved.
    bool printFailureTold() const { return printFailureTold_; }
    // Looks an item up for a line; fills the line's item fields (not the price). false: not found.
    virtual bool findItem(const QString& code, ChargeLine& line);
    virtual bool priceChangeAllowed(const ChargeLine& l) const;
    virtual void lineCleared(int row) { Q_UNUSED(row); }
    virtual void gridReset() {}  // after the grid's lines were emptied (column widths, totals labels)
    // The code column's entry and the quantity's commit; a return window chooses from issued lines instead.
    virtual bool enterItem(int row);
    // The charge-slip column's entry (a return window); false: nothing chosen.
    virtual bool enterSlip(int row) { Q_UNUSED(row); return false; }
    virtual bool commitQuantity(int row, const QString& text);
    // Where the editor goes after a cell took its text; false: the grid's End (the next entry column).
    virtual bool moveOn(int row, int col) {
        Q_UNUSED(row);
        Q_UNUSED(col);
        return false;
    }
    // The window's own record beside a posted line, by the posting's Custom step (the company-medicine record);
    // a window that keeps one says so, so that the posting runs a Custom step only where there is one.
    virtual bool recordsLines() const { return false; }
    virtual void postLineRecord(const ChargeLine& l, const PostingLine& row, const QString& number) {
        Q_UNUSED(l);
        Q_UNUSED(row);
        Q_UNUSED(number);
    }

    // Services for the window.
    QWidget* headerSlot() const { return header_; }
    // The header slot's layout (frames stacked, no margin), made at the first call.
    QVBoxLayout* headerLayout();
    QVBoxLayout* body() const { return body_; }
    void setPatInfo(int index, const QString& text);
    // The box the party is looked up from.
    void setPartyBox(QLineEdit* box) { partyBox_ = box; }
    // Under pharmacy switch 93, the requesting doctor's S2 licence must cover the dangerous drugs entered
    // (told with the doctor's name when not).
    bool doctorLicensed(const QString& doctorCode, const QString& doctorName);
    void setGrid();
    // The width the grid's columns are laid out from, in twips: the grid's width as the window was designed
    // (its minimum), never its width of the moment, so that a clear (after a save, at a new party) lays the
    // columns out as the window's load did however the window was sized since.
    int gridLayoutTwips() const;
    void fitNumberColumn();
    void showEvent(QShowEvent* e) override;
    void partyChanged();  // enables the entry once a party is found
    // Prices a line by the description's entry, quantity or substitute rules.
    enum class PriceStage { Entry, Quantity, Substitute };
    void priceRow(int row, PriceStage stage);
    // A new party's look-up never carries the previous party's typed lines over (asks first).
    bool askToDropLines();
    QString approver() const { return approver_; }
    QString postedIdNum() const { return postedIdNum_; }
    QLabel* chargeSlipLabel() const { return lblChargeSlip_; }
    void setChargeSlipLabel(QLabel* l) { lblChargeSlip_ = l; }
    // The window's previous-orders list: laid out empty now, and spread again over the width the shown
    // window gives it (it was first laid out before the window had its size).
    void setPreviousOrders(FlexGrid* list);
    // Under the grid, the antibiotic colour legend with the hospital's captions, when the hospital colours the classes.
    void addColorLegend(const QString& caption);
    QPushButton *cmdPrintSave_ = nullptr, *cmdSave_ = nullptr, *cmdClearRow_ = nullptr, *cmdPosted_ = nullptr,
                *cmdClose_ = nullptr;
    ChargeParty party_;

    void Form_QueryUnload(bool& cancel, UnloadMode mode) override;
    // The header's timers (a blinking notice) stop with the window.
    void Form_Unload() override;

    // More hooks.
    // A check before any cell's commit (the company-medicine windows: the mark-up is typed first).
    virtual bool cellCommitAllowed(int row, int col) { Q_UNUSED(row); Q_UNUSED(col); return true; }
    // A window that prices its lines itself (list cost plus a typed mark-up); true: the line is priced.
    virtual bool priceByWindow(int row, PriceStage stage) { Q_UNUSED(row); Q_UNUSED(stage); return false; }
    // The window's own quantity rules (fractions, the mark-up box, the short-stock refusal).
    virtual void quantityOptions(int row, QuantityOptions& options, QuantityInput& input) { Q_UNUSED(row); Q_UNUSED(options); Q_UNUSED(input); }
    // Whether a line takes the editor (a by-passed or locked order does not).
    virtual bool lineEditable(int row) const { Q_UNUSED(row); return true; }

private:
    // Enables the save buttons when a line can be saved; while they stay grey their tip names the typed
    // line that holds them back and what it lacks.
    void showSaveButtons();
    QString incompleteLineText() const;
    bool enterDosage(int row);
    bool substitute(int row, bool& ok);
    int rowOf(const ChargeLine& line) const;
    void saveAndClear(int mode);

    ChargeWindowDescription description_;
    std::unique_ptr<EntryGrid> entry_;
    QWidget* header_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QLabel* lblChargeSlip_ = nullptr;
    QLineEdit* partyBox_ = nullptr;
    FlexGrid* previousOrders_ = nullptr;
    bool formLoaded_ = false;
    QString approver_, lastSlip_, postedIdNum_;
    std::vector<QString> lastSlips_;
    bool printFailureTold_ = false;
};

}  // namespace rv
