/*
 * Drives an EntryGrid laid over a real FlexGrid, shown as an active window, using the column
 * layout of the manual in-patient charge table. The fixture builds the grid and the EntryGrid
 * together. It supplies a commit callback that writes typed text into that row's ChargeLine,
 * prices each unit at 2.5 and counts every call; setting acceptCommits to false makes it refuse.
 * Tests move to a cell with go, which also opens the editor, then send keys or call EntryGrid
 * methods and read back the position, the cell texts, the lines and the totals.
 */
#include "TestSupport.h"
#include "entrykit/EntryGrid.h"
#include "platform/FlexGrid.h"
#include "platform/Vb.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using namespace rv;

namespace {

using C = GridEditor::Companion;

// The manual in-patient charge window's table: code, dosage, quantity and remarks are typed.
EntryGrid::Setup chargeSetup() {
    EntryGrid::Setup s;
    // Each column gives a header with a leading alignment mark, a width and, for typed columns,
    // the editable flag. The code column adds a companion button and a 20-character limit, and the
    // quantity column sets one more flag. Zero-width columns are hidden, and column 0 holds the
    // line number.
    s.columns = {{">#", 300},
                 {">Code", 700, true, C::Button, 20},
                 {"<Product Description", 2000},
                 {"<Brand Name", 2000},
                 {"<UOM", 700},
                 {"<Dosage Frq.", 800, true},
                 {">Quantity", 1000, true, C::None, 0, true},
                 {">Stock", 800},
                 {">Amount", 1000},
                 {"<Remarks", 2000, true},
                 {"< MarkUpIn", 0}, {"< MarkUpOut", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}};
    // Column 6, the quantity, ends the regular entry path. End from it or from remarks goes to the
    // next line's code, and Home from remarks comes back to it.
    s.lastEntryColumn = 6;
    // Gives the texts for columns 1 to 16 in order. A zero quantity shows blank, stock shows only
    // when an item is set, and the over-stock choice lands in hidden column 14.
    s.render = [](const ChargeLine& l) {
        return QStringList{l.itemId, l.description, l.brandName, l.unitOfMeasure, l.dosageId,
                           l.quantity > 0 ? vb::Format(l.quantity, QStringLiteral("########0")) : QString(),
                           l.itemId.isEmpty() ? QString() : QString::number(l.stockOnHand), l.amountText, l.remark, l.unitText,
                           QString(), QString(), QString(), l.overStockChoice, QString(), QString()};
    };
    return s;
}

class EntryGridTest : public ::testing::Test {
protected:
    void SetUp() override { make(chargeSetup()); }
    void make(EntryGrid::Setup setup) {
        // The old EntryGrid is destroyed before its FlexGrid is replaced, so it is gone before the
        // grid it points at is deleted.
        entry.reset();
        grid = std::make_unique<FlexGrid>();
        grid->resize(900, 300);
        // Counts every call, refused ones too, so a test can show that no commit was tried. A
        // quantity of 4 gives an amount of 4 times 2.5, that is 10.00.
        setup.commit = [this](int row, int col, const QString& text) {
            ++commits;
            if (!acceptCommits) return false;
            ChargeLine& l = entry->line(row);
            if (col == 1) l.itemId = text;
            if (col == 5) l.dosageId = text;
            if (col == 6) {
                l.quantity = vb::Val(text);
                l.amount = Currency::fromDouble(l.quantity * 2.5);
                l.amountText = vb::Format(l.amount.toDouble(), QStringLiteral("######0.00"));
            }
            if (col == 9) l.remark = text;
            return true;
        };
        entry = std::make_unique<EntryGrid>(grid.get(), setup);
        // Reset numbers the lines and, as the first test shows, disables the grid, so the grid is
        // enabled again here before it is shown.
        entry->reset();
        grid->setEnabled(true);
        grid->show();
        grid->activateWindow();
        // An active window: the editor really holds the keyboard focus, as it does for the user.
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    }
    void go(int row, int col) {
        // The grid's model has no header row, so grid row r is model row r - 1.
        grid->setCurrentIndex(grid->matrix()->index(row - 1, col));
        entry->openEditor();
    }
    QLineEdit* editor() { return entry->editor().textBox(); }
    std::pair<int, int> at() { return {grid->Row(), grid->Col()}; }

    std::unique_ptr<FlexGrid> grid;
    std::unique_ptr<EntryGrid> entry;
    bool acceptCommits = true;
    int commits = 0;
};

TEST_F(EntryGridTest, ResetNumbersTheLinesAndDisablesTheGrid) {
    // Thirty lines plus the header give 31 rows. Line numbers carry a leading space, and the
    // header text loses its alignment mark.
    entry->reset();
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_EQ(grid->Rows(), 31);
    EXPECT_EQ(grid->TextMatrix(1, 0), QStringLiteral(" 1"));
    EXPECT_EQ(grid->TextMatrix(30, 0), QStringLiteral(" 30"));
    EXPECT_EQ(grid->TextMatrix(0, 1), QStringLiteral("Code"));
    EXPECT_TRUE(entry->blankRow(1));
    EXPECT_EQ(entry->totalText(), QStringLiteral("0.00"));
    EXPECT_EQ(grid->ColWidth(10), 0);
}

TEST_F(EntryGridTest, OnlyTypedColumnsGetTheEditorAndColumnZeroNever) {
    // Only columns 1, 5, 6 and 9 are marked as typed in the setup, and only those open the editor.
    for (int col = 0; col < 17; ++col) {
        go(1, col);
        const bool editable = col == 1 || col == 5 || col == 6 || col == 9;
        EXPECT_EQ(entry->editor().isOpen(), editable) << col;
    }
    go(1, 1);
    EXPECT_TRUE(entry->editor().button()->isVisible());
    EXPECT_EQ(editor()->maxLength(), 20);
    auto cellWidth = [&](int col) { return grid->visualRect(grid->matrix()->index(0, col)).width(); };
    // In the code column, the text box and its button together fill the cell; without the button,
    // the text box alone fills it.
    EXPECT_EQ(editor()->width() + entry->editor().button()->width(), cellWidth(1));
    go(1, 6);
    EXPECT_FALSE(entry->editor().button()->isVisible());
    EXPECT_EQ(editor()->width(), cellWidth(6));
}

TEST_F(EntryGridTest, KeysAreFilteredPerColumn) {
    go(1, 6);
    editor()->clear();
    // The quantity column keeps only digits and the point, so a-%5.5x becomes 5.5. The code column
    // upper-cases letters and keeps the apostrophe.
    QTest::keyClicks(editor(), QStringLiteral("a-%5.5x"));
    EXPECT_EQ(editor()->text(), QStringLiteral("5.5"));
    go(1, 1);
    editor()->clear();
    QTest::keyClicks(editor(), QStringLiteral("ab'1"));
    EXPECT_EQ(editor()->text(), QStringLiteral("AB'1"));
}

TEST_F(EntryGridTest, NavigationKeysPerColumnTable) {
    struct Case {
        int row, col;
        Qt::Key key;
        int toRow, toCol;
    };
    const Case cases[] = {
        {1, 1, Qt::Key_End, 1, 5},  {1, 5, Qt::Key_End, 1, 6},   {1, 6, Qt::Key_End, 2, 1},  {1, 9, Qt::Key_End, 2, 1},
        {29, 6, Qt::Key_End, 30, 1}, {30, 6, Qt::Key_End, 30, 1}, {1, 9, Qt::Key_Home, 1, 6}, {1, 6, Qt::Key_Home, 1, 6}, {1, 1, Qt::Key_Home, 1, 1},
        {1, 5, Qt::Key_Up, 1, 5},   {3, 5, Qt::Key_Up, 2, 5},    {3, 5, Qt::Key_Down, 4, 5}, {30, 5, Qt::Key_Down, 30, 5},
    };
    for (const Case& c : cases) {
        go(c.row, c.col);
        ASSERT_TRUE(entry->editor().isOpen());
        QTest::keyClick(editor(), c.key);
        EXPECT_EQ(at(), std::make_pair(c.toRow, c.toCol)) << c.row << "," << c.col << " key " << c.key;
        EXPECT_TRUE(entry->editor().isOpen()) << "the editor reopens on the new cell";
    }
    go(1, 6);
    QTest::keyClick(editor(), Qt::Key_PageDown);
    EXPECT_GT(grid->Row(), 1);
}

TEST_F(EntryGridTest, EnterCommitsThroughTheWindowAndMovesOn) {
    go(1, 6);
    editor()->setText(QStringLiteral("4"));
    // Enter commits through the callback, redraws the line, updates the total and moves to the
    // next line's code: a quantity of 4 gives an amount and total of 10.00.
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(entry->line(1).quantity, 4);
    EXPECT_EQ(grid->TextMatrix(1, 6), QStringLiteral("4"));
    EXPECT_EQ(grid->TextMatrix(1, 8), QStringLiteral("10.00"));
    EXPECT_EQ(entry->totalText(), QStringLiteral("10.00"));
    EXPECT_EQ(at(), std::make_pair(2, 1));
    // A refused commit keeps the cell and the editor.
    acceptCommits = false;
    go(2, 6);
    editor()->setText(QStringLiteral("7"));
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_EQ(at(), std::make_pair(2, 6));
    EXPECT_TRUE(entry->editor().isOpen());
    EXPECT_EQ(entry->line(2).quantity, 0);
}

// A fast typist's keys reach the window before the editor has moved: each key goes to the cell the
// editor stands on when the key is handled, so nothing typed after Enter is lost or lands a row too far.
TEST_F(EntryGridTest, KeysTypedRightAfterEnterLandInTheNextCell) {
    struct Case {
        int row, col;
        const char* committed;  // what the editor holds when Enter is pressed
        const char* typed;      // typed at once after Enter
        int toRow, toCol;
    };
    const Case cases[] = {
        {1, 5, "BID", "25", 1, 6},     // the dosage, then the quantity of the same line
        {1, 6, "4", "10001", 2, 1},    // the quantity, then the next line's code
        {12, 5, "TID", "7", 12, 6},    // a line below the visible rows: the grid scrolls first
        {12, 6, "3", "10002", 13, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
        make(chargeSetup());
        go(c.row, c.col);
        ASSERT_TRUE(entry->editor().isOpen());
        editor()->setText(QString::fromLatin1(c.committed));
        QWindow* window = grid->window()->windowHandle();
        ASSERT_NE(window, nullptr);
        // Posted to the window in one burst: delivered like keys from the keyboard, to whatever has the
        // focus at that moment.
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
        for (QChar ch : QString::fromLatin1(c.typed)) {
            // Maps each digit or letter to its key code; the typed strings hold only those
            // characters.
            const int key = ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_A + (ch.toUpper().unicode() - u'A');
            QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(ch)));
            QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch)));
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(at(), std::make_pair(c.toRow, c.toCol));
        ASSERT_TRUE(entry->editor().isOpen());
        EXPECT_EQ(entry->editor().row(), c.toRow);
        EXPECT_EQ(entry->editor().col(), c.toCol);
        EXPECT_EQ(editor()->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(grid->TextMatrix(c.row, c.col), QString::fromLatin1(c.committed));
        // The typed keys wait in the editor: not committed, and nothing a line further down.
        EXPECT_TRUE(grid->TextMatrix(c.toRow, c.toCol).isEmpty());
        EXPECT_TRUE(entry->blankRow(c.toRow + 1));
    }
}

TEST_F(EntryGridTest, ScrollingCancelsTheEditInsteadOfWritingIt) {
    go(1, 6);
    editor()->setText(QStringLiteral("999"));
    // Moving the scroll bar closes the editor without a commit. The 999 reaches neither the line
    // nor the cell, and the callback is never called.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    EXPECT_FALSE(entry->editor().isOpen());
    EXPECT_EQ(entry->line(1).quantity, 0);
    EXPECT_EQ(grid->TextMatrix(1, 6), QString());
    EXPECT_EQ(commits, 0);
}

TEST_F(EntryGridTest, SpinnerSteps) {
    struct Case {
        const char* text;
        bool up;
        const char* result;
    };
    // Steps move by whole units. 2.5 goes up to 3 and down to 1.5, 0.4 goes up to 1 and does not
    // go down, and an empty box steps up to 1.
    const Case cases[] = {{"2.5", true, "3"}, {"2.5", false, "1.5"}, {"0.4", true, "1"}, {"0.4", false, "0.4"}, {"", true, "1"}};
    go(1, 6);
    for (const Case& c : cases) {
        editor()->setText(QString::fromLatin1(c.text));
        entry->spin(c.up);
        EXPECT_EQ(editor()->text(), QString::fromLatin1(c.result)) << c.text << c.up;
    }
}

TEST_F(EntryGridTest, SaveRulesAndTotals) {
    ChargeLine l;
    l.itemId = QStringLiteral("A1");
    l.quantity = 2;
    l.amount = Currency::fromDouble(1000.5);
    // An amount of 1000.5 with no dosage: a line needs both a dosage and a non-zero amount to be
    // saveable.
    entry->setLine(1, l);
    EXPECT_FALSE(entry->canSaveRow(1)) << "no dosage";
    EXPECT_FALSE(entry->canSave());
    l.dosageId = QStringLiteral("BID");
    entry->setLine(1, l);
    EXPECT_TRUE(entry->canSave());
    ChargeLine zero = l;
    zero.amount = Currency();
    entry->setLine(2, zero);
    EXPECT_FALSE(entry->canSaveRow(2));
    // By default one saveable line is enough, even when another line is not saveable.
    EXPECT_TRUE(entry->canSave()) << "any line";
    ChargeLine second = l;
    second.amount = Currency::fromDouble(250);
    entry->setLine(2, second);
    EXPECT_EQ(entry->totalText(), QStringLiteral("1250.50"));
    // A cancelled line is left out of the total, so 1000.50 plus 250, which is 1250.50, drops back
    // to 1000.50.
    second.state = ChargeLine::State::Cancelled;
    entry->setLine(2, second);
    EXPECT_EQ(entry->totalText(), QStringLiteral("1000.50"));
    ChargeLine hidden;
    hidden.overStockChoice = QStringLiteral("Cancel");
    // A line holding only a hidden column's value still counts as non-blank.
    entry->setLine(3, hidden);
    EXPECT_FALSE(entry->blankRow(3)) << "a hidden value makes a line";

    EntryGrid::Setup every = chargeSetup();
    // Under EveryLine, each non-blank line must be saveable, so the zero-amount line blocks
    // saving.
    every.saveRule = EntryGrid::Setup::SaveRule::EveryLine;
    make(every);
    entry->setLine(1, l);
    EXPECT_TRUE(entry->canSave());
    entry->setLine(2, zero);
    EXPECT_FALSE(entry->canSave()) << "every non-blank line must be saveable";
}

}  // namespace
