// The medicine replacement: the receipt look-up, the new items priced up to the quarter with the type A
// discount, the save's checks, the posting under the receipt's own number, the replacement receipt, and
// a receipt that is never replaced twice.
#include "ChargeWindowFixture.h"
#include "PdfWorkstation.h"
#include "cash/CashWindows.h"
#include "cash/frmCashReplace.h"
#include "cash/frmEntryCash.h"
#include "charging/CashReplacement.h"
#include "entrykit/frmOverStock.h"
#include "entrykit/EntryGrid.h"
#include "platform/GridEditor.h"
#include "platform/Vb.h"
#include "session/CurrentSession.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace rv;

namespace {

// A paid receipt of two lines, sold at location 20 by the cash sale.
const char* const kReceipt =
    "INSERT INTO tbInvStockCard (SummaryCode, HospNum, IdNum, ItemID, RefNum, Quantity, Amount, RevenueID, PostOrReturn, "
    "ClinicID, LocationID, CashName, RequestByID) VALUES "
    "('PH', 'CASH', 'CASH', '10001', 'PH00000007', 4, 13, 'PH', 1, '*', '20', 'DELA CRUZ, JUAN', 'D001'), "
    "('PH', 'CASH', 'CASH', '10002', 'PH00000007', 2, 23, 'PH', 1, '*', '20', 'DELA CRUZ, JUAN', 'D001');\n";

class CashReplaceTest : public ChargeWindowTest {
protected:
    void start(const QString& fixture = {}) {
        registerCashWindows();
        open(QStringLiteral("SIRH"), fixture);
        mdlMain.gLocationID = QStringLiteral("20");
        useDrugLookUps();
    }
    static QLineEdit* box(QWidget& w, const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    static QString label(QWidget& w, const char* name) { return w.findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    static void click(QWidget& w, const char* name) { w.findChild<QPushButton*>(QString::fromLatin1(name))->click(); }
    static FlexGrid& receiptGrid(QWidget& w) { return *w.findChild<FlexGrid*>(QStringLiteral("flexGrdReplace")); }
    template <class W>
    bool type(W& w, int row, int col, const QString& text) {
        FlexGrid& g = *w.grid();
        g.setCurrentIndex(g.matrix()->index(row - 1, col));
        w.entry().openEditor();
        if (!w.entry().editor().isOpen()) return false;
        w.entry().editor().setText(text);
        return w.entry().commit();
    }
    void addRow(frmCashReplace& w, int row, const QString& item, const QString& qty) {
        ASSERT_TRUE(type(w, row, frmCashReplace::colCode, item)) << item.toStdString();
        ASSERT_TRUE(type(w, row, frmCashReplace::colQty, qty)) << messages->texts().join(u'|').toStdString();
    }
    void lookUp(frmCashReplace& w, const QString& number) {
        box(w, "txtORNumber")->setText(number);
        Q_EMIT box(w, "txtORNumber")->returnPressed();
    }
    double onHand(const char* item) {
        return conn().scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = ? AND LocationID = '20'"), {QString::fromLatin1(item)})
            .toDouble();
    }
    // The receipt's stock-card rows: item|quantity|amount|summary|post-or-return.
    QStringList rowsOf(const QString& receipt) {
        db::Recordset rs = conn().query(QStringLiteral("SELECT ItemID, Quantity, Amount, SummaryCode, PostOrReturn FROM tbInvStockCard "
                                                       "WHERE RefNum = ? ORDER BY SequenceNumber"),
                                        {receipt});
        QStringList rows;
        for (; !rs.EOF_(); rs.MoveNext())
            rows << QStringList{rs.text(QStringLiteral("ItemID")), vb::plain(rs.number(QStringLiteral("Quantity"))),
                                Currency::fromVariant(rs.value(QStringLiteral("Amount"))).toString(), rs.text(QStringLiteral("SummaryCode")),
                                rs.text(QStringLiteral("PostOrReturn"))}
                        .join(u'|');
        return rows;
    }
};

}  // namespace

// The demo's walk: three items sold to a senior citizen for cash, then the receipt brought back. The
// look-up (blanks typed around the number) shows its lines, customer and total; the new items post with
// the three reversals under the receipt's own number, the sold units come back into stock, the
// replacement receipt prints, and the receipt can never be replaced again.
TEST_F(CashReplaceTest, SeniorSaleIsReplacedOnceUnderItsReceiptNumber) {
    start();
    const double before1 = onHand("10001"), before2 = onHand("10002"), before3 = onHand("10003");
    {
        auto sale = opened<frmEntryCash>();
        sale->findChild<QLabel*>(QStringLiteral("lblPatInfo_0"))->setText(QStringLiteral("SANTOS, LORNA"));  // the customer
        for (const auto& [row, item, qty] : {std::tuple{1, "10001", "10"}, {2, "10002", "2"}, {3, "10003", "1"}}) {
            ASSERT_TRUE(type(*sale, row, frmEntryCash::colCode, QString::fromLatin1(item)));
            ASSERT_TRUE(type(*sale, row, frmEntryCash::colQty, QString::fromLatin1(qty)));
        }
        sale->findChild<QCheckBox*>(QStringLiteral("chkSenior"))->setChecked(true);
        box(*sale, "txtCash")->setText(QStringLiteral("500"));
        click(*sale, "cmdPrintSave");
        ASSERT_EQ(sale->receipts(), (std::vector<QString>{QStringLiteral("PH00000001")})) << messages->texts().join(u'|').toStdString();
    }

    auto w = opened<frmCashReplace>();
    EXPECT_EQ(box(*w, "txtPatName")->text(), QStringLiteral("CASH"));
    lookUp(*w, QStringLiteral(" PH00000001 "));
    EXPECT_EQ(box(*w, "txtORNumber")->text(), QStringLiteral("PH00000001"));
    EXPECT_EQ(box(*w, "txtPatName")->text(), QStringLiteral("SANTOS, LORNA"));
    EXPECT_EQ(col(receiptGrid(*w), 1), (QStringList{"10001", "10002", "10003"}));
    EXPECT_EQ(col(receiptGrid(*w), 4), (QStringList{"10", "2", "1"}));
    EXPECT_EQ(label(*w, "lblTotalReplace"), QStringLiteral("218.40"));

    addRow(*w, 1, QStringLiteral("10002"), QStringLiteral("3"));  // 11.50 x 3 = 34.50
    addRow(*w, 2, QStringLiteral("10001"), QStringLiteral("3"));  // 3.25 x 3 = 9.75
    EXPECT_EQ(col(*w, frmCashReplace::colAmount).mid(0, 2), (QStringList{"34.50", "9.75"}));  // two decimals, as the list above
    EXPECT_EQ(label(*w, "lblTotal"), QStringLiteral("44.25"));
    click(*w, "cmdPrintSave");
    EXPECT_TRUE(w->EntrySaved) << messages->texts().join(u'|').toStdString();
    EXPECT_FALSE(w->isVisible());

    EXPECT_EQ(rowsOf(QStringLiteral("PH00000001")), (QStringList{"10001|10|28|PH|1", "10002|2|20.4|PH|1", "10003|1|170|PH|1",
                                                                "10001|10|-28|PC|2", "10002|2|-20.4|PC|2", "10003|1|-170|PC|2",
                                                                "10002|3|34.5|PH|1", "10001|3|9.75|PH|1"}));
    EXPECT_EQ(onHand("10001"), before1 - 3);
    EXPECT_EQ(onHand("10002"), before2 - 3);
    EXPECT_EQ(onHand("10003"), before3);

    const QString text = rvtest::pdfText(rvtest::pdfPath(QStringLiteral("ReplacementOR_PH00000001")));
    EXPECT_TRUE(text.contains(QStringLiteral("OR# PH00000001"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Returned\\s+MORPHINE 10MG/ML AMP[^\\n]*\\s+1\\s+-170.00\\s+0.00"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Issued\\s+AMOXICILLIN 500MG CAP[^\\n]*\\s+3\\s+34.50\\s+0.00\\s+34.50"))));
    // A senior line comes back at its gross with the discount it took, to what was paid for it.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Returned\\s+PARACETAMOL 500MG TAB[^\\n]*\\s+10\\s+-32.50\\s+-4.50\\s+-28.00\\n"))))
        << text.toStdString();
    // Who and what: the receipt's customer, the employee who replaced it, and each kind of unit and money
    // added up on its own; the refund is what the customer gets back in cash.
    EXPECT_TRUE(text.contains(QStringLiteral("Customer: SANTOS, LORNA"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Cashier: ANNA REYES")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Returned\\s+13\\s+218.40\\n"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Issued\\s+6\\s+44.25\\n"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Refund to the customer\\s+174.15"))));

    // A second replacement of the same receipt: refused at the look-up, and by the posting itself.
    messages->clear();
    auto again = opened<frmCashReplace>();
    lookUp(*again, QStringLiteral("PH00000001"));
    EXPECT_TRUE(messages->shown(QStringLiteral("The items of OR# PH00000001 were already replaced."))) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(receiptGrid(*again).Rows(), 1);
    cash::ReplacementInput in;
    in.receipt = QStringLiteral("PH00000001");
    in.session = currentSession();
    cash::ReplacementLine line;
    line.itemId = QStringLiteral("10001");
    line.quantity = 1;
    line.amount = Currency::fromString(QStringLiteral("3.25"));
    in.lines = {line};
    EXPECT_THROW(cash::PostReplacement(in), cash::ReplacementRefused);
    EXPECT_EQ(rowsOf(QStringLiteral("PH00000001")).size(), 8);
    EXPECT_EQ(onHand("10001"), before1 - 3);
}

// The save's refusals: nothing typed, a line left without a quantity, a new total above the receipt's,
// a failed look-up, which leaves no earlier receipt behind to be reversed under the typed number, and an
// employee who may not take medicines back (checked when the replacement posts). Each is told and nothing
// is written.
TEST_F(CashReplaceTest, SaveRefusesAndWritesNothing) {
    start(QString::fromLatin1(kReceipt));
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> lines;  // item, quantity ("" leaves it empty)
        const char* lookUpAfter;
        QStringList told;
        const char* before = nullptr;
    };
    const Case cases[] = {
        {"nothing typed", {}, nullptr, {"You have no entries yet."}},
        {"a line without its quantity", {{"10001", "2"}, {"10002", ""}}, nullptr, {"You have incomplete entry in line #  2"}},
        {"over the receipt's total", {{"10003", "1"}}, nullptr, {"Total amount must be equal or lesser to the amount of receipts listed on top."}},
        {"a failed look-up", {{"10001", "2"}}, "PH99", {"Pls Input valid ornumber to replace..", "Total amount must be equal or lesser to the amount of receipts listed on top."}},
        {"an employee without the right to take medicines back", {{"10001", "2"}}, nullptr,
         {"You are not allowed to process returned medicines."}, "UPDATE tbPharmaUserSettings SET canReturned = 0 WHERE EmployeeID = '1001'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages->clear();
        if (c.before) conn().execute(QString::fromLatin1(c.before));
        auto w = opened<frmCashReplace>();
        lookUp(*w, QStringLiteral("PH00000007"));
        ASSERT_EQ(label(*w, "lblTotalReplace"), QStringLiteral("36.00"));
        int row = 1;
        for (const auto& [item, qty] : c.lines) {
            ASSERT_TRUE(type(*w, row, frmCashReplace::colCode, QString::fromLatin1(item)));
            if (*qty) {
                ASSERT_TRUE(type(*w, row, frmCashReplace::colQty, QString::fromLatin1(qty)));
            }
            ++row;
        }
        if (c.lookUpAfter) {
            lookUp(*w, QString::fromLatin1(c.lookUpAfter));
            EXPECT_EQ(receiptGrid(*w).Rows(), 1);
            EXPECT_EQ(label(*w, "lblTotalReplace"), QString());
        }
        w->cmdSave_Click();  // the button itself stays disabled while no line can be saved
        EXPECT_EQ(messages->texts(), c.told);
        EXPECT_FALSE(w->EntrySaved);
        EXPECT_EQ(rowsOf(QStringLiteral("PH00000007")).size(), 2);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCashReplacement")), 0);
    }
}

// The type A discount goes on every priced line from its undiscounted amount: Apply twice gives the
// same amounts, unticking takes it off. Removing a line moves the lines below it up and leaves the last
// one empty, never a line shown twice.
TEST_F(CashReplaceTest, TypeADiscountNeverCompoundsAndRemovedLinesMoveUp) {
    start(QString::fromLatin1(kReceipt));
    auto w = opened<frmCashReplace>();
    addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("3"));  // 9.75
    addRow(*w, 2, QStringLiteral("10002"), QStringLiteral("1"));  // 11.50
    addRow(*w, 3, QStringLiteral("10003"), QStringLiteral("1"));  // 170.00
    w->findChild<QCheckBox*>(QStringLiteral("chkTypeA"))->setChecked(true);
    auto* rates = w->findChild<QComboBox*>(QStringLiteral("cmbA"));
    EXPECT_EQ(rates->itemText(0), QStringLiteral("1.12"));
    rates->setCurrentText(QStringLiteral("10"));
    // 9.75: 0.975 -> 1.00, net 8.75; 11.50: 1.15 -> 1.25, net 10.25; 170: 17.00, net 153.
    const QStringList discounted{"8.75", "10.25", "153.00"};
    for (int press = 0; press < 2; ++press) {
        click(*w, "cmdApplyA");
        EXPECT_EQ(col(*w, frmCashReplace::colAmount).mid(0, 3), discounted);
        EXPECT_EQ(label(*w, "lblDiscount"), QStringLiteral("19.25"));
        EXPECT_EQ(label(*w, "lblTotal"), QStringLiteral("172.00"));
    }
    w->findChild<QCheckBox*>(QStringLiteral("chkTypeA"))->setChecked(false);
    EXPECT_EQ(col(*w, frmCashReplace::colAmount).mid(0, 3), (QStringList{"9.75", "11.50", "170.00"}));

    w->grid()->setRow(2);
    messages->answer(vbNo);
    click(*w, "cmdClearRow");
    EXPECT_EQ(col(*w, frmCashReplace::colCode).mid(0, 3), (QStringList{"10001", "10002", "10003"}));
    messages->answer(vbYes);
    click(*w, "cmdClearRow");
    EXPECT_TRUE(messages->shown(QStringLiteral("Are you sure to delete the request?")));
    EXPECT_EQ(col(*w, frmCashReplace::colCode).mid(0, 4), (QStringList{"10001", "10003", "", ""}));
    EXPECT_EQ(label(*w, "lblTotal"), QStringLiteral("179.75"));
}

// The receipt total as the window shows it: two decimals, no thousands separator, nothing before the
// point below 1.
TEST_F(CashReplaceTest, ReceiptTotalFormat) {
    const struct {
        const char* amounts;
        const char* shown;
    } cases[] = {{"10.5, 2.25", "12.75"}, {"0.4", ".40"}, {"1234.5", "1234.50"}};
    QString fixture;
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        for (const QString& a : QString::fromLatin1(c.amounts).split(QStringLiteral(", ")))
            fixture += QStringLiteral("INSERT INTO tbInvStockCard (SummaryCode, HospNum, IdNum, ItemID, RefNum, Quantity, Amount, RevenueID, "
                                      "PostOrReturn, ClinicID, LocationID) VALUES ('PH', 'CASH', 'CASH', '10001', 'PH0000010%1', 1, %2, "
                                      "'PH', 1, '*', '20');\n")
                           .arg(n)
                           .arg(a);
    }
    start(fixture);
    auto w = opened<frmCashReplace>();
    n = 0;
    for (const auto& c : cases) {
        lookUp(*w, QStringLiteral("PH0000010%1").arg(++n));
        EXPECT_EQ(label(*w, "lblTotalReplace"), QString::fromLatin1(c.shown)) << c.amounts;
    }
}

// A new item taken above its stock after "Proceed With Transaction" posts with the answer logged, under the
// employee who replaced the receipt; the register names them too.
TEST_F(CashReplaceTest, OverStockProceedIsLoggedWithTheReplacement) {
    start(QString::fromLatin1(kReceipt) + QStringLiteral("UPDATE tbInvent SET OnHand = 1 WHERE ItemID = '10002' AND LocationID = '20';\n"));
    auto w = opened<frmCashReplace>();
    lookUp(*w, QStringLiteral("PH00000007"));
    ASSERT_TRUE(type(*w, 1, frmCashReplace::colCode, QStringLiteral("10002")));
    modals->nextAs<frmOverStock>([](frmOverStock& d) {
        d.imgProceed_Click();
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(type(*w, 1, frmCashReplace::colQty, QStringLiteral("3")));  // 11.50 x 3 = 34.50, within 36.00
    click(*w, "cmdSave");
    ASSERT_TRUE(w->EntrySaved) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaChoiceLog WHERE ItemID = '10002' AND Quantity = '3' AND Stock = '1' "
                                   "AND EmployeeCode = '1001'")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCashReplacement WHERE ORNumber = 'PH00000007' AND UserID = '1001'")), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("PH00000007")).last(), QStringLiteral("10002|3|34.5|PH|1"));
}

// A receipt in the replacement register is refused as replaced, also while its lines still hold units
// (nothing reversed them): the look-up says so and posts nothing, and so does the posting itself.
TEST_F(CashReplaceTest, AReceiptInTheRegisterIsRefusedAsReplacedWhileUnitsAreLeft) {
    start(QString::fromLatin1(kReceipt) +
          QStringLiteral("INSERT INTO tbPharmaCashReplacement (ORNumber, UserID, VerifyID, ReplacedDate, Sequence) "
                         "VALUES ('PH00000007', '1001', '', '2026-12-13 09:00:00', 'PH1');\n"));
    const QString told = cash::AlreadyReplacedText(QStringLiteral("PH00000007"));
    EXPECT_EQ(told, QStringLiteral("The items of OR# PH00000007 were already replaced."));
    auto w = opened<frmCashReplace>();
    lookUp(*w, QStringLiteral("PH00000007"));
    EXPECT_EQ(messages->texts(), QStringList{told});
    EXPECT_EQ(receiptGrid(*w).Rows(), 1);
    cash::ReplacementInput in;
    in.receipt = QStringLiteral("PH00000007");
    in.session = currentSession();
    in.lines = {{.itemId = QStringLiteral("10001"), .locationId = QStringLiteral("20"), .quantity = 1,
                 .amount = Currency::fromString(QStringLiteral("3.25")), .overStockChoice = {}, .stockOnHand = 0,
                 .discount = {}}};
    try {
        cash::PostReplacement(in);
        ADD_FAILURE() << "replaced";
    } catch (const cash::ReplacementRefused& r) {
        EXPECT_EQ(r.Description, told);
    }
    EXPECT_EQ(rowsOf(QStringLiteral("PH00000007")), (QStringList{"10001|4|13|PH|1", "10002|2|23|PH|1"}));
}

// A receipt line partly credited on an advice offers the units left, for what was paid for them and
// with their share of the discount, not the whole line's.
TEST_F(CashReplaceTest, ALinePartlyCreditedOffersItsUnitsLeftWithTheirDiscount) {
    start(QStringLiteral(
        "INSERT INTO tbInvStockCard (SummaryCode, HospNum, IdNum, ItemID, RefNum, Quantity, Amount, Discount, NetAmount, Senior, RevenueID, "
        "PostOrReturn, ClinicID, LocationID, CashName) VALUES "
        "('PH', 'CASH', 'CASH', '10002', 'PH00000008', 2, 20.40, 2.60, 20.40, 1, 'PH', 1, '*', '20', 'SANTOS, LORNA');\n"
        "INSERT INTO BILLING..tbCashCreditAdvise (AdviseNo, ORNumber, ItemID, Quantity, UnitPrice, Amount, Discount, UserID, LineNumber, "
        "TransDate) VALUES ('1PH', 'PH00000008', '10002', 1, 11.50, 11.50, 1.30, '1001', 1, '2026-12-13 09:00:00');\n"));
    auto w = opened<frmCashReplace>();
    lookUp(*w, QStringLiteral("PH00000008"));
    FlexGrid& g = receiptGrid(*w);
    ASSERT_EQ(g.Rows(), 2) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(g.TextMatrix(1, 4), QStringLiteral("1"));
    EXPECT_EQ(g.TextMatrix(1, 6), QStringLiteral("10.20"));
    EXPECT_EQ(g.TextMatrix(1, 7), QStringLiteral("1.30"));
    EXPECT_EQ(label(*w, "lblTotalReplace"), QStringLiteral("10.20"));
}

// A replacement the database refuses is told in the pharmacist's words, never its raw text; nothing of
// it stays and the window keeps its lines.
TEST_F(CashReplaceTest, AFailedReplacementSaysWhatFailedAndWritesNothing) {
    start(QString::fromLatin1(kReceipt));
    auto w = opened<frmCashReplace>();
    lookUp(*w, QStringLiteral("PH00000007"));
    addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("2"));
    rvtest::failInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"), QStringLiteral("disk full"),
                        QStringLiteral("10001"));
    messages->clear();
    w->cmdSave_Click();
    rvtest::stopFailingInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"));
    EXPECT_EQ(messages->texts(),
              QStringList{"The replacement of OR# PH00000007 could not be saved: the database did not accept it. Nothing was saved; "
                          "the lines are kept, so you can save again. If it keeps failing, call IT."});
    EXPECT_FALSE(w->EntrySaved);
    EXPECT_EQ(w->cell(1, frmCashReplace::colCode), QStringLiteral("10001"));
    EXPECT_EQ(rowsOf(QStringLiteral("PH00000007")).size(), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCashReplacement")), 0);
    w->cmdSave_Click();
    EXPECT_TRUE(w->EntrySaved) << messages->texts().join(u'|').toStdString();
}
