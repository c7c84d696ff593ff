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
#include "database/HospitalDatabase.h"
#include "session/frmShift.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QApplication>
#include <QTest>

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
    static QPushButton* button(QWidget& w, const char* name) { return w.findChild<QPushButton*>(QString::fromLatin1(name)); }
    static void focus(QWidget* box, bool in) {
        QFocusEvent e(in ? QEvent::FocusIn : QEvent::FocusOut);
        QCoreApplication::sendEvent(box, &e);
    }
    // Item 90001: in-patient price 50.00, cash price 60.00, cost 30.00, senior-discountable; 90002: cash price
    // 100.00, not discountable; 90003: cash price 1,234.50.
    static QString pricedItems() {
        return QStringLiteral(
            "INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, UnitOfMeasureID, RevenueID, isSeniorDiscounted, ItemClassificationID) "
            "VALUES ('90001', 'CAPTOPRIL', '25MG TAB', 'TAB', 'PH', 1, '1'), ('90002', 'LOSARTAN', '50MG TAB', 'TAB', 'PH', 0, '1'), "
            "('90003', 'NEBULIZER', 'KIT', 'PC', 'PH', 0, '4');\n"
            "INSERT INTO tbInvent (ItemID, LocationID, OnHand, SellingPriceIn, SellingPriceOut, AverageCost) VALUES "
            "('90001', '20', 100, 50, 60, 30), ('90002', '20', 100, 100, 100, 70), ('90003', '20', 100, 1234.5, 1234.5, 900);\n");
    }
    int cashRows() { return count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE HospNum = 'CASH'")); }
};

}  // namespace

// Three items to a senior citizen: the two discountable items at the in-patient price less 20%, the third
// at the regular price; 500.00 tendered gives 281.60 change. Print posts one stock-card row per line under
// one receipt, with one sequence number for the receipt, and the receipt reads back the lines, the
// discount, the cash and the change, with the senior discount's remark.
TEST_F(CashSaleTest, SeniorSaleIsPostedAndItsReceiptPrinted) {
    start();
    auto w = window();
    EXPECT_EQ(check(*w, "chkSenior")->text(), QStringLiteral("&Senior Disc. ( 20%)"));
    EXPECT_EQ(label(*w, "lblCSSlip"), QStringLiteral(" PH00000001"));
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
    EXPECT_EQ(rows, (QStringList{"10001|CASH|PH00000001|10|28|4.5|CASH|1|1|O|PH1",
                                 "10002|CASH|PH00000001|2|20.4|2.6|CASH|1|1|O|PH1",
                                 "10003|CASH|PH00000001|1|170|0|CASH|0|1|O|PH1"}));
    // The demo's medicines are drugs: one receipt advanced the drug-line counter once.
    EXPECT_EQ(count(QStringLiteral("SELECT DrugNumber FROM tbPharmaCashNumbers")), 2);
    // The stock left the pharmacy.
    EXPECT_EQ(count(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = '10001' AND LocationID = '20'")), 4990);

    const QString text = rvtest::pdfText(rvtest::pdfPath(QStringLiteral("ORPrint_PH00000001")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("PH00000001\\s+PARACETAMOL 500MG TAB[^\\n]*\\s+10\\s+28.00\\s+4.50"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("AMOXICILLIN 500MG CAP[^\\n]*\\s+2\\s+20.40\\s+2.60"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("MORPHINE 10MG/ML AMP[^\\n]*\\s+1\\s+170.00\\s+0.00"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Grand\\s*Total\\s+13\\s+218.40\\s+7.10"))));
    EXPECT_TRUE(text.contains(QStringLiteral("Senior Citizen Discount ( 20%)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Cash Tendered: 500.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Change: 281.60")));
    // The window is ready for the next customer.
    EXPECT_EQ(label(*w, "lblCSSlip"), QStringLiteral(" PH00000002"));
    EXPECT_EQ(label(*w, "lblPatInfo_0"), QStringLiteral("CASH"));
}

// A workstation at location 186: a drug (class A) is looked up, checked and taken at the main pharmacy
// ("20"); an item of another class is checked against and taken from the workstation's own stock.
TEST_F(CashSaleTest, DrugLinesLeaveTheMainPharmacyOtherLinesTheWorkstation) {
    start(QStringLiteral(
        "INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, UnitOfMeasureID, RevenueID, isSeniorDiscounted, ItemClassificationID) "
        "VALUES ('92000', 'LOSARTAN', '50MG TAB', 'TAB', 'PH', 1, 'A');\n"
        "INSERT INTO tbInvent (ItemID, LocationID, OnHand, SellingPriceIn, SellingPriceOut, AverageCost) VALUES "
        "('92000', '20', 100, 10, 12, 5), ('92000', '186', 7, 10, 12, 5), ('20001', '186', 40, 15, 14, 4.5);\n"));
    mdlMain.gLocationID = QStringLiteral("186");
    auto w = window();
    addRow(*w, 1, QStringLiteral("92000"), QStringLiteral("10"));  // above the 7 at 186: no over-stock question
    addRow(*w, 2, QStringLiteral("20001"), QStringLiteral("2"));
    EXPECT_EQ(col(*w, frmEntryCash::colStock).mid(0, 2), (QStringList{"100", "40"}));
    box(*w, "txtCash")->setText(QStringLiteral("500"));
    printAndSave(*w);
    ASSERT_FALSE(w->receipts().empty()) << messages->texts().join(u'|').toStdString();
    db::Recordset rs = conn().query(QStringLiteral("SELECT ItemID, LocationID FROM tbInvStockCard WHERE HospNum = 'CASH' ORDER BY ItemID"));
    QStringList rows;
    for (; !rs.EOF_(); rs.MoveNext()) rows << rs.text(QStringLiteral("ItemID")) + u'|' + rs.text(QStringLiteral("LocationID"));
    EXPECT_EQ(rows, (QStringList{"20001|186", "92000|20"}));
    auto onHand = [this](const char* item, const char* location) {
        return count(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = ? AND LocationID = ?"),
                     {QString::fromLatin1(item), QString::fromLatin1(location)});
    };
    EXPECT_EQ(onHand("92000", "20"), 90);
    EXPECT_EQ(onHand("92000", "186"), 7);
    EXPECT_EQ(onHand("20001", "186"), 38);
    EXPECT_EQ(onHand("20001", "20"), 1500);
}

// The demo's medicines are drugs to the sale: a senior sale of a medicine takes the senior road (senior
// bit, drug sequence), and every line of it, the supply's too, carries the senior rate. The receipt names
// the cashier, not the cashier's role.
TEST_F(CashSaleTest, DemoSeniorSaleTakesTheSeniorRoad) {
    start();
    mdlMain.gPosition = QStringLiteral("Chief Pharmacist");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvMaster WHERE ItemID IN ('10001', '10002', '10003', '10005') "
                                   "AND ItemClassificationID IN ('A', 'B', 'C')")),
              4);
    auto w = window();
    addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("10"));
    addRow(*w, 2, QStringLiteral("20001"), QStringLiteral("1"));
    check(*w, "chkSenior")->setChecked(true);
    box(*w, "txtCash")->setText(QStringLiteral("500"));
    printAndSave(*w);
    ASSERT_FALSE(w->receipts().empty()) << messages->texts().join(u'|').toStdString();
    db::Recordset rs = conn().query(QStringLiteral("SELECT ItemID, Senior, CreditMemoNum, SUBSTR(Sequence, 1, 2) AS S FROM tbInvStockCard "
                                                   "WHERE HospNum = 'CASH' ORDER BY ItemID"));
    QStringList rows;
    for (; !rs.EOF_(); rs.MoveNext())
        rows << QStringList{rs.text(QStringLiteral("ItemID")), rs.text(QStringLiteral("Senior")), rs.text(QStringLiteral("CreditMemoNum")),
                            rs.text(QStringLiteral("S"))}
                    .join(u'|');
    EXPECT_EQ(rows, (QStringList{"10001|1|20|PH", "20001|0|20|SC"}));
    const QString text = rvtest::pdfText(rvtest::pdfPath(QStringLiteral("ORPrint_") + w->receipts().front()));
    EXPECT_TRUE(text.contains(QStringLiteral("Cashier: ANNA REYES"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Chief Pharmacist")));
}

// The window as it opens: its frames, captions, grid columns and buttons, the shift in the title, the
// senior caption with its blank (or "Not available" when no rate is set), the type frames shut.
TEST_F(CashSaleTest, WindowOpensWithItsFramesCaptionsAndRates) {
    const struct {
        const char* rates;
        int shift;
        const char* senior;
        bool seniorEnabled;
        const char* other;
        const char* title;
    } cases[] = {
        {"20, 10", 2, "&Senior Disc. ( 20%)", true, "&Other Discount", "Pharmacy Cash Sales (Second Shift)"},
        {"12.5, 0", 1, "&Senior Disc. ( 12.5%)", true, "Not available", "Pharmacy Cash Sales (First Shift)"},
        {"0, 10", 4, "Not available", false, "&Other Discount", "Pharmacy Cash Sales"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rates);
        TearDown();
        SetUp();
        const QStringList r = QString::fromLatin1(c.rates).split(QStringLiteral(", "));
        start(QStringLiteral("UPDATE PATIENT_DATA..tbHospitalInfo SET SeniorDiscount = %1, CashEmployeeDiscount = %2;\n").arg(r[0], r[1]));
        frmShift::setShift(static_cast<qint16>(c.shift));
        auto w = window();
        EXPECT_EQ(w->windowTitle(), QString::fromLatin1(c.title));
        EXPECT_EQ(check(*w, "chkSenior")->text(), QString::fromLatin1(c.senior));
        EXPECT_EQ(check(*w, "chkSenior")->isEnabled(), c.seniorEnabled);
        EXPECT_EQ(check(*w, "chkEmployee")->text(), QString::fromLatin1(c.other));
        EXPECT_EQ(check(*w, "chkEmployee")->isEnabled(), QString::fromLatin1(c.other) != QLatin1String("Not available"));
    }
    auto w = window();
    QStringList frames;
    for (const char* name : {"Frame4", "Frame1", "Frame3", "Frame5", "Frame2"})
        frames << w->findChild<QGroupBox*>(QString::fromLatin1(name))->title();
    EXPECT_EQ(frames, (QStringList{"&1. Transaction Information", "&2. List of Drugs ", "&3. Cash Entry", "Remarks ", "Discounts"}));
    QStringList labels;
    for (const QLabel* l : w->findChildren<QLabel*>()) labels << l->text();
    for (const char* text : {"&Name", "&Doctor", "Cash Slip #", "Tendered Cash", "Total Amount", "Change"})
        EXPECT_TRUE(labels.contains(QString::fromLatin1(text))) << text;
    EXPECT_EQ(check(*w, "chkTypeA")->text(), QStringLiteral("Discount Type &A"));
    EXPECT_EQ(check(*w, "chkTypeB")->text(), QStringLiteral("Discount Type &B"));
    EXPECT_EQ(button(*w, "cmdApplyA")->text(), QStringLiteral("A&pply"));
    EXPECT_EQ(button(*w, "cmdApplyB")->text(), QStringLiteral("App&ly"));
    EXPECT_FALSE(button(*w, "cmdApplyA")->isEnabled());
    EXPECT_FALSE(w->findChild<QGroupBox*>(QStringLiteral("TypeB"))->isEnabled());
    EXPECT_EQ(button(*w, "cmdPrintSave")->text(), QStringLiteral("&Print"));
    EXPECT_EQ(button(*w, "cmdClose")->text(), QStringLiteral("&E&xit"));
    EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("cmbB1"))->currentText(), QStringLiteral("5%"));
    FlexGrid& g = *w->findChild<FlexGrid*>(QStringLiteral("flexMSEntry"));
    ASSERT_EQ(g.Cols(), 26);
    QStringList heads;
    for (int c = 0; c <= 21; ++c) heads << g.TextMatrix(0, c);
    EXPECT_EQ(heads.join(u'|'), QStringLiteral("# |Code |Product Description |Unit Price |Quantity |Stock |Amount |Remarks |OldUnitPrice "
                                               "|OldAmount |IP Price  | | | | | | | |Dosage |Remarks |Mark|"));
    for (int c : {7, 8, 9, 10, 11, 12, 16, 20, 21}) EXPECT_EQ(g.ColWidth(c), 0) << c;
    EXPECT_EQ(g.TextMatrix(3, 0), QStringLiteral(" 3"));
}

// Print refuses a sale whose cash is missing, not a plain amount or short of the total: nothing posts and no
// receipt number is used. A text that is not a plain amount (an exponent, "nan", more than money holds) is
// no amount, on a sale of nothing too, and the box shows nothing for it when the focus leaves; 0 is an
// amount, short of a total above zero.
TEST_F(CashSaleTest, PrintRefusesMissingOrShortCash) {
    const char* const noAmount = "Please enter the cash tendered.";
    const char* const tooLittle = "Amount is greater than tendered cash.";
    struct Case {
        const char* cash;
        const char* onTotal;  // the refusal on a 32.50 total
        const char* onZero;   // on a 0.00 total; nullptr where that sale posts
        const char* shown;    // the box when the focus leaves
    };
    const Case cases[] = {
        {"", noAmount, noAmount, ""},
        {"abc", noAmount, noAmount, ""},
        {"infinity", noAmount, noAmount, ""},
        {"nan", noAmount, noAmount, ""},
        {"inf", noAmount, noAmount, ""},
        {"-inf", noAmount, noAmount, ""},
        {"1e20", noAmount, noAmount, ""},
        {"1e2", noAmount, noAmount, ""},
        {"922337203685477.5808", noAmount, noAmount, ""},
        {"100000000000000", noAmount, noAmount, ""},
        {"-1", noAmount, noAmount, ""},
        {"32.49", tooLittle, nullptr, "32.49"},
        {"0", tooLittle, nullptr, "0.00"},
    };
    start(QStringLiteral(
        "INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, UnitOfMeasureID, RevenueID, isSeniorDiscounted, ItemClassificationID) "
        "VALUES ('90004', 'GAUZE', 'SAMPLE', 'PC', 'PH', 0, '4');\n"
        "INSERT INTO tbInvent (ItemID, LocationID, OnHand, SellingPriceIn, SellingPriceOut, AverageCost) VALUES ('90004', '20', 100, 0, 0, 0);\n"));
    auto priced = window();
    addRow(*priced, 1, QStringLiteral("10001"), QStringLiteral("10"));  // 32.50
    auto free = window();
    addRow(*free, 1, QStringLiteral("90004"), QStringLiteral("1"));
    ASSERT_EQ(label(*free, "lblTotal"), QStringLiteral("0.00"));
    for (const Case& c : cases) {
        for (const auto& [w, message] : {std::pair{priced.get(), c.onTotal}, std::pair{free.get(), c.onZero}}) {
            if (!message) continue;
            SCOPED_TRACE(std::string(c.cash) + " on " + label(*w, "lblTotal").toStdString());
            messages->clear();
            QLineEdit* cash = box(*w, "txtCash");
            cash->setText(QString::fromLatin1(c.cash));
            printAndSave(*w);
            EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(message)});
            EXPECT_EQ(cashRows(), 0);
            EXPECT_EQ(label(*w, "lblCSSlip"), QStringLiteral(" PH00000001"));
            EXPECT_FALSE(w->cell(1, frmEntryCash::colCode).isEmpty());  // the line stays for another try
            focus(cash, false);
            EXPECT_EQ(cash->text(), QString::fromLatin1(c.shown));
        }
    }
    messages->clear();
    box(*priced, "txtCash")->setText(QStringLiteral("32.50"));  // exact cash is enough
    printAndSave(*priced);
    EXPECT_EQ(cashRows(), 1) << messages->texts().join(u'|').toStdString();
}

// The box keeps an amount at the two decimals it shows it with: the change at Enter, the refusal of short
// cash and the receipt are worked out from that amount. On a 75.50 total 75.495 is 75.50, no change.
TEST_F(CashSaleTest, ChangeAndReceiptReadTheAmountTheBoxShows) {
    start();
    auto w = window();
    addRow(*w, 1, QStringLiteral("10002"), QStringLiteral("6"));  // 69.00
    addRow(*w, 2, QStringLiteral("10001"), QStringLiteral("2"));  // 6.50
    ASSERT_EQ(label(*w, "lblTotal"), QStringLiteral("75.50"));
    QLineEdit* cash = box(*w, "txtCash");
    struct Case {
        const char* typed;
        const char* change;  // nullptr: refused at Enter as too little cash
        const char* shown;   // the box when the focus leaves
    };
    const Case cases[] = {
        {"75.495", "0.00", "75.50"},
        {"75.494", nullptr, "75.49"},
        {"100.005", "24.51", "100.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages->clear();
        focus(cash, true);
        cash->setText(QString::fromLatin1(c.typed));
        w->txtCash_KeyPress();
        EXPECT_EQ(messages->shown(QStringLiteral("Amount is greater than tendered cash.")), c.change == nullptr);
        // A refusal leaves no earlier change standing.
        EXPECT_EQ(label(*w, "lblChange"), c.change ? QString::fromLatin1(c.change) : QString());
        focus(cash, false);
        EXPECT_EQ(cash->text(), QString::fromLatin1(c.shown));
    }

    // Print straight from the box (its key, the focus still in the box): the receipt reads the kept amount.
    messages->clear();
    focus(cash, true);
    cash->setText(QStringLiteral("75.495"));
    w->txtCash_KeyPress();
    EXPECT_EQ(label(*w, "lblChange"), QStringLiteral("0.00"));
    printAndSave(*w);
    ASSERT_EQ(w->receipts(), (std::vector<QString>{QStringLiteral("PH00000001")})) << messages->texts().join(u'|').toStdString();
    const QString text = rvtest::pdfText(rvtest::pdfPath(QStringLiteral("ORPrint_PH00000001")));
    EXPECT_TRUE(text.contains(QStringLiteral("Cash Tendered: 75.50\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Change: 0.00\n")));
}

// A receipt number the register of used numbers holds is never printed again: with the stock card's rows
// of PH00000005 gone and the counter set back to 5, Print saves and prints PH00000006.
TEST_F(CashSaleTest, ReceiptNumberMovesPastOneTheRegisterHolds) {
    start(QStringLiteral("UPDATE tbPharmaCashNumbers SET CashNumber = 5;\n"));
    {
        auto first = window();
        addRow(*first, 1, QStringLiteral("10001"), QStringLiteral("10"));
        box(*first, "txtCash")->setText(QStringLiteral("500"));
        printAndSave(*first);
        ASSERT_EQ(first->receipts(), (std::vector<QString>{QStringLiteral("PH00000005")})) << messages->texts().join(u'|').toStdString();
    }
    conn().execute(QStringLiteral("DELETE FROM tbInvStockCard WHERE RefNum = ?"), {QStringLiteral("PH00000005")});
    conn().execute(QStringLiteral("UPDATE tbPharmaCashNumbers SET CashNumber = 5 WHERE CounterID = 1"));
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaIssuedNumber WHERE Number = ?"), {QStringLiteral("PH00000005")}), 1);

    auto w = window();
    addRow(*w, 1, QStringLiteral("10002"), QStringLiteral("2"));
    box(*w, "txtCash")->setText(QStringLiteral("500"));
    printAndSave(*w);
    ASSERT_EQ(w->receipts(), (std::vector<QString>{QStringLiteral("PH00000006")})) << messages->texts().join(u'|').toStdString();
    db::Recordset rs = conn().query(QStringLiteral("SELECT RefNum, ItemID FROM tbInvStockCard WHERE HospNum = 'CASH' ORDER BY RefNum"));
    QStringList rows;
    for (; !rs.EOF_(); rs.MoveNext()) rows << rs.text(QStringLiteral("RefNum")) + u'|' + rs.text(QStringLiteral("ItemID"));
    EXPECT_EQ(rows, QStringList{QStringLiteral("PH00000006|10002")});
    const QString text = rvtest::pdfText(rvtest::pdfPath(QStringLiteral("ORPrint_PH00000006")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("PH00000006\\s+AMOXICILLIN 500MG CAP")))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("PH00000005")));
    EXPECT_EQ(label(*w, "lblCSSlip"), QStringLiteral(" PH00000007"));
}

// Other Discount takes a typed rate from 0 up to, not including, 100; anything else is refused and
// the box emptied, so no line is ever priced at nothing.
TEST_F(CashSaleTest, TypedRateOutsideZeroToBelowHundredIsRefused) {
    start();
    auto w = window();
    addRow(*w, 1, QStringLiteral("10002"), QStringLiteral("2"));  // 11.50 x 2 = 23.00
    check(*w, "chkEmployee")->setChecked(true);
    w->flexMSEntry_DblClick(1, frmEntryCash::colCode);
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
    // One sequence number per receipt: the drug receipt's, then one for each receipt of other lines.
    EXPECT_EQ(slips, (QStringList{"PH00000001|2|PH1", "PH00000003|7|SC1", "PH00000004|1|SC2"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT RefNum FROM tbInvStockCard WHERE HospNum = 'CASH' "
                                   "GROUP BY RefNum HAVING COUNT(DISTINCT Sequence) > 1) x")),
              0);
    // The failed try gave its sequence numbers back.
    EXPECT_EQ(count(QStringLiteral("SELECT DrugNumber FROM tbPharmaCashNumbers")), 2);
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

// The tendered cash: Enter gives the change and leaves the typed text alone; the box formats itself when
// the focus leaves and shows the plain number again when it comes back. Cash short of the total is
// refused at Enter and leaves no change.
TEST_F(CashSaleTest, TenderedCashFormatsWhenTheFocusLeaves) {
    start(pricedItems());
    auto w = window();
    addRow(*w, 1, QStringLiteral("90003"), QStringLiteral("1"));  // 1,234.50
    QLineEdit* cash = box(*w, "txtCash");
    focus(cash, true);
    cash->setText(QStringLiteral("1500"));
    w->txtCash_KeyPress();
    EXPECT_EQ(label(*w, "lblChange"), QStringLiteral("265.50"));
    EXPECT_EQ(cash->text(), QStringLiteral("1500"));
    focus(cash, false);
    EXPECT_EQ(cash->text(), QStringLiteral("1,500.00"));
    focus(cash, true);
    EXPECT_EQ(cash->text(), QStringLiteral("1500"));
    focus(cash, false);

    addRow(*w, 2, QStringLiteral("90001"), QStringLiteral("6"));  // 360.00: the total is 1,594.50
    messages->clear();
    w->txtCash_KeyPress();
    EXPECT_TRUE(messages->shown(QStringLiteral("Amount is greater than tendered cash.")));
    EXPECT_EQ(label(*w, "lblChange"), QString());
    EXPECT_EQ(cash->text(), QStringLiteral("1,500.00"));
}

// The row prices under the options, and the row label's "*": senior on a discountable item takes 20% off
// the in-patient price (50.00 x 3 gives 40.00 and 120.00), the marked line takes the typed rate off the
// cash price (60.00 at 10% gives 54.00 and 162.00; 100.00 x 2 gives 90.00 and 180.00, gross 200.00), At
// Cost prices at the cost. The "*" stands only on a line a discount applies to and goes with the option.
TEST_F(CashSaleTest, RowPricesAndMarksFollowTheOptions) {
    start(pricedItems());
    auto w = window();
    addRow(*w, 1, QStringLiteral("90001"), QStringLiteral("3"));
    addRow(*w, 2, QStringLiteral("90002"), QStringLiteral("2"));
    auto row = [&](int r) {
        return QStringList{w->cell(r, frmEntryCash::colNo), w->cell(r, frmEntryCash::colUnit), w->cell(r, frmEntryCash::colAmount),
                           w->cell(r, frmEntryCash::colGross)}
            .join(u'|');
    };
    EXPECT_EQ(row(1), QStringLiteral(" 1|60.00|180.00|180.00"));
    EXPECT_EQ(row(2), QStringLiteral(" 2|100.00|200.00|200.00"));

    check(*w, "chkSenior")->setChecked(true);
    EXPECT_EQ(row(1), QStringLiteral(" 1*|40.00|120.00|180.00"));
    EXPECT_EQ(row(2), QStringLiteral(" 2|100.00|200.00|200.00"));  // not discountable: no mark
    check(*w, "chkAtCost")->setChecked(true);                        // the senior rate off the cost: 30.00 less 20%
    EXPECT_EQ(row(1), QStringLiteral(" 1*|24.00|72.00|90.00"));
    check(*w, "chkAtCost")->setChecked(false);
    check(*w, "chkSenior")->setChecked(false);
    EXPECT_EQ(row(1), QStringLiteral(" 1|60.00|180.00|180.00"));

    check(*w, "chkEmployee")->setChecked(true);
    box(*w, "txtOtherDesc")->setText(QStringLiteral("10"));
    w->flexMSEntry_DblClick(1, frmEntryCash::colCode);
    w->flexMSEntry_DblClick(2, frmEntryCash::colCode);
    EXPECT_EQ(row(1), QStringLiteral(" 1*|54.00|162.00|180.00"));
    EXPECT_EQ(row(2), QStringLiteral(" 2*|90.00|180.00|200.00"));
    EXPECT_EQ(label(*w, "lblTotal"), QStringLiteral("342.00"));
    w->flexMSEntry_DblClick(2, frmEntryCash::colCode);  // unmarked again
    EXPECT_EQ(row(2), QStringLiteral(" 2|100.00|200.00|200.00"));
    w->flexMSEntry_DblClick(2, frmEntryCash::colAmount);  // only the Code column marks
    EXPECT_EQ(row(2), QStringLiteral(" 2|100.00|200.00|200.00"));
}

// Unticking Other Discount with a rate typed asks first: No keeps the option, its rate and the marked
// line's price; Yes drops the rate and every mark.
TEST_F(CashSaleTest, UntickingOtherDiscountAsksBeforeTheRateIsIgnored) {
    start(pricedItems());
    auto w = window();
    addRow(*w, 1, QStringLiteral("90002"), QStringLiteral("2"));
    check(*w, "chkEmployee")->setChecked(true);
    box(*w, "txtOtherDesc")->setText(QStringLiteral("10"));
    w->flexMSEntry_DblClick(1, frmEntryCash::colCode);
    messages->answer(vbNo);
    check(*w, "chkEmployee")->setChecked(false);
    EXPECT_TRUE(messages->shown(QStringLiteral("You have entered the discount rate. Are you sure to ignore?")));
    EXPECT_TRUE(check(*w, "chkEmployee")->isChecked());
    EXPECT_EQ(w->cell(1, frmEntryCash::colAmount), QStringLiteral("180.00"));
    messages->answer(vbYes);
    check(*w, "chkEmployee")->setChecked(false);
    EXPECT_FALSE(check(*w, "chkEmployee")->isChecked());
    EXPECT_TRUE(box(*w, "txtOtherDesc")->text().isEmpty());
    EXPECT_EQ(w->cell(1, frmEntryCash::colNo), QStringLiteral(" 1"));
    EXPECT_EQ(w->cell(1, frmEntryCash::colAmount), QStringLiteral("200.00"));
}

// Type B at 10% and 5% discounts nothing until Apply: then 200.00 gives 29.00 off and 171.00; Apply again
// gives the same; unticking the type restores the amount. Print with a type ticked asks whether the rate
// was applied, and No saves nothing.
TEST_F(CashSaleTest, TypeDiscountAppliesWithApplyAndGoesWithItsBox) {
    start(pricedItems());
    auto w = window();
    addRow(*w, 1, QStringLiteral("90002"), QStringLiteral("2"));
    check(*w, "chkTypeB")->setChecked(true);
    EXPECT_TRUE(button(*w, "cmdApplyB")->isEnabled());
    w->findChild<QComboBox*>(QStringLiteral("cmbB1"))->setCurrentText(QStringLiteral("10%"));
    w->findChild<QComboBox*>(QStringLiteral("cmbB2"))->setCurrentText(QStringLiteral("5%"));
    EXPECT_EQ(w->cell(1, frmEntryCash::colAmount), QStringLiteral("200.00"));
    auto typed = [&] {
        return QStringList{w->cell(1, frmEntryCash::colAmount), w->cell(1, frmEntryCash::colDiscountAmount),
                           w->cell(1, frmEntryCash::colPreDiscount), w->cell(1, frmEntryCash::colDiscountMark), label(*w, "lblDiscount")}
            .join(u'|');
    };
    // The amount before the discount is kept; applying again takes the discount from the undiscounted amount.
    button(*w, "cmdApplyB")->click();
    EXPECT_EQ(typed(), QStringLiteral("171.00|29.00|200.00|*|29.00"));
    button(*w, "cmdApplyB")->click();
    EXPECT_EQ(typed(), QStringLiteral("171.00|29.00|171.00|*|29.00"));
    EXPECT_EQ(label(*w, "lblTotal"), QStringLiteral("171.00"));

    box(*w, "txtCash")->setText(QStringLiteral("500"));
    messages->answer(vbNo);
    printAndSave(*w);
    EXPECT_TRUE(messages->shown(QStringLiteral("Please make sure than the discount rate was applied to the entries.  You can do this by "
                                               "clicking the APPLY button.  Do you wish to save your entries now?")));
    EXPECT_EQ(cashRows(), 0);

    check(*w, "chkTypeB")->setChecked(false);
    EXPECT_EQ(typed(), QStringLiteral("200.00||||"));
    EXPECT_FALSE(button(*w, "cmdApplyB")->isEnabled());
}

// A shown sale destroyed while the rate box or the tendered cash has the focus (as an error unwinding
// through its modal loop does): the box's focus-out reaches no handler of the half-destroyed window.
TEST_F(CashSaleTest, WindowDestroyedWithTheFocusInABox) {
    start(pricedItems());
    for (const char* name : {"txtOtherDesc", "txtCash"}) {
        SCOPED_TRACE(name);
        auto w = window();
        addRow(*w, 1, QStringLiteral("90002"), QStringLiteral("2"));
        check(*w, "chkEmployee")->setChecked(true);
        box(*w, "txtOtherDesc")->setText(QStringLiteral("10"));
        w->flexMSEntry_DblClick(1, frmEntryCash::colCode);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        box(*w, name)->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), box(*w, name));
        w.reset();
        EXPECT_EQ(QApplication::focusWidget(), nullptr);
    }
    EXPECT_EQ(cashRows(), 0);
}

// Print with nothing entered says so and posts nothing.
TEST_F(CashSaleTest, PrintWithNoEntriesSaysSo) {
    start();
    auto w = window();
    box(*w, "txtCash")->setText(QStringLiteral("500"));
    w->cmdPrintSave_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("You have no entries yet."))) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(cashRows(), 0);
}

// The large demo's items carry a class, so the cash sale takes them.
TEST_F(CashSaleTest, LargeDemoItemsAreSold) {
    start();
    database::DemoOptions large;
    large.extraItems = 3;
    database::addLargeDemo(conn(), large);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvMaster WHERE ItemID LIKE '3%' AND COALESCE(ItemClassificationID, '') = ''")), 0);
    auto w = window();
    addRow(*w, 1, QStringLiteral("3000002"), QStringLiteral("2"));
    box(*w, "txtCash")->setText(QStringLiteral("100"));
    printAndSave(*w);
    EXPECT_EQ(w->receipts(), (std::vector<QString>{QStringLiteral("PH00000001")})) << messages->texts().join(u'|').toStdString();
}
