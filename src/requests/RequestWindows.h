#pragma once
#include "charging/ChargeDocument.h"
#include "charging/QuantityCheck.h"
#include "entrykit/ChargeHeader.h"
#include "entrykit/RequestGrid.h"
#include "platform/AppError.h"
#include "platform/Currency.h"
#include "platform/FlexGrid.h"
#include "platform/Geometry.h"
#include "platform/GridEditor.h"
#include "platform/Vb.h"
#include <QAbstractButton>
#include <QScrollBar>
#include <QTimer>
#include <QVariantMap>
#include <QColor>
#include <QString>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace rv {

class frmCommEntry;
struct WindowResult;
namespace db {
class Recordset;
}

// What the in-patient request, out-patient request and take-home windows share around their lines.
namespace requestwin {

// The states a closed line shows in its remark and dosage; XXX stands for a closed line's figures.
inline const QString kCancelled = QStringLiteral("CANCELLED");
inline const QString kDelayed = QStringLiteral("DELAYED");
inline const QString kXXX = QStringLiteral("XXX");
// The code cell of a line priced at its maximum retail price; the item cells of a line outside medicare.
inline const QColor kPink = fromWinColor(0xFF80FF);
inline const QColor kNonMedicare = fromWinColor(0xC0E0FF);

// The total label's form: the amount with two decimals, as the slip prints it, and one leading blank
// before a value of zero or more.
QString totalText(const Currency& v);

// A button's click runs the window's handler under the window's error guard, named as the event.
template <class W>
void onClick(W* window, const QString& object, QAbstractButton* button, void (W::*handler)(), const char* name) {
    QObject::connect(button, &QAbstractButton::clicked, window, [window, object, handler, name] {
        guardEvent(object, QString::fromLatin1(name), [&] { (window->*handler)(); });
    });
}

// Whether the user holds the right to process requests, read again at opening so that a right taken away
// since the console loaded holds at once; says so when not.
bool mayProcessRequests();

// A station's request window for the console's parameters PatientID and RequestedStationID, made ready by
// prepare, then shown modally; the console reads whether it was left unserved. The window's reports go
// with it.
WindowResult showRequestWindow(frmCommEntry& w, const QVariantMap& p, const std::function<void()>& prepare);

// The admission's flags on opening: the patients-med notice, the executive package and, where the hospital
// marks them, the Torvena mark.
void showPatientFlags(const QString& admission, QLabel& executivePackage, QLabel& torvena);
// The senior box and its discount rate for the patient; a non-senior's rate box is disabled.
void showSeniorDiscount(bool senior, QCheckBox& box, QLineEdit& rate);
// The pending request's target location (client KQV only).
void showTargetLocation(const db::Recordset& pending, QLabel& label);

// The antibiotic legend and the lines' class colours, where the hospital colours antibiotic classes. Form is
// the window's designer form (the legend's labels bear the same names in every request window).
bool antibioticClassesShown();
template <class Form>
void showAntibioticClasses(Form& ui, QWidget& legend, const std::function<void()>& markLines) {
    if (!antibioticClassesShown()) return;
    showAntibioticLegend(legend, *ui.lblRed, *ui.lblBlue, *ui.lblGreen, *ui.lblOrange);
    markLines();
}
// The buttons of a list just opened: nothing to save yet, a senior's lines neither cancelled nor their
// discount rate changed; the VIP mark for a VIP.
template <class Form>
void showOpenedButtons(Form& ui, bool senior, bool vip) {
    ui.cmdCancel->setEnabled(!senior);
    if (!senior) ui.txtDiscount->setEnabled(false);
    ui.cmdPrintSave->setEnabled(false);
    ui.cmdSave->setEnabled(false);
    if (vip) ui.lblVIP->show();
}

// The companion button's steps of a window: its scan check, its entry of a typed item (not scanned) and its
// move to the next entry cell (End).
template <class W>
CompanionSteps companionSteps(W* window, void (W::*scan)(), bool (W::*enter)(bool), void (W::*navigate)(int)) {
    CompanionSteps steps;
    steps.scan = [window, scan] { (window->*scan)(); };
    steps.enter = [window, enter] { return (window->*enter)(false); };
    steps.next = [window, navigate] { (window->*navigate)(Qt::Key_End); };
    return steps;
}

// The scan check's steps of a window: its cancel of the current line, its entry of the scanned item and its
// move to the next line to scan; the window adds how it asks for the scan again.
template <class W>
ScanSteps scanSteps(W* window, void (W::*cancel)(), bool (W::*enter)(bool), void (W::*advance)()) {
    ScanSteps steps;
    steps.cancelLine = [window, cancel] { (window->*cancel)(); };
    steps.takeScanned = [window, enter] { return (window->*enter)(true); };
    steps.advance = [window, advance] { (window->*advance)(); };
    return steps;
}

// The cell editor's signals to the window's handlers, each under the window's error guard: the commit (the
// window's own handler and event name), the companion button, the keys that move; the spinner; a scroll of
// the grid closes the editor.
template <class W>
void connectEditor(W* w, GridEditor& editor, FlexGrid& grid, const QString& object, void (W::*commit)(),
                   const char* commitName) {
    QObject::connect(&editor, &GridEditor::commitRequested, w, [w, object, commit, commitName] {
        guardEvent(object, QString::fromLatin1(commitName), [&] { (w->*commit)(); });
    });
    QObject::connect(&editor, &GridEditor::companionClicked, w,
                     [w, object] { guardEvent(object, QStringLiteral("cmdEntry_Click"), [&] { w->cmdEntry_Click(); }); });
    QObject::connect(&editor, &GridEditor::navigate, w, [w, object](int key) {
        guardEvent(object, QStringLiteral("txtEntry_KeyDown"), [&] { w->txtEntry_Navigate(key); });
    });
    QObject::connect(&editor, &GridEditor::spinUp, w, [w] { w->UpDown_Change(true); });
    QObject::connect(&editor, &GridEditor::spinDown, w, [w] { w->UpDown_Change(false); });
    QObject::connect(grid.verticalScrollBar(), &QScrollBar::valueChanged, w, [&editor] { editor.close(); });
}

// The editor moved by a key (see moveEntryCell) among the entry columns from the code to lastCol, opened on
// the cell it reaches; false when the key moves nothing.
template <class W>
bool moveEditor(W* w, int key, int lastCol) {
    FlexGrid& g = *w->grid();
    int row = g.Row(), col = g.Col();
    if (!moveEntryCell(g, key, W::colCode, lastCol, [w](int c) { return w->ExcemptCol(c); }, row, col)) return false;
    g.setRow(row);
    g.setCol(col);
    w->PutTextBox(row, col);
    return true;
}

// The VIP mark's blinking: a quarter-second timer on the window's tick, started once a VIP's list is open.
template <class W>
QTimer* blinkTimer(W* w) {
    auto* timer = new QTimer(w);
    timer->setInterval(250);
    QObject::connect(timer, &QTimer::timeout, w, &W::timerB_Timer);
    return timer;
}

// The columns of a window's lines in which the common cells are drawn (the windows name them alike).
template <class W>
RequestColumns requestColumns() {
    return {.code = W::colCode, .desc = W::colDesc, .dosage = W::colDosage, .requested = W::colRequested,
            .issued = W::colIssued, .amount = W::colAmount, .remarks = W::colRemarks, .unitPrice = W::colSellPriceIn,
            .requestNumber = W::colRequestNumber, .nurse = W::colNurse, .requestDate = W::colRequestDate,
            .mark = W::colMark, .oldAmount = W::colOldAmount, .codeAsRequested = W::colCodeAsRequested,
            .generic = W::colGenericMark, .genericRequest = W::colGenericRequest, .choice = W::colChoice,
            .fixedCharge = W::colFixedCharge, .posted = W::colPosted, .barcode = W::colBarCode,
            .scanned = W::colScanned};
}

// The loading mark of a window while its list opens: set here, cleared when the opening ends however it ends.
class Loading {
public:
    explicit Loading(bool& flag) : flag_(flag) { flag_ = true; }
    ~Loading() { flag_ = false; }
    Loading(const Loading&) = delete;
    Loading& operator=(const Loading&) = delete;

private:
    bool& flag_;
};
// The end of an opening: the first line's code cell current, the loading over (the window's cell step runs
// next as for the user), and the scan from the first line under the barcode check.
void openAtFirstLine(FlexGrid& grid, bool& loading, int& scanRow);
// The previous-orders list as it opens: five columns, a header and one empty row.
void layoutPreviousOrders(FlexGrid& previous);

// The request's charge document: the patient the window looked up, served for the requesting doctor.
ChargeDocument requestCharge(const QString& hospitalNumber, const QString& idNum, const QString& roomId,
                             const QString& doctorId);

// The quantity check's input for a line: a closed line's figures show XXX, so none of them counts.
QuantityInput lineQuantityInput(const ChargeLine& l, const QString& text);

// The stock and amount checks before a save, in their order; false when one refuses (its message shown).
struct StockChecks {
    QString shortStock;                  // a line issuing more than its stock (pharmacy switch 9)
    Currency largeLimit;                 // the question over this amount
    QString largeQuestion, largeTitle;
    QString stockNotAvailable;           // ends the refusal when the stock cannot fill a line
    std::function<void()> refreshStock;  // reads the stock again before the stock refusal
};
bool passStockChecks(RequestLines& lines, const StockChecks& checks);
// Refuses (with its warning) a list with a line without a quantity or an amount; the last of the stock checks.
bool zeroValueRefused(const RequestLines& lines);

// Ticks one label kind (barcode or QR code) and clears the other; the print button shows with its text
// while a kind is ticked.
void chooseLabelKind(QCheckBox& ticked, QCheckBox& other, QAbstractButton& print, const QString& printText);

}  // namespace requestwin
}  // namespace rv
