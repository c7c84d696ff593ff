#include "platform/FlexGrid.h"
#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

using rv::FlexGrid;

TEST(FlexGrid, TextMatrixWithAHeaderRow) {
    FlexGrid g;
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
    g.setCellBackColor(Qt::yellow);
    EXPECT_EQ(g.matrix()->cellBackColor(2, 0), QColor(Qt::yellow));
    g.RemoveItem(1);
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("10002"));
    EXPECT_EQ(g.matrix()->cellBackColor(1, 0), QColor(Qt::yellow));  // colours move with their rows
    g.setTextMatrix(1, 5, QStringLiteral("out of range"));             // ignored
    g.setRows(5);
    EXPECT_EQ(g.Rows(), 5);
    g.setCols(2);
    EXPECT_EQ(g.TextMatrix(1, 2), QString());
    g.setColWidth(1, 0);
    EXPECT_EQ(g.ColWidth(1), 0);
    g.setColWidth(1, 1500);
    EXPECT_NEAR(g.ColWidth(1), 1500, 15);
}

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
    EXPECT_FALSE(g.matrix()->data(g.matrix()->index(1, 0), Qt::BackgroundRole).isValid());
}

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
