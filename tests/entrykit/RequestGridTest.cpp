#include "TestSupport.h"
#include "entrykit/RequestGrid.h"
#include "platform/FlexGrid.h"

using namespace rv;

namespace {

// A request grid of three lines: code (1), a read-only description (2), dosage (3), quantity (4),
// amount (5).
class RequestGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.setCols(6);
        grid.setRows(4);
    }
    void line(int row, const char* code, const char* qty, const char* amount) {
        grid.setTextMatrix(row, 0, QString::number(row));
        grid.setTextMatrix(row, 1, QString::fromLatin1(code));
        grid.setTextMatrix(row, 4, QString::fromLatin1(qty));
        grid.setTextMatrix(row, 5, QString::fromLatin1(amount));
    }
    FlexGrid grid;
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
    // Only the number column filled: the line counts as blank, and a list of blank lines may be saved.
    for (int r = 1; r <= 3; ++r) grid.setTextMatrix(r, 0, QString::number(r));
    EXPECT_TRUE(requestRowBlank(grid, 1));
    int asked = 0;
    EXPECT_TRUE(requestGridSaveable(grid, [&](int) { return ++asked, false; })) << "an empty list";
    EXPECT_EQ(asked, 0);

    line(1, "A1", "2", "25.00");
    line(3, "C1", "1", "7.50");
    EXPECT_FALSE(requestRowBlank(grid, 1));
    EXPECT_TRUE(requestGridSaveable(grid, [](int) { return true; }));
    // Every line is asked, the blank one among them: one refusal refuses the list.
    QList<int> rows;
    EXPECT_FALSE(requestGridSaveable(grid, [&](int row) { return rows << row, row != 2; }));
    EXPECT_EQ(rows, QList<int>({1, 2}));
    EXPECT_EQ(requestGridTotal(grid, 5), QStringLiteral("32.50"));
}

}  // namespace
