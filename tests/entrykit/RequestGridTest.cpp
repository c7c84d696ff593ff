#include "TestSupport.h"
#include "entrykit/RequestGrid.h"
#include "common/mdlMain.h"
#include "platform/FlexGrid.h"
#include "printing/frmMessageBoxBarCode.h"
#include <QDialog>

using namespace rv;

namespace {

// A request grid of three lines: the number or scan mark (0), code (1), a read-only description (2),
// dosage (3), quantity (4), amount (5).
class RequestGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.setCols(6);
        lines.setLines(std::vector<ChargeLine>(3));
    }
    void line(int row, const char* code, const char* qty, const char* amount) {
        ChargeLine& l = lines.line(row);
        l.itemId = QString::fromLatin1(code);
        setLineQuantity(l, QString::fromLatin1(qty));
        setLineAmount(l, QString::fromLatin1(amount));
        lines.redraw(row);
    }
    FlexGrid grid;
    RequestLines lines{grid, [](const ChargeLine& l, int row) {
                           return QStringList{lineNumberText(l, row), l.itemId, QString(), lineDosageText(l), l.quantityText,
                                              l.amountText};
                       }};
};

TEST_F(RequestGridTest, TheEditorMovesOverTheEntryColumnsOnly) {
    const auto exempt = [](int col) { return col == 2; };
    struct Case {
        const char* name;
        int key, row, col, wantRow, wantCol;
    } cases[] = {
        {"End skips the read-only column", Qt::Key_End, 1, 1, 1, 3},
        {"End after the quantity goes to the next line's code", Qt::Key_End, 1, 4, 2, 1},
        {"End on the last line stays on it", Qt::Key_End, 3, 4, 3, 1},
        {"Home skips back over the read-only column", Qt::Key_Home, 2, 3, 2, 1},
        {"Home on the code stays", Qt::Key_Home, 2, 1, 2, 1},
        {"Up from the first line stays", Qt::Key_Up, 1, 3, 1, 3},
        {"Down", Qt::Key_Down, 1, 3, 2, 3},
        {"Page Down stops at the last line", Qt::Key_PageDown, 1, 4, 3, 4},
        {"Page Up stops at the first line", Qt::Key_PageUp, 3, 4, 1, 4},
    };
    for (const Case& c : cases) {
        int row = c.row, col = c.col;
        EXPECT_TRUE(moveEntryCell(grid, c.key, 1, 4, exempt, row, col)) << c.name;
        EXPECT_EQ(row, c.wantRow) << c.name;
        EXPECT_EQ(col, c.wantCol) << c.name;
    }
    int row = 1, col = 1;
    EXPECT_FALSE(moveEntryCell(grid, Qt::Key_Tab, 1, 4, exempt, row, col));
    grid.setRows(1);
    EXPECT_FALSE(moveEntryCell(grid, Qt::Key_Down, 1, 4, exempt, row, col)) << "a grid without lines";
}

TEST_F(RequestGridTest, SavingAsksEveryLineOfAListThatHasOne) {
    // Lines without an item count as blank, and a list of blank lines may be saved.
    EXPECT_FALSE(lines.filled(1));
    int asked = 0;
    EXPECT_TRUE(linesSaveable(lines, [&](int) { return ++asked, false; })) << "an empty list";
    EXPECT_EQ(asked, 0);

    line(1, "A1", "2", "25.00");
    line(3, "C1", "1", "7.50");
    EXPECT_TRUE(lines.filled(1));
    EXPECT_TRUE(linesSaveable(lines, [](int) { return true; }));
    // Every line is asked, the blank one among them: one refusal refuses the list.
    QList<int> rows;
    EXPECT_FALSE(linesSaveable(lines, [&](int row) { return rows << row, row != 2; }));
    EXPECT_EQ(rows, QList<int>({1, 2}));
    EXPECT_EQ(lines.sumText(), QStringLiteral("32.50"));
    // Emptied, the list shows one empty row with nothing of its former first line.
    lines.setLines({});
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_TRUE(grid.TextMatrix(1, 1).isEmpty());
    EXPECT_FALSE(lines.has(1));
}

// The scan of a line against its barcode, and each answer of the barcode box: the line ends verified
// ("1", moved on) or not ("0", marked wrong), by what the window's steps did.
TEST_F(RequestGridTest, AScanVerifiesItsLineOnlyWhenItStands) {
    enum Answer { None, Leave, Retry, Cancel, Change };
    struct Case {
        const char* name;
        const char* scan;
        Answer answer;
        bool cancels, takes;  // what the window's cancel and take steps do
        const char* verified;
        const char* mark;
        const char* steps;
    } cases[] = {
        {"its own barcode", "480001", None, false, false, "1", "1", "advance"},
        {"the box left without an answer", "999", Leave, false, false, "0", "[X]", "again"},
        {"scan again", "999", Retry, false, false, "0", "[X]", "again"},
        {"the line cancelled", "999", Cancel, true, false, "1", "1", "cancel advance"},
        {"the cancel declined", "999", Cancel, false, false, "0", "1", "cancel"},
        {"the scanned item taken", "999", Change, false, true, "1", "1", "take advance"},
        {"the scanned item refused", "999", Change, false, false, "0", "[X]", "take"},
    };
    for (const Case& c : cases) {
        rv::mdlMain.gBarcodeRetryScan = rv::mdlMain.gBarcodeCancelRequest = false;
        line(1, "A1", "2", "25.00");
        ChargeLine& l = lines.line(1);
        l = ChargeLine();
        l.itemId = QStringLiteral("A1");
        l.dosageId = QStringLiteral("1X1");
        l.barcode = QStringLiteral("480001");
        rvtest::ScriptedModals modals;
        rvtest::ScriptedMessages messages;
        if (c.answer != None)
            modals.next([&](QDialog& d) {
                auto& box = dynamic_cast<frmMessageBoxBarCode&>(d);
                if (c.answer == Leave) return int(QDialog::Rejected);
                if (c.answer == Retry) box.cmdRetry_Click();
                if (c.answer == Cancel) box.cmdCancel_Click();
                if (c.answer == Change) box.cmdChange_Click();
                return int(QDialog::Accepted);
            });
        QStringList done;
        ScanSteps steps;
        steps.scanAgain = [&] { done << QStringLiteral("again"); };
        steps.cancelLine = [&] {
            done << QStringLiteral("cancel");
            if (c.cancels) l.state = ChargeLine::State::Cancelled;
        };
        steps.takeScanned = [&] { return done << QStringLiteral("take"), c.takes; };
        steps.advance = [&] { done << QStringLiteral("advance"); };
        checkLineScan(l, QString::fromLatin1(c.scan), steps, nullptr);
        lines.redraw(1);
        EXPECT_EQ(l.scanned ? QStringLiteral("1") : QStringLiteral("0"), QString::fromLatin1(c.verified)) << c.name;
        EXPECT_EQ(grid.TextMatrix(1, 0), QString::fromLatin1(c.mark)) << c.name;
        EXPECT_EQ(done.join(u' '), QString::fromLatin1(c.steps)) << c.name;
    }
    rv::mdlMain.gBarcodeRetryScan = rv::mdlMain.gBarcodeCancelRequest = rv::mdlMain.gBarcodeChangeRequest = false;
    // The next line to scan: the line scanned is checked, the last line stays the last.
    grid.setRow(2);
    EXPECT_EQ(nextScanRow(lines, 2), 3);
    EXPECT_EQ(grid.TextMatrix(2, 0), QStringLiteral("[x]"));
    EXPECT_EQ(nextScanRow(lines, 3), 3);
}

}  // namespace
