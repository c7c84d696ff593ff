// The pharmacy cash sale: pricing under the discount options, the tendered cash, the posting under
// official receipts of at most seven lines and the printed receipt.
#include "ChargeWindowFixture.h"
#include "cash/CashWindows.h"
#include "cash/frmEntryCash.h"
#include "charging/CashSale.h"
#include "entrykit/EntryGrid.h"
#include "platform/GridEditor.h"
#include "platform/Vb.h"
#include "PdfWorkstation.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace rv;

namespace {

class CashSaleTest : public ChargeWindowTest {
protected:
    void start(const QString& fixture = {}) {
        registerCashWindows();
        open(QStringLiteral("SIRH"), fixture);
        mdlMain.gLocationID = QStringLiteral("20");
        useDrugLookUps();
    }
    std::unique_ptr<frmEntryCash> window() {
        auto w = std::make_unique<frmEntryCash>();
        w->Form_Load();
        w->show();  // the cell editor opens only over a shown grid
        return w;
    }
    static QLineEdit* box(QWidget& w, const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    static QCheckBox* check(QWidget& w, const char* name) { return w.findChild<QCheckBox*>(QString::fromLatin1(name)); }
    static QString label(QWidget& w, const char* name) { return w.findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    bool type(frmEntryCash& w, int row, int col, const QString& text) {
        FlexGrid& g = *w.grid();
        g.setCurrentIndex(g.matrix()->index(row - 1, col));
        w.entry().openEditor();
        if (!w.entry().editor().isOpen()) return false;
        w.entry().editor().setText(text);
        return w.entry().commit();
    }
    void addRow(frmEntryCash& w, int row, const QString& item, const QString& qty) {
        ASSERT_TRUE(type(w, row, frmEntryCash::colCode, item)) << item.toStdString();
        ASSERT_TRUE(type(w, row, frmEntryCash::colQty, qty));
    }
    void printAndSave(frmEntryCash& w) { w.findChild<QPushButton*>(QStringLiteral("cmdPrintSave"))->click(); }
    int cashRows() { return count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE HospNum = 'CASH'")); }
};

}  // namespace

// Three items to a senior citizen: the two discountable items at the in-patient price less 20%, the third
// at the regular price; 500.00 tendered gives 281.60 change. Print posts one stock-card row per line under
// one receipt in one go and the receipt reads back the lines, the discount, the cash and the change.
TEST_F(CashSaleTest, SeniorSaleIsPostedAndItsReceiptPrinted) {
    start();
    auto w = window();
    EXPECT_EQ(check(*w, "chkSenior")->text(), QStringLiteral("&Senior Disc. (20%)"));
    EXPECT_EQ(label(*w, "lblCSSlip"), QStringLiteral("PH00000001"));
    box(*w, "txtName")->setText(QStringLiteral("SANTOS, LORNA"));
    addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("10"));
    addRow(*w, 2, QStringLiteral("10002"), QStringLiteral("2"));
    addRow(*w, 3, QStringLiteral("10003"), QStringLiteral("1"));
    EXPECT_EQ(label(*w, "lblTotal"), QStringLiteral("225.50"));  // 32.50 + 23.00 + 170.00 at the regular price
    check(*w, "chkSenior")->setChecked(true);
    // 3.50 x 0.8 x 10 = 28.00; 12.75 x 0.8 x 2 = 20.40; 170.00 (not discountable).
    EXPECT_EQ(col(*w, frmEntryCash::colAmount).mid(0, 3), (QStringList{"28.00", "20.40", "170.00"}));
    EXPECT_EQ(label(*w, "lblTotal"), QStringLiteral("218.40"));
    box(*w, "txtCash")->setText(QStringLiteral("500"));
    w->txtCash_KeyPress();
    EXPECT_EQ(label(*w, "lblChange"), QStringLiteral("281.60"));

    printAndSave(*w);
    ASSERT_EQ(w->receipts(), (std::vector<QString>{QStringLiteral("PH00000001")})) << messages->texts().join(u'|').toStdString();
    EXPECT_TRUE(w->EntrySaved);
    db::Recordset rs = conn().query(
        QStringLiteral("SELECT ItemID, IdNum, RefNum, Quantity, Amount, Discount, CashName, Senior, DispenserCode, PostOrReturn, InOut, "
                       "Sequence FROM tbInvStockCard WHERE HospNum = 'CASH' ORDER BY ItemID"));
    QStringList rows;
    for (; !rs.EOF_(); rs.MoveNext())
        rows << QStringList{rs.text(QStringLiteral("ItemID")), rs.text(QStringLiteral("IdNum")), rs.text(QStringLiteral("RefNum")),
                            vb::plain(rs.number(QStringLiteral("Quantity"))),
                            Currency::fromVariant(rs.value(QStringLiteral("Amount"))).toString(),
                            Currency::fromVariant(rs.value(QStringLiteral("Discount"))).toString(), rs.text(QStringLiteral("CashName")),
                            rs.text(QStringLiteral("DispenserCode")), rs.text(QStringLiteral("PostOrReturn")),
                            rs.text(QStringLiteral("InOut")), rs.text(QStringLiteral("Sequence"))}
                    .join(u'|');
    EXPECT_EQ(rows, (QStringList{"10001|CASH|PH00000001|10|28|4.5|SANTOS, LORNA|1|1|O|SC1",
                                 "10002|CASH|PH00000001|2|20.4|2.6|SANTOS, LORNA|1|1|O|SC2",
                                 "10003|CASH|PH00000001|1|170|0|SANTOS, LORNA|0|1|O|SC3"}));
    // The stock left the pharmacy.
    EXPECT_EQ(count(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = '10001' AND LocationID = '20'")), 4990);

    const QString text = rvtest::pdfText(rvtest::pdfPath(QStringLiteral("ORPrint_PH00000001")));
    EXPECT_TRUE(text.contains(QStringLiteral("SANTOS, LORNA"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("PH00000001\\s+PARACETAMOL 500MG TAB[^\\n]*\\s+10\\s+28.00\\s+4.50"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("AMOXICILLIN 500MG CAP[^\\n]*\\s+2\\s+20.40\\s+2.60"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("MORPHINE 10MG/ML AMP[^\\n]*\\s+1\\s+170.00\\s+0.00"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Grand\\s*Total\\s+13\\s+218.40\\s+7.10"))));
    EXPECT_TRUE(text.contains(QStringLiteral("Senior Disc. (20%)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Cash Tendered: 500.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Change: 281.60")));
    // The window is ready for the next customer.
    EXPECT_EQ(label(*w, "lblCSSlip"), QStringLiteral("PH00000002"));
    EXPECT_EQ(box(*w, "txtName")->text(), QStringLiteral("CASH"));
}

// Print refuses a sale whose cash is missing, not a number or short of the total: nothing posts and no
// receipt number is used.
TEST_F(CashSaleTest, PrintRefusesMissingOrShortCash) {
    struct Case {
        const char* cash;
        const char* message;
    };
    const Case cases[] = {
        {"", "Please enter the cash tendered."},
        {"abc", "Please enter the cash tendered."},
        {"32.49", "Amount is greater than tendered cash."},
    };
    start();
    auto w = window();
    addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("10"));  // 32.50
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cash);
        messages->clear();
        box(*w, "txtCash")->setText(QString::fromLatin1(c.cash));
        printAndSave(*w);
        EXPECT_TRUE(messages->shown(QString::fromLatin1(c.message))) << messages->texts().join(u'|').toStdString();
        EXPECT_EQ(cashRows(), 0);
        EXPECT_EQ(label(*w, "lblCSSlip"), QStringLiteral("PH00000001"));
        EXPECT_EQ(w->cell(1, frmEntryCash::colCode), QStringLiteral("10001"));  // the line stays for another try
    }
    messages->clear();
    box(*w, "txtCash")->setText(QStringLiteral("32.50"));  // exact cash is enough
    printAndSave(*w);
    EXPECT_EQ(cashRows(), 1) << messages->texts().join(u'|').toStdString();
}

// Other Discount takes a typed rate from 0 up to, not including, 100; anything else is refused and
// the box emptied, so no line is ever priced at nothing.
TEST_F(CashSaleTest, TypedRateOutsideZeroToBelowHundredIsRefused) {
    start();
    auto w = window();
    addRow(*w, 1, QStringLiteral("10002"), QStringLiteral("2"));  // 11.50 x 2 = 23.00
    check(*w, "chkOther")->setChecked(true);
    w->toggleOtherMark(1);
    struct Case {
        const char* typed;
        bool accepted;
        const char* amount;
    };
    const Case cases[] = {{"10", true, "20.70"}, {"99.5", true, "0.12"}, {"100", false, "23.00"}, {"150", false, "23.00"},
                          {"-5", false, "23.00"}, {"0", true, "23.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages->clear();
        box(*w, "txtOtherDesc")->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(w->txtOtherDesc_Validate(), c.accepted);
        w->repriceAll();
        EXPECT_EQ(messages->boxes().empty(), c.accepted);
        EXPECT_EQ(box(*w, "txtOtherDesc")->text().isEmpty(), !c.accepted);
        EXPECT_EQ(w->cell(1, frmEntryCash::colAmount), QString::fromLatin1(c.amount));
    }
}

// A sale of more than seven lines: the drug lines post first under their own receipt, the other lines
// under receipts of at most seven lines each, a number already used is skipped, and one receipt lists all.
// A line failing on the last receipt leaves nothing of the sale and gives its receipt numbers back.
TEST_F(CashSaleTest, LongSaleSplitsIntoReceiptsOfAtMostSevenLines) {
    QString fixture = QStringLiteral(
        "UPDATE tbInvMaster SET ItemClassificationID = 'A' WHERE ItemID IN ('10001', '10002');\n"
        "INSERT INTO tbInvStockCard (HospNum, IdNum, ItemID, RefNum, Quantity, Amount, RevenueID) "
        "VALUES ('X', 'X', '10001', 'PH00000002', 0, 0, 'PH');\n");
    for (int i = 1; i <= 8; ++i)
        fixture += QStringLiteral(
                       "INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, UnitOfMeasureID, RevenueID, isSeniorDiscounted, "
                       "ItemClassificationID) VALUES ('9000%1', 'GAUZE %1', 'PAD', 'PC', 'PH', 0, '4');\n"
                       "INSERT INTO tbInvent (ItemID, LocationID, OnHand, SellingPriceIn, SellingPriceOut, AverageCost) "
                       "VALUES ('9000%1', '20', 100, 2, 2, 1);\n")
                       .arg(i);
    start(fixture);
    auto w = window();
    // Other lines first in the grid: the posting still takes the drug pass first.
    for (int i = 1; i <= 8; ++i) addRow(*w, i, QStringLiteral("9000%1").arg(i), QStringLiteral("1"));
    addRow(*w, 9, QStringLiteral("10001"), QStringLiteral("1"));
    addRow(*w, 10, QStringLiteral("10002"), QStringLiteral("1"));
    box(*w, "txtCash")->setText(QStringLiteral("1,000"));
    rvtest::failInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"), QStringLiteral("disk full"),
                        QStringLiteral("90008"));
    printAndSave(*w);
    EXPECT_TRUE(w->receipts().empty());
    EXPECT_EQ(cashRows(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT CashNumber FROM tbPharmaCashNumbers")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = '10001' AND LocationID = '20'")), 5000);
    EXPECT_EQ(w->cell(10, frmEntryCash::colCode), QStringLiteral("10002"));  // the sale stays for another try
    rvtest::stopFailingInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"));
    printAndSave(*w);
    const std::vector<QString> receipts{QStringLiteral("PH00000001"), QStringLiteral("PH00000003"), QStringLiteral("PH00000004")};
    ASSERT_EQ(w->receipts(), receipts) << messages->texts().join(u'|').toStdString();
    db::Recordset rs = conn().query(QStringLiteral("SELECT RefNum, COUNT(*) AS N, MIN(Sequence) AS S FROM tbInvStockCard "
                                                   "WHERE HospNum = 'CASH' GROUP BY RefNum ORDER BY RefNum"));
    QStringList slips;
    for (; !rs.EOF_(); rs.MoveNext())
        slips << rs.text(QStringLiteral("RefNum")) + u'|' + rs.text(QStringLiteral("N")) + u'|' + rs.text(QStringLiteral("S"));
    EXPECT_EQ(slips, (QStringList{"PH00000001|2|PH1", "PH00000003|7|SC1", "PH00000004|1|SC8"}));
    const QString text = rvtest::pdfText(rvtest::pdfPath(QStringLiteral("ORPrint_PH00000001")));
    for (const QString& r : receipts) EXPECT_TRUE(text.contains(r)) << r.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Lines: 10"))) << text.toStdString();
}

// A line whose item has no class would be posted by neither the drug nor the other pass: Print refuses the
// sale and names the item, and nothing is posted.
TEST_F(CashSaleTest, PrintRefusesAnItemWithoutClass) {
    start(QStringLiteral("UPDATE tbInvMaster SET ItemClassificationID = NULL WHERE ItemID = '10003';\n"));
    auto w = window();
    addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("2"));
    addRow(*w, 2, QStringLiteral("10003"), QStringLiteral("1"));
    box(*w, "txtCash")->setText(QStringLiteral("500"));
    printAndSave(*w);
    EXPECT_TRUE(messages->texts().join(u'|').contains(QStringLiteral("Item 10003 (MORPHINE 10MG/ML AMP")))
        << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(cashRows(), 0);
    EXPECT_TRUE(w->receipts().empty());
}
