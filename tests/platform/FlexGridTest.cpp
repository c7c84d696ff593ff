/*
 * Tests for FlexGrid, a grid whose matrix model keeps the headings in row 0 and the data rows
 * below it. The tests drive the grid through its text calls: AddItem with tab-separated fields,
 * TextMatrix, setRows and setCols, and per-cell colours. QAbstractItemModelTester watches the
 * model while it changes. rv::fillRows and rv::showRows fill the grid from a Recordset. Column
 * widths are set in twips, and the tests check that they grow enough to fit a heading or a date,
 * however and whenever the width, heading or font was set.
 */
#include "platform/FlexGrid.h"
#include "platform/db/Recordset.h"
#include <QDateTime>
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QStyle>
#include <functional>
#include <gtest/gtest.h>

using rv::FlexGrid;

// The heading row counts as row 0, so Rows() is 1 with headings alone. Each AddItem adds one row
// whose tab-separated fields fill the columns in order.
TEST(FlexGrid, TextMatrixWithAHeaderRow) {
    FlexGrid g;
    // The tester is parented to the grid, so it is deleted with the grid. In Fatal mode, any model
    // signal or index that breaks the item-model rules ends the test at once.
    new QAbstractItemModelTester(g.matrix(), QAbstractItemModelTester::FailureReportingMode::Fatal, &g);
    g.setCols(3);
    g.setHeaders({QStringLiteral("Code"), QStringLiteral("Item"), QStringLiteral("Qty")});
    EXPECT_EQ(g.Rows(), 1);
    g.AddItem(QStringLiteral("10001\tPARACETAMOL\t10"));
    g.AddItem(QStringLiteral("10002\tAMOXICILLIN\t21"));
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("Item"));
    EXPECT_EQ(g.TextMatrix(2, 2), QStringLiteral("21"));
    EXPECT_EQ(g.matrix()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Qty"));
    g.setRow(2);
    EXPECT_EQ(g.Row(), 2);
    // The colour goes to the current row that setRow(2) chose; the check reads column 0 of that
    // row.
    g.setCellBackColor(Qt::yellow);
    EXPECT_EQ(g.matrix()->cellBackColor(2, 0), QColor(Qt::yellow));
    // Removing row 1, the first data row, shifts "10002" up into row 1, and its yellow is expected
    // to move with it.
    g.RemoveItem(1);
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("10002"));
    EXPECT_EQ(g.matrix()->cellBackColor(1, 0), QColor(Qt::yellow));  // colours move with their rows
    // Column 5 lies past the three columns, and the call is expected to change nothing.
    g.setTextMatrix(1, 5, QStringLiteral("out of range"));             // ignored
    g.setRows(5);
    EXPECT_EQ(g.Rows(), 5);
    // After shrinking to two columns, column 2 is out of range, and reading it answers an empty
    // string.
    g.setCols(2);
    EXPECT_EQ(g.TextMatrix(1, 2), QString());
    // A width of 0 reads back as exactly 0. A later 1500 twips reads back only within 15 twips,
    // which allows for rounding.
    g.setColWidth(1, 0);
    EXPECT_EQ(g.ColWidth(1), 0);
    g.setColWidth(1, 1500);
    EXPECT_NEAR(g.ColWidth(1), 1500, 15);
}

// Row 2 is coloured and then cut away by setRows(1). The new rows that AddItem brings back at rows
// 1 and 2 must carry no background or foreground colour.
TEST(FlexGrid, RowsAddedAfterShrinkingStartWithoutOldColours) {
    FlexGrid g;
    g.setCols(2);
    g.AddItem(QStringLiteral("10001\t1"));
    g.AddItem(QStringLiteral("10002\t2"));
    g.setRow(2);
    g.setCellBackColor(Qt::red);
    g.setCellForeColor(Qt::white);
    g.setRows(1);
    g.AddItem(QStringLiteral("20001\t3"));
    g.AddItem(QStringLiteral("20002\t4"));
    EXPECT_EQ(g.TextMatrix(2, 0), QStringLiteral("20002"));
    EXPECT_FALSE(g.matrix()->cellBackColor(2, 0).isValid());
    EXPECT_FALSE(g.matrix()->cellForeColor(2, 1).isValid());
    // The model's own BackgroundRole is checked as well as cellBackColor, so a view that draws
    // from the model shows no stale colour either.
    EXPECT_FALSE(g.matrix()->data(g.matrix()->index(1, 0), Qt::BackgroundRole).isValid());
}

// setDataRows puts all data rows in at once under the heading row. For 20000 rows, Rows() is 20001
// and row i+1 holds the number i. clearRows then leaves only the heading row.
TEST(FlexGrid, BulkLoadOfALongList) {
    FlexGrid g;
    new QAbstractItemModelTester(g.matrix(), QAbstractItemModelTester::FailureReportingMode::Fatal, &g);
    g.setCols(4);
    std::vector<QStringList> rows;
    for (int i = 0; i < 20000; ++i) rows.push_back({QString::number(i), QStringLiteral("NAME"), QStringLiteral("01"), QStringLiteral("R")});
    g.matrix()->setDataRows(std::move(rows));
    EXPECT_EQ(g.Rows(), 20001);
    EXPECT_EQ(g.TextMatrix(20000, 0), QStringLiteral("19999"));
    g.clearRows();
    EXPECT_EQ(g.Rows(), 1);
}

// A server hands dates back as date-times and the embedded files as text: both show alike.
TEST(FlexGrid, RowsFromARecordsetShowEveryValueByOneRule) {
    FlexGrid g;
    g.setCols(2);
    // The recordset has three fields while the grid has two columns, so fillRows is expected to
    // widen the grid to three. A null shows as empty, 12.5 as "12.5", and both the QDateTime and
    // the text stamp show as month/day/year with a 12-hour time.
    const rv::db::Recordset rs({QStringLiteral("Name"), QStringLiteral("Qty"), QStringLiteral("Stamp")},
                               {{QStringLiteral("PARACETAMOL"), 12.5, QDateTime(QDate(2026, 12, 12), QTime(9, 5))},
                                {QVariant(), 3, QStringLiteral("2026-12-12 21:05:00")}});
    // Three placeholder rows are added, yet after fillRows the grid holds only the heading row and
    // the two records, so Rows() is 3.
    g.AddItem(QStringLiteral("x\ty"));
    g.AddItem(QStringLiteral("x\ty"));
    g.AddItem(QStringLiteral("x\ty"));
    rv::fillRows(g, rs);
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.Cols(), 3);
    const QStringList first{g.TextMatrix(1, 0), g.TextMatrix(1, 1), g.TextMatrix(1, 2)};
    const QStringList second{g.TextMatrix(2, 0), g.TextMatrix(2, 1), g.TextMatrix(2, 2)};
    EXPECT_EQ(first, (QStringList{"PARACETAMOL", "12.5", "12/12/2026 09:05:00 AM"}));
    EXPECT_EQ(second, (QStringList{"", "3", "12/12/2026 09:05:00 PM"}));
    // showRows on the same recordset leaves the current row on the first data row.
    rv::showRows(g, rs);
    EXPECT_EQ(g.Row(), 1);
}

namespace {
// What a heading needs to be drawn whole: its text and the header's margins on both sides.
int headingNeed(const FlexGrid& g, int col) {
    // The heading text is measured in the header's own font, plus PM_HeaderMargin on each side.
    // This is the least section width the test accepts for a shown column that has a heading.
    const QHeaderView* h = g.horizontalHeader();
    return h->fontMetrics().horizontalAdvance(g.TextMatrix(0, col)) + 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
}
}  // namespace

// Column widths come in twips measured in a narrower font than ours: a shown column still fits its heading
// and its dates, however and whenever the width, the heading or the font was set; a hidden one stays hidden,
// and a column already wide enough keeps its width.
TEST(FlexGridWidths, AColumnFitsItsHeadingAndItsDates) {
    // The date carries a morning time, and the check below also measures the same date with PM. A
    // column sized for one date therefore stays wide enough whichever half of the day comes next.
    const QString date = QStringLiteral("12/13/2026 10:41:07 AM");
    struct Case {
        const char* name;
        std::function<void(FlexGrid&)> set;
        int col;
        bool hidden, fitsDate;
        // A value of 0 means only the fit checks apply. A value such as 3000 or 600 means the
        // width must also stay within 15 twips of it.
        int exactTwips;  // > 0: the width stays as set
    } cases[] = {
        {"width, then heading", [](FlexGrid& g) { g.setColWidth(1, 500); g.setTextMatrix(0, 1, QStringLiteral("Dosage Frequency")); }, 1, false, false, 0},
        {"heading, then width", [](FlexGrid& g) { g.setTextMatrix(0, 1, QStringLiteral("Dosage Frequency")); g.setColWidth(1, 500); }, 1, false, false, 0},
        {"a heading of one column in many", [](FlexGrid& g) {
             // All three columns are set to 400 twips, but only column 2, headed "Dosage
             // Frequency", is checked.
             g.setHeaders({QStringLiteral("#"), QStringLiteral("Requested Qty"), QStringLiteral("Dosage Frequency")});
             for (int c = 0; c < 3; ++c) g.setColWidth(c, 400);
         }, 2, false, false, 0},
        {"dragged narrower", [](FlexGrid& g) { g.setTextMatrix(0, 1, QStringLiteral("Dosage Frequency")); g.setColWidth(1, 3000); g.horizontalHeader()->resizeSection(1, 10); }, 1, false, false, 0},
        {"a larger font", [](FlexGrid& g) {
             // The font grows by six points after the width is set. headingNeed measures in the
             // header's font, so the heading must fit as drawn at the larger size.
             g.setTextMatrix(0, 1, QStringLiteral("Dosage Frequency"));
             g.setColWidth(1, 500);
             QFont f = g.font();
             f.setPointSize(f.pointSize() + 6);
             g.setFont(f);
         }, 1, false, false, 0},
        {"hidden", [](FlexGrid& g) { g.setTextMatrix(0, 1, QStringLiteral("Dosage Frequency")); g.setColWidth(1, 0); }, 1, true, false, 0},
        {"hidden, then shown", [](FlexGrid& g) { g.setTextMatrix(0, 1, QStringLiteral("Dosage Frequency")); g.setColWidth(1, 0); g.setColWidth(1, 300); }, 1, false, false, 0},
        {"wide enough already", [](FlexGrid& g) { g.setTextMatrix(0, 1, QStringLiteral("Qty")); g.setColWidth(1, 3000); }, 1, false, false, 3000},
        {"a date typed in", [date](FlexGrid& g) { g.setTextMatrix(0, 1, QStringLiteral("Date")); g.setColWidth(1, 600); g.setTextMatrix(1, 1, date); }, 1, false, true, 0},
        {"a date in a row added", [date](FlexGrid& g) { g.setColWidth(1, 600); g.AddItem(QStringLiteral("1\t") + date); }, 1, false, true, 0},
        {"dates of a list loaded", [date](FlexGrid& g) {
             // The first row holds only the first ten characters of the date and the second row
             // holds all of it. The column must fit the full date.
             g.setColWidth(1, 600);
             g.matrix()->setDataRows(std::vector<QStringList>{{QStringLiteral("1"), date.left(10)}, {QStringLiteral("2"), date}});
         }, 1, false, true, 0},
        {"a text that is no date", [](FlexGrid& g) { g.setColWidth(1, 600); g.setTextMatrix(1, 1, QStringLiteral("PARACETAMOL 500 MG TABLET")); }, 1, false, false, 600},
    };
    // Each case gets a fresh grid of three columns and three rows, so row 0 holds the headings and
    // rows 1 and 2 can hold typed dates.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlexGrid g;
        g.setCols(3);
        g.setRows(3);
        c.set(g);
        // A width of 0 must hide the column and keep ColWidth at 0; no fitting widens a hidden
        // column.
        if (c.hidden) {
            EXPECT_TRUE(g.isColumnHidden(c.col));
            EXPECT_EQ(g.ColWidth(c.col), 0);
            continue;
        }
        // The fit checks use the header section's size in pixels, while exactTwips is compared
        // through ColWidth in twips.
        const int width = g.horizontalHeader()->sectionSize(c.col);
        if (c.exactTwips > 0) {
            EXPECT_NEAR(g.ColWidth(c.col), c.exactTwips, 15);
        }
        // The date cases that set no heading skip this check.
        if (!g.TextMatrix(0, c.col).isEmpty()) {
            EXPECT_GE(width, headingNeed(g, c.col)) << g.TextMatrix(0, c.col).toStdString();
        }
        if (c.fitsDate) {  // the afternoon's time as well: the column does not grow again at the next date
            EXPECT_GT(width, g.fontMetrics().horizontalAdvance(date));
            EXPECT_GT(width, g.fontMetrics().horizontalAdvance(QStringLiteral("12/13/2026 10:41:07 PM")));
        }
    }
}
