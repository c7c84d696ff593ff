// Cash credit advices: the receipt line picker's refusals, the quantity checks, the save (numbers,
// lines, approver, refusals that print nothing) and one advice from a cash sale to the stock card, its
// slip and its reprint from the receipt's advice list. With the replacement: a receipt's units come back
// once whichever comes first, and the day's cash sales reports count both with their sign and net.
#include "ChargeWindowFixture.h"
#include "DiskFull.h"
#include "cash/CashWindows.h"
#include "cash/CreditAdviceWindows.h"
#include "cash/frmCashReplace.h"
#include "cash/frmEntryCash.h"
#include "cash/frmPostedOR.h"
#include "cash/frmReturnCash.h"
#include "cash/frmUnpostedCreditAdvise.h"
#include "charging/CashReplacement.h"
#include "charging/CreditAdvice.h"
#include "charging/ReceiptLedger.h"
#include "components/libAdmissionList.h"
#include "entry/EntryWindows.h"
#include "entry/frmEntry.h"
#include "entry/frmEmployee.h"
#include "components/libPatient.h"
#include "returns/frmReturn.h"
#include "components/libCompany.h"
#include "components/libCompanyList.h"
#include "components/libOPD.h"
#include "components/libOPDList.h"
#include "components/libOPDListBare.h"
#include "entrykit/EntryGrid.h"
#include "platform/GridEditor.h"
#include "platform/report/ReportObject.h"
#include "platform/report/ReportViewer.h"
#include "printing/ReportSetup.h"
#include "reports/ReportCatalogue.h"
#include "platform/Vb.h"
#include "PdfWorkstation.h"
#include "session/CurrentSession.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace rv;

namespace {

// PH00000101: paracetamol 5 x 3.25 and amoxicillin 2 x 11.50, paid by DELA CRUZ, JUAN.
const char* const kReceipt =
    "INSERT INTO tbInvStockCard (RefNum, IdNum, HospNum, ItemID, Quantity, Amount, Discount, PostOrReturn, RevenueID, SummaryCode, "
    "CashName, TransDate, LocationID, UserID, InOut, ClinicID) VALUES "
    "('PH00000101', 'CASH', 'CASH', '10001', 5, 16.25, 0, 1, 'PH', 'PH', 'DELA CRUZ, JUAN', '2026-12-13 08:00:00', '20', '1001', 'O', '*'), "
    "('PH00000101', 'CASH', 'CASH', '10002', 2, 23.00, 0, 1, 'PH', 'PH', 'DELA CRUZ, JUAN', '2026-12-13 08:00:00', '20', '1001', 'O', '*');";

class CreditAdviceTest : public ChargeWindowTest {
protected:
    // An advice of one line: `quantity` of an item of a receipt at `unitPrice` each.
    static advice::AdviceInput oneLineAdvice(const char* orNumber, const char* item, double quantity, const char* unitPrice) {
        advice::AdviceInput in;
        in.session = currentSession();
        in.locationId = QStringLiteral("20");
        advice::AdviceLine l;
        l.orNumber = QString::fromLatin1(orNumber);
        l.itemId = QString::fromLatin1(item);
        l.quantity = quantity;
        l.unitPrice = Currency::fromString(QString::fromLatin1(unitPrice));
        l.amount = l.unitPrice * quantity;
        l.lineNumber = 1;
        in.lines = {l};
        return in;
    }
    void start(const QString& fixture = QString::fromLatin1(kReceipt)) {
        registerCashWindows();
        registerCreditAdviceWindows();
        open(QStringLiteral("SIRH"), fixture);
        mdlMain.gLocationID = QStringLiteral("20");
        useDrugLookUps();
    }
    void advice(const QString& adviseNo, const QString& item, double qty, const char* status = "") {
        conn().execute(QStringLiteral("INSERT INTO BILLING..tbCashCreditAdvise (AdviseNo, ORNumber, ItemID, Quantity, UnitPrice, Amount, "
                                      "UserID, LineNumber, TransDate, RecordStatus) VALUES (?, 'PH00000101', ?, ?, 3.25, ?, '1001', 1, "
                                      "'2026-12-13 09:00:00', ?)"),
                       {adviseNo, item, qty, qty * 3.25, QString::fromLatin1(status)});
    }
    std::unique_ptr<frmReturnCash> window() {
        auto w = std::make_unique<frmReturnCash>();
        w->Form_Load();
        w->show();  // the cell editor opens only over a shown grid
        return w;
    }
    static QLineEdit* orBox(QWidget& w) { return w.findChild<QLineEdit*>(QStringLiteral("txtORNumber")); }
    static QString label(QWidget& w, const char* name) { return w.findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    static QPushButton* button(QWidget& w, const char* name) { return w.findChild<QPushButton*>(QString::fromLatin1(name)); }
    void lookUp(frmReturnCash& w, const QString& receipt) {
        orBox(w)->setText(receipt);
        w.cmdORNumber_Click();
    }
    bool type(frmReturnCash& w, int row, int col, const QString& text) {
        FlexGrid& g = *w.grid();
        g.setCurrentIndex(g.matrix()->index(row - 1, col));
        w.entry().openEditor();
        if (!w.entry().editor().isOpen()) return false;
        w.entry().editor().setText(text);
        return w.entry().commit();
    }
    // Answers the next line picker with the line of `code`.
    void pickLine(const char* code) {
        modals->nextAs<frmPostedOR>([code](frmPostedOR& p) {
            FlexGrid& g = *p.grid();
            for (int r = 1; r < g.Rows(); ++r)
                if (g.TextMatrix(r, frmPostedOR::colCode) == QLatin1String(code) && !g.TextMatrix(r, frmPostedOR::colRefnum).startsWith(u'C'))
                    g.setRow(r);
            p.cmdSelect_Click();
            return int(QDialog::Accepted);
        });
    }
    void addLine(frmReturnCash& w, int row, const char* code, const QString& qty) {
        pickLine(code);
        ASSERT_TRUE(type(w, row, frmReturnCash::colCode, QString())) << code << messages->texts().join(u'|').toStdString();
        ASSERT_TRUE(type(w, row, frmReturnCash::colQty, qty)) << messages->texts().join(u'|').toStdString();
    }
    // Answers the next report viewer by printing: the slip goes to a PDF on this workstation.
    // Prints from the next window, which must be the report window: another window fails the case (and
    // is cancelled) instead of taking the whole test program down.
    void printFromViewer() {
        modals->next([](QDialog& d) {
            auto* viewer = d.findChild<ReportViewer*>();
            if (!viewer) {
                ADD_FAILURE() << "expected the report window, got " << d.objectName().toStdString();
                return int(QDialog::Rejected);
            }
            viewer->PrintReport();
            return 0;
        });
    }
    QStringList adviceRows() {
        QStringList out;
        const db::Recordset rs = conn().query(QStringLiteral(
            "SELECT AdviseNo, ORNumber, ItemID, Quantity, Amount, Payee, UserID, COALESCE(VerifyID, '') AS VerifyID, LineNumber "
            "FROM BILLING..tbCashCreditAdvise ORDER BY LineID"));
        for (const QVariantList& r : rs.rows())
            out << QStringList{r[0].toString(), r[1].toString(), r[2].toString(), vb::plain(r[3].toDouble()),
                               Currency::fromVariant(r[4]).toString(), r[5].toString(), r[6].toString(), r[7].toString(), r[8].toString()}
                       .join(u'|');
        return out;
    }
    double onHand(const char* item) {
        return conn().scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = ? AND LocationID = '20'"), {QString::fromLatin1(item)})
            .toDouble();
    }
    // The money and units credited on advices of a receipt: "units|amount|discount".
    QString credited(const char* receipt) {
        const db::Recordset rs = conn().query(QStringLiteral("SELECT COALESCE(SUM(Quantity), 0), COALESCE(SUM(Amount), 0), "
                                                             "COALESCE(SUM(Discount), 0) FROM BILLING..tbCashCreditAdvise WHERE ORNumber = ?"),
                                              {QString::fromLatin1(receipt)});
        return vb::plain(rs.value(0).toDouble()) + u'|' + Currency::fromVariant(rs.rows()[0].value(1)).toString() + u'|' +
               Currency::fromVariant(rs.rows()[0].value(2)).toString();
    }
    // The receipt's replacement reversal lines: "item|units|amount".
    QStringList reversals(const char* receipt) {
        QStringList out;
        const db::Recordset rs = conn().query(QStringLiteral("SELECT ItemID, Quantity, Amount FROM tbInvStockCard WHERE RefNum = ? "
                                                             "AND PostOrReturn = 2 AND RevenueID = 'PH' ORDER BY SequenceNumber"),
                                              {QString::fromLatin1(receipt)});
        for (const QVariantList& r : rs.rows())
            out << r[0].toString() + u'|' + vb::plain(r[1].toDouble()) + u'|' + Currency::fromVariant(r[2]).toString();
        return out;
    }
    bool typeIn(frmCashReplace& w, int row, int col, const QString& text) { return typeIntoCell(w, row, col, text); }
    std::unique_ptr<frmCashReplace> replacement(const QString& receipt) {
        auto w = std::make_unique<frmCashReplace>();
        w->Form_Load();
        w->show();
        orBox(*w)->setText(receipt);
        w->cmdORNumber_Click();
        return w;
    }
    // A picker listing the receipt, its line of `code` chosen.
    void selectOnPicker(frmPostedOR& p, const QString& receipt, const char* code) {
        p.ORNum = receipt;
        p.Load();
        for (int r = 1; r < p.grid()->Rows(); ++r)
            if (p.grid()->TextMatrix(r, frmPostedOR::colCode) == QLatin1String(code)) p.grid()->setRow(r);
    }
    // A sale through the cash sale window: (item, units) lines, the senior box or a type A rate; its receipt.
    QString sell(const std::vector<std::pair<const char*, const char*>>& lines, bool senior, const char* typeA = nullptr) {
        auto w = std::make_unique<frmEntryCash>();
        w->Form_Load();
        w->show();
        int row = 1;
        for (const auto& [item, qty] : lines) {
            EXPECT_TRUE(typeIntoCell(*w, row, frmEntryCash::colCode, QString::fromLatin1(item))) << item;
            EXPECT_TRUE(typeIntoCell(*w, row, frmEntryCash::colQty, QString::fromLatin1(qty))) << item;
            ++row;
        }
        if (senior) w->findChild<QCheckBox*>(QStringLiteral("chkSenior"))->setChecked(true);
        if (typeA) {
            w->findChild<QCheckBox*>(QStringLiteral("chkTypeA"))->setChecked(true);
            w->findChild<QComboBox*>(QStringLiteral("cmbA"))->setCurrentText(QString::fromLatin1(typeA));
            button(*w, "cmdApplyA")->click();
            messages->answer(vbYes);  // the discount was applied: save
        }
        w->findChild<QLineEdit*>(QStringLiteral("txtCash"))->setText(QStringLiteral("1000"));
        button(*w, "cmdPrintSave")->click();
        EXPECT_EQ(w->receipts().size(), 1u) << messages->texts().join(u'|').toStdString();
        return w->receipts().empty() ? QString() : w->receipts().front();
    }
    // An advice of `qty` units of an item of a receipt through the advice window, saved as `number`.
    void credit(const QString& receipt, const char* item, const char* qty, const char* number) {
        auto w = window();
        lookUp(*w, receipt);
        addLine(*w, 1, item, QString::fromLatin1(qty));
        button(*w, "cmdSave")->click();
        ASSERT_EQ(w->lastAdvice(), QString::fromLatin1(number)) << messages->texts().join(u'|').toStdString();
    }
    // The receipt's items replaced by `qty` units of one item through the cash adjustment window.
    void replaceWith(const QString& receipt, const char* item, const char* qty) {
        auto w = replacement(receipt);
        ASSERT_TRUE(typeIn(*w, 1, frmCashReplace::colCode, QString::fromLatin1(item)));
        ASSERT_TRUE(typeIn(*w, 1, frmCashReplace::colQty, QString::fromLatin1(qty)));
        w->cmdSave_Click();
        ASSERT_TRUE(w->EntrySaved) << messages->texts().join(u'|').toStdString();
    }
    int viewersShown() const {
        int n = 0;
        for (const QString& s : modals->shown()) n += s.startsWith(QLatin1String("frmReportViewer")) ? 1 : 0;
        return n;
    }
};

}  // namespace

// The picker's answers for one line of the receipt, after what earlier advices credited.
TEST_F(CreditAdviceTest, PickerRefusesWhatCannotBeCreditedAndPointsToPendingAdvices) {
    struct Case {
        const char* name;
        const char* setup;        // the receipt's advices and credit memos before the pick
        const char* code;
        bool creditMemoLine;      // pick the receipt's "CM" line instead
        bool switch30;
        const char* message;      // "" = none
        bool adviceList;          // the receipt's advice list was shown
        const char* returned;     // handed back ReturnedQuantity; "" = nothing picked
    };
    const Case cases[] = {
        {"nothing credited yet", "", "10001", false, false, "", false, "0"},
        {"three pending of five", "P3", "10001", false, false, "There are pending Credit Advises.", true, "3"},
        {"all five credited and processed", "X5", "10001", false, false, "All quantities have been returned!", false, ""},
        {"all five credited, switch 30 lists them", "X5", "10001", false, true, "All quantities have been returned!", true, ""},
        {"a credit memo line is never picked", "M", "10001", true, false, "", false, ""},
        {"a receipt whose total is 0", "Z", "10001", false, false,
         "Can't Process credit advise for the selected item. Total OR Amount is already equal to 0.", false, ""},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        conn().execute(QStringLiteral("DELETE FROM BILLING..tbCashCreditAdvise"));
        conn().execute(QStringLiteral("DELETE FROM tbInvStockCard WHERE RefNum = 'PH00000101' AND PostOrReturn = 2"));
        conn().execute(QStringLiteral("DELETE FROM tbPharmaSwitch WHERE IDKey = '30'"));
        conn().execute(QStringLiteral("UPDATE tbInvStockCard SET Amount = Quantity * 3.25 WHERE RefNum = 'PH00000101' AND ItemID = '10001'"));
        conn().execute(QStringLiteral("UPDATE tbInvStockCard SET Amount = 23 WHERE RefNum = 'PH00000101' AND ItemID = '10002'"));
        if (c.switch30) conn().execute(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('30', 1)"));
        const QString setup = QString::fromLatin1(c.setup);
        if (setup == QLatin1String("P3")) {
            advice(QStringLiteral("1PH"), QStringLiteral("10001"), 1, "P");
            advice(QStringLiteral("2PH"), QStringLiteral("10001"), 2);
        } else if (setup == QLatin1String("X5")) {
            advice(QStringLiteral("1PH"), QStringLiteral("10001"), 5, "P");
        } else if (setup == QLatin1String("M")) {
            conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (RefNum, IdNum, ItemID, Quantity, Amount, PostOrReturn, RevenueID, "
                                          "CreditMemoNum, TransDate, LocationID) VALUES ('PH00000101', 'CASH', '10001', 1, 3.25, 2, 'PC', '0CM', "
                                          "'2026-12-13 10:00:00', '20')"));
        } else if (setup == QLatin1String("Z")) {
            conn().execute(QStringLiteral("UPDATE tbInvStockCard SET Amount = 0 WHERE RefNum = 'PH00000101'"));
        }
        messages->clear();
        frmPostedOR p;
        p.ORNum = QStringLiteral("PH00000101");
        p.Load();
        FlexGrid& g = *p.grid();
        int row = 0;
        for (int r = 1; r < g.Rows(); ++r)
            if (g.TextMatrix(r, frmPostedOR::colCode) == QLatin1String(c.code) &&
                g.TextMatrix(r, frmPostedOR::colRefnum).startsWith(QLatin1String("CM")) == c.creditMemoLine)
                row = r;
        ASSERT_GT(row, 0);
        g.setRow(row);
        const int shownBefore = static_cast<int>(modals->shown().size());
        if (c.adviceList)
            modals->nextAs<frmUnpostedCreditAdvise>([](frmUnpostedCreditAdvise& list) {
                EXPECT_EQ(list.ORNumber, QStringLiteral("PH00000101"));
                EXPECT_EQ(list.ItemID, QStringLiteral("10001"));
                return 0;
            });
        p.cmdSelect_Click();
        EXPECT_EQ(messages->texts().join(u'|'), QString::fromLatin1(c.message));
        EXPECT_EQ(static_cast<int>(modals->shown().size()) - shownBefore, c.adviceList ? 1 : 0);
        const bool picked = *c.returned != 0;
        EXPECT_EQ(p.ItemID, picked ? QStringLiteral("10001") : QString());
        EXPECT_EQ(p.Loaded(), !picked) << "a pick closes the picker, a refusal keeps it open";
        if (picked) {
            EXPECT_EQ(p.ReturnedQuantity, QString::fromLatin1(c.returned));
            EXPECT_EQ(p.ORNum, QStringLiteral("PH00000101"));
            EXPECT_EQ(p.Quantity, 5);
            EXPECT_DOUBLE_EQ(p.UnitPrice, 3.25);
        }
    }
}

// The quantity typed for a line: whole, not 0, and no more than the receipt line less what earlier
// advices credited; an accepted quantity prices the line.
TEST_F(CreditAdviceTest, QuantityIsCheckedAgainstWhatTheReceiptStillAllows) {
    struct Case {
        const char* typed;
        bool accepted;
        const char* message;
        const char* amount;
    };
    const Case cases[] = {
        {"2.5", false, "Invalid quantity because of the decimal.", ""},
        {"4", false, "Qty returned should be less than or equal to 3", ""},
        {"0", false, "Quantity is invalid.", ""},
        {"", false, "Quantity is invalid.", ""},
        {"-5", false, "Quantity is invalid.", ""},
        {"1,000", false, "Quantity is invalid.", ""},
        {"1 OR 1=1", false, "Quantity is invalid.", ""},
        {"1\u200F0", false, "Quantity is invalid.", ""},
        {"1\u0661", false, "Quantity is invalid.", ""},
        {"2.0", true, "", "6.50"},
        {"3", true, "", "9.75"},
    };
    start();
    advice(QStringLiteral("1PH"), QStringLiteral("10001"), 2);
    auto w = window();
    lookUp(*w, QStringLiteral("ph00000101"));
    EXPECT_EQ(orBox(*w)->text(), QStringLiteral("PH00000101"));  // the receipt as stored
    EXPECT_FALSE(orBox(*w)->isEnabled());
    EXPECT_EQ(label(*w, "lblPayee"), QStringLiteral("DELA CRUZ, JUAN"));
    messages->clear();
    pickLine("10001");
    ASSERT_TRUE(type(*w, 1, frmReturnCash::colCode, QString())) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(messages->texts().join(u'|'), QStringLiteral("There are pending Credit Advises."));
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf8(c.typed).toStdString());
        messages->clear();
        EXPECT_EQ(type(*w, 1, frmReturnCash::colQty, QString::fromUtf8(c.typed)), c.accepted);
        EXPECT_EQ(messages->texts().join(u'|'), QString::fromLatin1(c.message));
        if (c.accepted) {
            EXPECT_EQ(w->cell(1, frmReturnCash::colAmount), QString::fromLatin1(c.amount));
            EXPECT_EQ(label(*w, "lblTotal"), u' ' + QString::fromLatin1(c.amount));
            EXPECT_EQ(w->cell(1, frmReturnCash::colQty), QString::number(int(vb::Val(QString::fromLatin1(c.typed)))));
        }
    }
    // The same receipt line twice is refused and the grid is left as it was.
    messages->clear();
    pickLine("10001");
    EXPECT_FALSE(type(*w, 2, frmReturnCash::colCode, QString()));
    EXPECT_EQ(messages->texts().last(), QStringLiteral("Item is already on the list!"));
    EXPECT_TRUE(w->BlankRow(2));
    // Esc leads to the close button and keeps the window and its lines.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->focusWidget(), button(*w, "cmdClose"));
    // "Remove Line" empties the line, and the total and the save buttons follow.
    EXPECT_TRUE(button(*w, "cmdSave")->isEnabled());
    w->grid()->setRow(1);
    button(*w, "cmdRemoveLine")->click();
    EXPECT_TRUE(w->BlankRow(1));
    EXPECT_EQ(label(*w, "lblTotal"), QStringLiteral(" 0.00"));
    EXPECT_FALSE(button(*w, "cmdSave")->isEnabled());
    EXPECT_FALSE(button(*w, "cmdPrintSave")->isEnabled());
}

// The save checks every line again inside its transaction, against what the receipt allows now (another
// workstation may have credited it meanwhile), and the employee's right to post returns: a refusal
// writes nothing and draws no number.
TEST_F(CreditAdviceTest, SaveRefusesALineCreditedMeanwhileAndAnEmployeeWithoutTheRight) {
    start();
    advice::AdviceInput in = oneLineAdvice("PH00000101", "10001", 3, "3.25");
    in.payee = QStringLiteral("DELA CRUZ, JUAN");
    advice(QStringLiteral("7PH"), QStringLiteral("10001"), 3);  // saved at another workstation after the pick
    const int onHand = count(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = '10001' AND LocationID = '20'"));
    try {
        advice::SaveCreditAdvice(in);
        ADD_FAILURE() << "saved";
    } catch (const Refusal& r) {
        EXPECT_EQ(r.Description, QStringLiteral("Qty returned should be less than or equal to 2 (item 10001, OR# PH00000101). Nothing was saved."));
    }
    in.lines[0].quantity = 2;
    in.lines[0].amount = Currency::fromString(QStringLiteral("6.5"));
    conn().execute(QStringLiteral("UPDATE tbPharmaUserSettings SET canReturned = 0"));
    EXPECT_THROW(advice::SaveCreditAdvice(in), AppError);
    EXPECT_EQ(adviceRows().size(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT CMAdviseNum FROM BILLING..tbAssessmentNum")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE PostOrReturn = 2")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = '10001' AND LocationID = '20'")), onHand);
    conn().execute(QStringLiteral("UPDATE tbPharmaUserSettings SET canReturned = 1"));
    EXPECT_EQ(advice::SaveCreditAdvice(in).number, QStringLiteral("1PH"));
    EXPECT_EQ(count(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = '10001' AND LocationID = '20'")), onHand + 2);
}

// Rows 1 and 3 filled, row 2 empty: one advice number for both lines, each line with its grid row; the
// next save draws the next number. With switch 23 each line gets its cash credit memo and a stock-card
// return. The supervisor's approval is recorded beside the employee, whose session stays his own.
TEST_F(CreditAdviceTest, OneAdviceNumbersItsLinesByRowAndKeepsEncoderAndApproverApart) {
    start();
    mdlMain.gHasValidation = true;
    auto w = window();
    lookUp(*w, QStringLiteral("PH00000101"));
    addLine(*w, 1, "10001", QStringLiteral("2"));
    addLine(*w, 3, "10002", QStringLiteral("1"));
    EXPECT_TRUE(w->BlankRow(2));
    EXPECT_EQ(label(*w, "lblTotal"), QStringLiteral(" 18.00"));  // 2 x 3.25 + 1 x 11.50
    modals->next([](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("txtUserID"))->setText(QStringLiteral("9001"));
        d.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("supervisor"));
        d.findChild<QPushButton*>(QStringLiteral("cmdEnter"))->click();
        return d.result();
    });
    button(*w, "cmdSave")->click();
    ASSERT_EQ(w->lastAdvice(), QStringLiteral("1PH")) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(adviceRows(), (QStringList{"1PH|PH00000101|10001|2|6.5|DELA CRUZ, JUAN|1001|9001|1",
                                         "1PH|PH00000101|10002|1|11.5|DELA CRUZ, JUAN|1001|9001|3"}));
    EXPECT_EQ(mdlMain.gEmployeeCode, QStringLiteral("1001"));
    EXPECT_EQ(count(QStringLiteral("SELECT CMAdviseNum FROM BILLING..tbAssessmentNum")), 2);
    const db::Recordset rs = conn().query(QStringLiteral(
        "SELECT ItemID, Quantity, CreditMemoNum, UserID, VerifyID, RoomID, RevenueID FROM tbInvStockCard WHERE PostOrReturn = 2 ORDER BY ItemID"));
    QStringList returns;
    for (const QVariantList& r : rs.rows()) {
        QStringList cells;
        for (const QVariant& v : r) cells << (v.typeId() == QMetaType::Double ? vb::plain(v.toDouble()) : v.toString());
        returns << cells.join(u'|');
    }
    EXPECT_EQ(returns, (QStringList{"10001|2|0CM|1001|9001|OPD|PC", "10002|1|1CM|1001|9001|OPD|PC"}));
    // Saved and cleared; the next advice of the receipt draws the next number.
    EXPECT_TRUE(orBox(*w)->text().isEmpty());
    EXPECT_TRUE(button(*w, "cmdReprint")->isVisibleTo(w.get()));
    // "Reprint CM" pairs the receipt typed in the box with the window's last advice.
    messages->clear();
    button(*w, "cmdReprint")->click();
    EXPECT_EQ(messages->texts(), QStringList{"Not successfully saved. pls check the encoded data."});
    EXPECT_EQ(messages->boxes().back().style, int(vbCritical + vbInformation));
    EXPECT_EQ(viewersShown(), 0);
    orBox(*w)->setText(QStringLiteral("PH00000101"));
    modals->next([](QDialog&) { return 0; });
    button(*w, "cmdReprint")->click();
    EXPECT_EQ(viewersShown(), 1);
    EXPECT_TRUE(orBox(*w)->text().isEmpty());
    mdlMain.gHasValidation = false;
    lookUp(*w, QStringLiteral("PH00000101"));
    addLine(*w, 1, "10001", QStringLiteral("1"));
    button(*w, "cmdSave")->click();
    EXPECT_EQ(w->lastAdvice(), QStringLiteral("2PH"));
}

// A save that is refused writes nothing and prints nothing, not even an earlier advice of the same
// receipt, and keeps the lines; Print/Save works again at once.
TEST_F(CreditAdviceTest, RefusedSavePrintsNothingAndLeavesTheLines) {
    struct Case {
        const char* name;
        bool validation;   // the supervisor is asked and refuses
        bool line;         // a line was picked
        const char* qty;   // "" = no quantity typed
        const char* message;
    };
    const Case cases[] = {
        {"supervisor refused", true, true, "1", "Invalid Password."},
        {"no entries", false, false, "", "You have no entries yet."},
        {"a line without quantity", false, true, "", "You have incomplete entry in line #  1"},
    };
    start();
    auto w = window();
    lookUp(*w, QStringLiteral("PH00000101"));
    addLine(*w, 1, "10002", QStringLiteral("1"));
    button(*w, "cmdSave")->click();
    ASSERT_EQ(w->lastAdvice(), QStringLiteral("1PH"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lookUp(*w, QStringLiteral("PH00000101"));
        if (c.line) {
            pickLine("10001");
            ASSERT_TRUE(type(*w, 1, frmReturnCash::colCode, QString()));
            if (*c.qty) {
                ASSERT_TRUE(type(*w, 1, frmReturnCash::colQty, QString::fromLatin1(c.qty)));
            }
        }
        mdlMain.gHasValidation = c.validation;
        if (c.validation) modals->next([](QDialog&) { return int(QDialog::Rejected); });
        messages->clear();
        const int viewers = viewersShown();
        w->cmdPrintSave_Click();
        EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(viewersShown(), viewers) << "no slip, not even the receipt's earlier advice";
        EXPECT_EQ(adviceRows().size(), 1);
        EXPECT_EQ(orBox(*w)->text(), QStringLiteral("PH00000101"));
        if (c.line) {
            EXPECT_EQ(w->cell(1, frmReturnCash::colCode), QStringLiteral("10001"));
        }
        mdlMain.gHasValidation = false;
        w->ClearAll();
    }
    // No lock is left behind.
    lookUp(*w, QStringLiteral("PH00000101"));
    addLine(*w, 1, "10001", QStringLiteral("1"));
    messages->clear();
    w->cmdPrintSave_Click();
    EXPECT_EQ(w->lastAdvice(), QStringLiteral("2PH"));
    // Printed at the save, as the other saves print: without a printer one PDF named by the advice, told once.
    const QString pdf = rvtest::pdfPath(QStringLiteral("CashCreditAdvice_2PH"));
    EXPECT_TRUE(QFileInfo::exists(pdf)) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(messages->texts(), (QStringList{"No printer is installed. The document was saved as " + QDir::toNativeSeparators(pdf),
                                              "Credit advice 2PH was saved."}));
}

// A cash sale posted through the cash sale window; one of its items comes back as a credit advice
// through the console's command: the units are back on hand, the slip reads back the advice, and the
// receipt's advice list reprints it.
TEST_F(CreditAdviceTest, ItemOfACashSaleComesBackAsAnAdviceAndIsReprintedFromTheReceiptsList) {
    start(QString());
    {
        frmEntryCash sale;
        sale.Form_Load();
        sale.show();
        sale.findChild<QLabel*>(QStringLiteral("lblPatInfo_0"))->setText(QStringLiteral("REYES, MARIA"));  // the customer
        FlexGrid& g = *sale.grid();
        auto typeSale = [&](int row, int col, const QString& text) {
            g.setCurrentIndex(g.matrix()->index(row - 1, col));
            sale.entry().openEditor();
            sale.entry().editor().setText(text);
            return sale.entry().commit();
        };
        ASSERT_TRUE(typeSale(1, frmEntryCash::colCode, QStringLiteral("10002")));
        ASSERT_TRUE(typeSale(1, frmEntryCash::colQty, QStringLiteral("4")));
        sale.findChild<QLineEdit*>(QStringLiteral("txtCash"))->setText(QStringLiteral("100"));
        sale.cmdPrintSave_Click();
        ASSERT_EQ(sale.receipts(), (std::vector<QString>{QStringLiteral("PH00000001")})) << messages->texts().join(u'|').toStdString();
    }
    const int onHand = count(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = '10002' AND LocationID = '20'"));

    // The console's "Cash" under "Post Returned Medicines" opens the advice window.
    ASSERT_TRUE(enabled("mnuCash"));
    modals->nextAs<frmReturnCash>([&](frmReturnCash& w) {
        w.show();
        lookUp(w, QStringLiteral("PH00000001"));
        EXPECT_EQ(label(w, "lblPayee"), QStringLiteral("REYES, MARIA"));
        addLine(w, 1, "10002", QStringLiteral("1"));
        EXPECT_EQ(w.cell(1, frmReturnCash::colIssued), QStringLiteral("4"));
        EXPECT_EQ(w.cell(1, frmReturnCash::colPrice), QStringLiteral("11.50"));
        w.cmdPrintSave_Click();
        EXPECT_EQ(w.lastAdvice(), QStringLiteral("1PH")) << messages->texts().join(u'|').toStdString();
        return 0;
    });
    console->menuEntry(QStringLiteral("mnuCash"))->trigger();
    EXPECT_EQ(adviceRows(), QStringList{"1PH|PH00000001|10002|1|11.5|REYES, MARIA|1001||1"});
    EXPECT_EQ(count(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = '10002' AND LocationID = '20'")), onHand + 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = 'PH00000001' AND PostOrReturn = 2 "
                                   "AND CreditMemoNum = '0CM' AND Quantity = 1 AND IdNum = 'CASH'")),
              1);
    const QString pdf = rvtest::pdfPath(QStringLiteral("CashCreditAdvice_1PH"));
    QString text = rvtest::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("CASH CREDIT ADVICE"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Advice No.:\\s+1PH")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("O.R. No.:\\s+PH00000001"))));
    EXPECT_TRUE(text.contains(QStringLiteral("REYES, MARIA")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("AMOXICILLIN 500MG CAP[^\\n]*\\s+1\\s+11.50\\s+0.00\\s+11.50"))))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("djustment"), Qt::CaseInsensitive)) << "nothing to adjust is not mentioned";

    // The reprint from the receipt's advice list ("Reprint Credit Advise").
    QFile::remove(pdf);
    messages->answerInput(QStringLiteral("PH00000001"));
    modals->nextAs<frmUnpostedCreditAdvise>([&](frmUnpostedCreditAdvise& list) {
        EXPECT_EQ(col(*list.grid(), 2), QStringList{"1PH"});
        EXPECT_EQ(col(*list.grid(), 4), QStringList{"AMOXICILLIN 500MG CAP"});
        EXPECT_EQ(col(*list.grid(), 8), QStringList{"REYES, ANNA"});
        printFromViewer();
        list.cmdReprint_Click();
        return 0;
    });
    console->menuEntry(QStringLiteral("mnuCashReprint"))->trigger();
    text = rvtest::pdfText(pdf);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Advice No.:\\s+1PH")))) << text.toStdString();
    EXPECT_EQ(adviceRows().size(), 1) << "a reprint writes nothing";
}

// Advice first, then the replacement. A replacement window that loaded the receipt before the advice was
// saved is refused at its save; looked up again it offers only what the advice left, and its reversal
// takes back just that. A receipt credited in full is not offered at all. Units and money come back once.
TEST_F(CreditAdviceTest, AdviceThenReplacementTakesBackOnlyWhatTheAdviceLeft) {
    start(QString::fromLatin1(kReceipt) + u'\n' +
          QStringLiteral("INSERT INTO tbInvStockCard (RefNum, IdNum, HospNum, ItemID, Quantity, Amount, Discount, PostOrReturn, RevenueID, "
                         "SummaryCode, CashName, TransDate, LocationID, UserID, InOut, ClinicID) VALUES ('PH00000102', 'CASH', 'CASH', "
                         "'10003', 1, 170, 0, 1, 'PH', 'PH', 'SANTOS, LORNA', '2026-12-13 08:30:00', '20', '1001', 'O', '*');"));
    const double before1 = onHand("10001"), before2 = onHand("10002");
    auto stale = replacement(QStringLiteral("PH00000101"));
    ASSERT_EQ(label(*stale, "lblTotalReplace"), QStringLiteral("39.25"));

    // The advice: all of 10002 and one of 10001.
    {
        auto w = window();
        lookUp(*w, QStringLiteral("PH00000101"));
        addLine(*w, 1, "10002", QStringLiteral("2"));
        addLine(*w, 2, "10001", QStringLiteral("1"));
        messages->clear();
        button(*w, "cmdSave")->click();
        EXPECT_EQ(messages->texts(), QStringList{"Credit advice 1PH was saved."});
    }
    EXPECT_EQ(credited("PH00000101"), QStringLiteral("3|26.25|0"));
    EXPECT_EQ(onHand("10002"), before2 + 2);
    EXPECT_EQ(onHand("10001"), before1 + 1);

    // The window loaded before the advice: its save is refused and writes nothing.
    ASSERT_TRUE(typeIn(*stale, 1, frmCashReplace::colCode, QStringLiteral("10002")));
    ASSERT_TRUE(typeIn(*stale, 1, frmCashReplace::colQty, QStringLiteral("2")));  // 23.00, within what it showed
    messages->clear();
    stale->cmdSave_Click();
    EXPECT_EQ(messages->texts(),
              QStringList{"OR# PH00000101 changed since it was looked up: a credit advice of it was saved meanwhile. Nothing was saved; "
                          "look the receipt up again."});
    EXPECT_FALSE(stale->EntrySaved);
    EXPECT_TRUE(reversals("PH00000101").isEmpty());

    // Looked up again: only the four units of 10001 the advice left, for what they were paid.
    auto w = replacement(QStringLiteral("PH00000101"));
    FlexGrid& receiptGrid = *w->findChild<FlexGrid*>(QStringLiteral("flexGrdReplace"));
    EXPECT_EQ(col(receiptGrid, 1), QStringList{"10001"});
    EXPECT_EQ(col(receiptGrid, 4), QStringList{"4"});
    EXPECT_EQ(label(*w, "lblTotalReplace"), QStringLiteral("13.00"));
    ASSERT_TRUE(typeIn(*w, 1, frmCashReplace::colCode, QStringLiteral("10001")));
    ASSERT_TRUE(typeIn(*w, 1, frmCashReplace::colQty, QStringLiteral("4")));  // 13.00
    messages->clear();
    w->cmdSave_Click();
    ASSERT_TRUE(w->EntrySaved) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(messages->texts(), QStringList{"The replacement was saved under OR# PH00000101."});
    EXPECT_EQ(reversals("PH00000101"), QStringList{"10001|4|-13"});
    EXPECT_EQ(onHand("10002"), before2 + 2);
    EXPECT_EQ(onHand("10001"), before1 + 1);  // one by the advice, four back and four out by the replacement
    // What the replacement issued stays on the receipt, to be credited once.
    EXPECT_EQ(receipt::Ledger::read(QStringLiteral("PH00000101")).line(QStringLiteral("10001")).remaining(), 4);

    // A receipt whose every unit was credited: the replacement says why it offers nothing.
    const advice::AdviceInput in = oneLineAdvice("PH00000102", "10003", 1, "170");
    advice::SaveCreditAdvice(in);
    messages->clear();
    auto none = replacement(QStringLiteral("PH00000102"));
    EXPECT_EQ(messages->texts(), QStringList{"Every item of OR# PH00000102 was already returned on credit advices; nothing is left to replace."});
    EXPECT_EQ(none->findChild<FlexGrid*>(QStringLiteral("flexGrdReplace"))->Rows(), 1);
    cash::ReplacementInput r;
    r.receipt = QStringLiteral("PH00000102");
    r.session = currentSession();
    EXPECT_THROW(cash::PostReplacement(r), cash::ReplacementRefused);
    EXPECT_TRUE(reversals("PH00000102").isEmpty());
}

// Replacement first, then an advice. What the replacement issued is a sale line of the receipt, paid with
// its money: the picker lists it with its units while the reversed lines hold none, the picker's total is
// what the receipt still holds, and it is credited once; a second advice of it, or of the reversed units,
// is refused whole.
TEST_F(CreditAdviceTest, ReplacementIssuedUnitsAreCreditedOnce) {
    start();
    const double before1 = onHand("10001"), before2 = onHand("10002");
    {
        auto w = replacement(QStringLiteral("PH00000101"));
        ASSERT_TRUE(typeIn(*w, 1, frmCashReplace::colCode, QStringLiteral("10001")));
        ASSERT_TRUE(typeIn(*w, 1, frmCashReplace::colQty, QStringLiteral("5")));  // 16.25 of 39.25
        w->cmdSave_Click();
        ASSERT_TRUE(w->EntrySaved) << messages->texts().join(u'|').toStdString();
    }
    EXPECT_EQ(reversals("PH00000101"), (QStringList{"10001|5|-16.25", "10002|2|-23"}));
    EXPECT_EQ(onHand("10001"), before1);  // five back, five out
    EXPECT_EQ(onHand("10002"), before2 + 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = 'PH00000101' AND PostOrReturn = 1 "
                                   "AND COALESCE(ClinicID, '') = '' AND NetAmount = 16.25")),
              1);

    {
        frmPostedOR p;
        selectOnPicker(p, QStringLiteral("PH00000101"), "10001");
        EXPECT_EQ(col(*p.grid(), frmPostedOR::colCode), (QStringList{"10001", "10002", "10001"}));
        EXPECT_EQ(col(*p.grid(), frmPostedOR::colBalance), (QStringList{"0", "0", "5"}));
        EXPECT_EQ(p.findChild<QLabel*>(QStringLiteral("lblTotal"))->text(), QStringLiteral("16.25 "));
    }
    {
        auto w = window();
        lookUp(*w, QStringLiteral("PH00000101"));
        addLine(*w, 1, "10001", QStringLiteral("5"));  // the issued line, the last one of 10001
        EXPECT_EQ(w->cell(1, frmReturnCash::colIssued), QStringLiteral("5"));
        EXPECT_EQ(label(*w, "lblTotal"), QStringLiteral(" 16.25"));
        messages->clear();
        button(*w, "cmdSave")->click();
        EXPECT_EQ(messages->texts(), QStringList{"Credit advice 1PH was saved."});
    }
    EXPECT_EQ(credited("PH00000101"), QStringLiteral("5|16.25|0"));
    EXPECT_EQ(onHand("10001"), before1 + 5);
    // The customer paid 39.25, took 23.00 back at the replacement and 16.25 on the advice.
    const receipt::Ledger ledger = receipt::Ledger::read(QStringLiteral("PH00000101"));
    EXPECT_TRUE(ledger.exhausted());
    for (const receipt::LedgerLine& l : ledger.lines()) EXPECT_TRUE(l.remainingAmount().isZero()) << l.itemId.toStdString();

    // A second time: the picker refuses the line, and so does the save.
    messages->clear();
    {
        frmPostedOR p;
        selectOnPicker(p, QStringLiteral("PH00000101"), "10001");
        p.grid()->setRow(3);  // the issued line; the advice's credit memo is listed below it
        ASSERT_EQ(p.grid()->TextMatrix(3, frmPostedOR::colBalance), QStringLiteral("0"));
        p.cmdSelect_Click();
        EXPECT_EQ(messages->texts(), QStringList{"All quantities have been returned!"});
        EXPECT_TRUE(p.ItemID.isEmpty());
    }
    for (const char* item : {"10001", "10002"}) {
        SCOPED_TRACE(item);
        try {
            advice::SaveCreditAdvice(oneLineAdvice("PH00000101", item, 1, "3.25"));
            ADD_FAILURE() << "saved";
        } catch (const Refusal& r) {
            EXPECT_EQ(r.Description, QStringLiteral("Qty returned should be less than or equal to 0 (item %1, OR# PH00000101). Nothing was saved.")
                                         .arg(QString::fromLatin1(item)));
        }
    }
    EXPECT_EQ(credited("PH00000101"), QStringLiteral("5|16.25|0"));
    EXPECT_EQ(onHand("10001"), before1 + 5);
    EXPECT_EQ(onHand("10002"), before2 + 2);
}

// The advice window shows what it gives back, the amount less the line's discount, and the last advice of
// a line gives back what is left of what was paid for it: three one-unit advices of 3 paid 10.00 give
// 3.33, 3.33 and 3.34.
TEST_F(CreditAdviceTest, AdvicesOfALineGiveBackWhatWasPaid) {
    struct Case {
        const char* name;
        const char* receipt;
        const char* item;
        std::vector<const char*> quantities;  // one advice each
        QStringList shown;                    // the window's net credit before each save
        const char* credited;                 // units|amount|discount of the receipt's advices
    };
    const Case cases[] = {
        {"three one-unit advices of 3 paid 10.00", "PH00000301", "10001", {"1", "1", "1"}, {" 3.33", " 3.33", " 3.34"}, "3|10|0"},
        {"two advices of 3 paid 10.00", "PH00000302", "10001", {"2", "1"}, {" 6.66", " 3.34"}, "3|10|0"},
        {"a senior line of 2 paid 20.40", "PH00000303", "10002", {"2"}, {" 20.40"}, "2|23|2.6"},
    };
    start(QStringLiteral(
        "INSERT INTO tbInvStockCard (RefNum, IdNum, HospNum, ItemID, Quantity, Amount, Discount, NetAmount, Senior, PostOrReturn, RevenueID, "
        "SummaryCode, CashName, TransDate, LocationID, UserID, InOut, ClinicID) VALUES "
        "('PH00000301', 'CASH', 'CASH', '10001', 3, 10.00, 0, 10.00, 0, 1, 'PH', 'PH', 'REYES, MARIA', '2026-12-13 08:00:00', '20', '1001', 'O', '*'), "
        "('PH00000302', 'CASH', 'CASH', '10001', 3, 10.00, 0, 10.00, 0, 1, 'PH', 'PH', 'REYES, MARIA', '2026-12-13 08:00:00', '20', '1001', 'O', '*'), "
        "('PH00000303', 'CASH', 'CASH', '10002', 2, 20.40, 2.60, 20.40, 1, 1, 'PH', 'PH', 'SANTOS, LORNA', '2026-12-13 08:00:00', '20', '1001', 'O', '*');"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shown;
        for (const char* q : c.quantities) {
            auto w = window();
            lookUp(*w, QString::fromLatin1(c.receipt));
            addLine(*w, 1, c.item, QString::fromLatin1(q));
            shown << label(*w, "lblNet");
            messages->clear();
            button(*w, "cmdSave")->click();
            EXPECT_FALSE(w->lastAdvice().isEmpty()) << messages->texts().join(u'|').toStdString();
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(credited(c.receipt), QString::fromLatin1(c.credited));
    }
}

// Enter on a line of "Posted Medicines" chooses it, as the button does.
TEST_F(CreditAdviceTest, EnterInThePickerChoosesTheLine) {
    start();
    frmPostedOR p;
    selectOnPicker(p, QStringLiteral("PH00000101"), "10002");
    p.show();
    p.grid()->setFocus();
    QTest::keyClick(p.grid(), Qt::Key_Return);
    EXPECT_EQ(p.ItemID, QStringLiteral("10002"));
    EXPECT_FALSE(p.Loaded());
}

// A save that fails is told in the pharmacist's words: a full disk by its cause, a line the database
// refused as not accepted (its own text goes to the log). Nothing of it stays: no stock back, no number
// drawn, the lines kept for another try, which then saves.
TEST_F(CreditAdviceTest, FailedSaveSaysWhatFailedAndKeepsEverything) {
    struct Case {
        const char* name;
        bool diskFull;  // else the billing side refuses the line
        const char* told;
    };
    const Case cases[] = {
        {"a full disk", true, "The credit advice of OR# PH00000101 could not be saved. The d"},
        {"a line the database refused", false,
         "The credit advice of OR# PH00000101 could not be saved: the database did not accept it. Nothing was saved; the lines are kept, "
         "so you can save again. If it keeps failing, call IT."},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.diskFull && conn().backend() == db::Backend::PostgreSQL) continue;  // the server's disk is its own
        const double before = onHand("10002");
        const QString returns = QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE PostOrReturn = 2"),
                      numbers = QStringLiteral("SELECT COALESCE(CMAdviseNum, 0) FROM BILLING..tbAssessmentNum");
        const int returnsBefore = count(returns), numbersBefore = count(numbers);
        auto w = window();
        lookUp(*w, QStringLiteral("PH00000101"));
        addLine(*w, 1, "10002", QStringLiteral("1"));
        messages->clear();
        if (c.diskFull) {
            rvtest::DiskFullPast full(1);
            button(*w, "cmdSave")->click();
        } else {
            rvtest::failInserts(conn(), QStringLiteral("BILLING"), QStringLiteral("tbCashCreditAdvise"), QStringLiteral("disk full"), QString());
            button(*w, "cmdSave")->click();
            rvtest::stopFailingInserts(conn(), QStringLiteral("BILLING"), QStringLiteral("tbCashCreditAdvise"));
        }
        ASSERT_EQ(messages->texts().size(), 1);
        const QString told = messages->texts().first();
        EXPECT_TRUE(told.startsWith(QString::fromLatin1(c.told))) << told.toStdString();
        if (c.diskFull) {
            EXPECT_TRUE(told.contains(QStringLiteral("nothing was written"))) << told.toStdString();
            EXPECT_TRUE(told.endsWith(QStringLiteral("The lines are kept, so you can save again."))) << told.toStdString();
        }
        EXPECT_EQ(endRequests, 0);
        EXPECT_TRUE(w->lastAdvice().isEmpty());
        EXPECT_EQ(w->cell(1, frmReturnCash::colCode), QStringLiteral("10002"));
        EXPECT_EQ(onHand("10002"), before);
        EXPECT_EQ(count(returns), returnsBefore);
        EXPECT_EQ(count(numbers), numbersBefore);
        // Saved on the next try.
        button(*w, "cmdSave")->click();
        EXPECT_FALSE(w->lastAdvice().isEmpty()) << messages->texts().join(u'|').toStdString();
        EXPECT_EQ(onHand("10002"), before + 1);
    }
}

namespace {

// The money columns of a printed cash report: where each one prints, found by its heading.
struct CashColumns {
    int receipt = -1, customer = -1, item = -1, qty = -1, amount = -1, returns = -1, discount = -1, net = -1;
};

CashColumns cashColumns(const std::vector<ReportObject::PrintedLine>& lines) {
    CashColumns c;
    for (const auto& l : lines) {
        if (l.kind != ReportObject::PrintedLine::Header) continue;
        for (const auto& cell : l.cells) {
            const QString t = cell.text;
            if (t == u"Receipt #" || t == u"Invoice") c.receipt = cell.column;
            else if (t == u"Customer") c.customer = cell.column;
            else if (t == u"Item") c.item = cell.column;
            else if (t == u"Qty" || t == u"Quantity") c.qty = cell.column;
            else if (t == u"Amount" || t == u"Charges") c.amount = cell.column;
            else if (t == u"Returns") c.returns = cell.column;
            else if (t == u"Discount") c.discount = cell.column;
            else if (t == u"Net") c.net = cell.column;
        }
        if (c.net >= 0) break;
    }
    return c;
}

// Printed figures in centavos (a blank cell is 0) and the texts of a printed line by column.
qint64 centavos(const ReportObject::PrintedLine& l, int column) {
    for (const auto& c : l.cells)
        if (c.column == column && !c.number.isNull()) return qRound64(c.number.toDouble() * 100);
    return 0;
}

bool hasFigure(const ReportObject::PrintedLine& l, int column) {
    for (const auto& c : l.cells)
        if (c.column == column && !c.number.isNull()) return true;
    return false;
}

QString cellText(const ReportObject::PrintedLine& l, int column) {
    for (const auto& c : l.cells)
        if (c.column == column) return c.text;
    return {};
}

// Every parameter a report of the catalogue may ask for, for the day 12/13/2026 (all shifts, dispensers,
// locations and patients; receipts PH00000001 to PH00000099; the logged-on employee).
QVariantMap dayOf12132026() {
    return {{"@STARTDATE", "12/13/2026"}, {"@ENDDATE", "12/13/2026"}, {"@REPORTENDDATE", "12/13/2026"},
            {"@STRREPORTDATE", "12/13/2026"}, {"@STRTRANSDATE", "12/13/2026"}, {"@STRSTARTDATE", "12/13/2026"},
            {"@STRENDDATE", "12/13/2026"},
            {"STARTDATE", "12/13/2026"}, {"ENDDATE", "12/13/2026"}, {"REPORTDATE", "12/13/2026"},
            {"USERNAME", mdlMain.gEmployeeName},
            {"@STRSHIFT", ""}, {"@SHIFT", ""}, {"@DISPENSERCODE", ""}, {"@LOCATIONID", ""}, {"@PATIENTYPE", "ALL"},
            {"@INOROUT", ""}, {"@STARTSI", "PH00000001"}, {"@ENDSI", "PH00000099"}};
}

// The senior citizen logbook of 12/13/2026: the texts of each line and of its grand total.
QStringList logbookOfTheDay() {
    using L = ReportObject::PrintedLine;
    QStringList printed;
    const std::shared_ptr<ReportObject> r =
        OpenDocument(QStringLiteral("Pharma_SCReport.rpt"), {{"@STARTDATE", "12/13/2026"}, {"@ENDDATE", "12/13/2026"}});
    if (!r) {
        ADD_FAILURE() << "the logbook did not open";
        return printed;
    }
    for (const L& l : r->printedLines()) {
        if (l.kind != L::Detail && l.kind != L::ReportFooter) continue;
        QStringList texts;
        for (const auto& cell : l.cells) texts << cell.text;
        printed << texts.join(u' ');
    }
    return printed;
}

}  // namespace

// A day posted through the windows: two senior sales, a plain sale and a line under a 100 % type A rate;
// the first senior receipt credited whole on an advice, the second in part and then replaced by fewer
// items; an in-patient's slip and its credit memo, an employee's charge. Every report of the catalogue that prints Amount
// (or Charges and Returns), Discount and Net foots on every line and total at the same basis (Amount -
// Returns - Discount = Net), prints a return's units negative and a sale's positive, never a negative net
// for a sale, and its day comes to what it covers: the cash kept (13.00 + 9.75 + 0.00) with the discount
// kept (the 100 % line's 23.00), the patients' charges, or both. The senior logbook lists the advices and
// the reversal with the senior sales and so comes to nothing kept.
TEST_F(CreditAdviceTest, CashSalesReportsOfTheDayFootAndEqualTheCashKept) {
    start(QStringLiteral("INSERT INTO tbPharmaDiscounts (Discount, TypeA, TypeB) VALUES (100, 1, 0);"));
    db::setServerClock([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 0)); });
    const QString senior1 = sell({{"10001", "10"}}, true, nullptr);  // 28.00, 4.50 off
    const QString senior2 = sell({{"10002", "4"}}, true, nullptr);   // 40.80, 5.20 off
    const QString plain = sell({{"10001", "4"}}, false, nullptr);    // 13.00
    const QString free = sell({{"10002", "2"}}, false, "100%");      // 0.00, 23.00 off
    ASSERT_EQ((QStringList{senior1, senior2, plain, free}), (QStringList{"PH00000001", "PH00000002", "PH00000003", "PH00000004"}));
    {
        const db::Recordset free4 = conn().query(QStringLiteral("SELECT Amount, Discount, NetAmount FROM tbInvStockCard WHERE RefNum = ?"), {free});
        ASSERT_EQ(free4.RecordCount(), 1);
        EXPECT_EQ(QStringList({Currency::fromVariant(free4.value(QStringLiteral("Amount"))).toString(),
                               Currency::fromVariant(free4.value(QStringLiteral("Discount"))).toString(),
                               Currency::fromVariant(free4.value(QStringLiteral("NetAmount"))).toString()}),
                  QStringList({"0", "23", "0"}));
    }
    credit(senior1, "10001", "10", "1PH");  // whole
    credit(senior2, "10002", "1", "2PH");   // in part
    replaceWith(senior2, "10001", "3");  // 9.75
    // An in-patient's slip of the same day, through the in-patient charge window: the reports of all
    // patients count it beside the cash, those of in-patients alone, the cash reports never.
    registerEntryWindows();
    useDoctorLookUps();
    mdlMain.gAdmissionList = component<libAdmissionList::PatientList>();
    qint64 inPatient = 0;
    {
        auto w = std::make_unique<frmEntry>();
        w->resize(1000, 640);
        w->Form_Load();
        w->show();  // the cell editor opens only over a shown grid
        w->findChild<QLineEdit*>(QStringLiteral("txtFind"))->setText(QStringLiteral("2026000101"));
        w->cmdFind_Click();
        ASSERT_TRUE(typeIntoCell(*w, 1, frmEntry::colCode, QStringLiteral("10001")));
        ASSERT_TRUE(typeIntoCell(*w, 1, frmEntry::colDosage, QStringLiteral("OD")));
        ASSERT_TRUE(typeIntoCell(*w, 1, frmEntry::colQty, QStringLiteral("4")));
        w->cmdSave_Click();
        ASSERT_FALSE(w->lastSlip().isEmpty()) << messages->texts().join(u'|').toStdString();
        inPatient = qRound64(conn().scalar(QStringLiteral("SELECT SUM(Amount) FROM tbInvStockCard WHERE RefNum = ?"), {w->lastSlip()})
                                 .toDouble() * 100);
        ASSERT_GT(inPatient, 0);
    }
    // One unit of it comes back on a credit memo, through the return window.
    mdlMain.gPatient = component<libPatient::Patient>();
    {
        auto w = std::make_unique<frmReturn>();
        w->ReturnOrAdjustment = 1;
        w->Form_Load();
        w->show();
        w->findChild<QLineEdit*>(QStringLiteral("txtFind"))->setText(QStringLiteral("2026000101"));
        w->cmdFind_Click();
        ASSERT_TRUE(typeIntoCell(*w, 1, frmReturn::colCode, QStringLiteral("10001"))) << messages->texts().join(u'|').toStdString();
        ASSERT_TRUE(typeIntoCell(*w, 1, frmReturn::colQty, QStringLiteral("1")));
        w->findChild<QPlainTextEdit*>(QStringLiteral("txtRemarks"))->setPlainText(QStringLiteral("PATIENT'S REQUEST"));
        w->cmdPrintSave_Click();
        ASSERT_FALSE(w->lastDocument().isEmpty()) << messages->texts().join(u'|').toStdString();
        const qint64 credited = qRound64(conn().scalar(QStringLiteral("SELECT SUM(ABS(Amount)) FROM tbInvStockCard WHERE CreditMemoNum = ? "
                                                                      "AND IdNum = '2026000101'"),
                                                       {w->lastDocument()})
                                             .toDouble() * 100);
        ASSERT_GT(credited, 0);
        inPatient -= credited;
    }
    // An employee's charge of the same day, through the employee window: an out-patient's line.
    mdlMain.gCompany = component<libCompany::clsCompany>();
    mdlMain.gCompanyList = component<libCompanyList::clsCompanyList>();
    mdlMain.gOPDPatient = component<libOPD::OPDPatient>();
    mdlMain.gOPDList = component<libOPDList::OPDList>();
    mdlMain.gOPDListPrevious = component<libOPDListBare::OPDListPrevious>();
    qint64 outPatient = 0;
    {
        auto w = std::make_unique<frmEmployee>();
        w->Form_Load();
        w->show();
        messages->answer(vbNo);  // not a fringe benefit
        w->findChild<QLineEdit*>(QStringLiteral("txtIDNum"))->setText(QStringLiteral("500020B"));
        w->cmdHospNum_Click();
        ASSERT_TRUE(typeIntoCell(*w, 1, frmEmployee::colCode, QStringLiteral("10001")));
        ASSERT_TRUE(typeIntoCell(*w, 1, frmEmployee::colDosage, QStringLiteral("BID")));
        ASSERT_TRUE(typeIntoCell(*w, 1, frmEmployee::colQty, QStringLiteral("2")));
        ASSERT_TRUE(w->Save(0)) << messages->texts().join(u'|').toStdString();
        outPatient = qRound64(conn().scalar(QStringLiteral("SELECT SUM(Amount) FROM tbInvStockCard WHERE RefNum = ?"), {w->lastSlip()})
                                  .toDouble() * 100);
        ASSERT_GT(outPatient, 0);
    }
    const QVariantMap day = dayOf12132026();
    enum Covers { CashDay, SeniorDay, AllDay, InPatientDay, OutPatientDay, PatientsDay };
    const struct {
        const char* file;
        Covers covers;
    } reports[] = {
        {"CashDailyIncome.rpt", CashDay},                   // 8
        {"CashDailySales.rpt", CashDay},                    // 29
        {"CashDailySalesSI.rpt", CashDay},                  // 29
        {"CashDailySalesDispenserSI.rpt", CashDay},         // 29
        {"Cashdailyincomeuserid.rpt", CashDay},             // 30
        {"ReportCashPharmacyWithDiscount.rpt", CashDay},    // 33
        {"CashDailySalesShift.rpt", CashDay},               // 38
        {"CashDailySalesShiftSI.rpt", CashDay},             // 38
        {"CashDailySalesShiftDispenserSI.rpt", CashDay},    // 38
        {"CashdailySales_Normal.rpt", CashDay},             // 50
        {"CashDailySalesRangeSI.rpt", CashDay},             // 98
        {"MonthlyCashReport.rpt", CashDay},                 // 31
        {"CashDailySalesSummary.rpt", CashDay},             // 48
        {"CashDailySalesSummarySI.rpt", CashDay},           // 48
        {"CashDailySalesSummaryShiftSI.rpt", CashDay},      // 48
        {"CashDailySalesSummaryDispenserSI.rpt", CashDay},  // 48
        {"CashDailySalesSummary_Normal.rpt", CashDay},      // 51
        {"CashDailySalesRangeSummarySI.rpt", CashDay},      // 99
        {"Pharma_SCReport.rpt", SeniorDay},                 // 62
        {"IncomeSummaryNew.rpt", AllDay},                  // 6
        {"IncomeStmt.rpt", AllDay},                        // 61
        {"IncomeSummary.rpt", AllDay},
        {"SummarySalesLog.rpt", AllDay},                        // 65
        {"ReportPharmacyTotalDailyOutput_Pharma.rpt", AllDay},  // 67
        {"PharmaIncomeReport_BEXTAL.rpt", OutPatientDay},
        {"DailyCreditSalesReport.rpt", PatientsDay},
        {"EcartIncomeReport.rpt", PatientsDay},
        {"IncomeReport.rpt", InPatientDay},
        {"IncomeReportShift.rpt", InPatientDay},
        {"IncomeReportShiftOut.rpt", InPatientDay},
        {"IncomeReportSumm.rpt", InPatientDay},
        {"IncomeReportSummShift.rpt", InPatientDay},
        {"IncomeReport_PerCompany.rpt", InPatientDay},
        {"IncomeReportOPD.rpt", OutPatientDay},
        {"IncomeReportOPDShift.rpt", OutPatientDay},
        {"IncomeReportOPDSis.rpt", OutPatientDay},
        {"IncomeReportOPDSumm.rpt", OutPatientDay},
        {"IncomeReportOPDSummShift.rpt", OutPatientDay},
        {"IncomeReportOPDXEB.rpt", OutPatientDay},
        {"IncomeReportOPD_PerCompany.rpt", OutPatientDay},
        {"MonthlyInPatientIncomeReportDetailed.rpt", InPatientDay},
        {"MonthlyInPatientIncomeReportDetailedShift.rpt", InPatientDay},
        {"MonthlyInPatientIncomeReportDetailed_Normal.rpt", InPatientDay},
        {"MonthlyInPatientIncomeReportSummary.rpt", InPatientDay},
        {"MonthlyInPatientIncomeReportSummaryShift.rpt", InPatientDay},
        {"MonthlyInPatientIncomeReportSummary_Normal.rpt", InPatientDay},
        {"ReportOutPatientMonthlyDetailed.rpt", OutPatientDay},
        {"ReportOutPatientMonthlyDetailedShift.rpt", OutPatientDay},
        {"ReportOutPatientMonthlyDetailed_Normal.rpt", OutPatientDay},
        {"ReportOutPatientMonthlySummary.rpt", OutPatientDay},
        {"ReportOutPatientMonthlySummaryShift.rpt", OutPatientDay},
        {"ReportOutPatientMonthlySummary_Normal.rpt", OutPatientDay},
        {"StatementAccountListing.rpt", InPatientDay},
    };
    // Every report of the catalogue that prints a Discount beside a Net is in the table.
    {
        QStringList listed, printing;
        for (const auto& rep : reports) listed << QString::fromLatin1(rep.file);
        QStringList files;
        for (const CatalogueEntry& e : reportCatalogue())
            for (const CatalogueFile& f : e.files)
                if (!files.contains(f.file)) files << f.file;
        for (const QString& name : files) {
            QFile f(GetReportPath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray text = f.readAll();
            if (text.contains("\"text\": \"Discount\"") && text.contains("\"text\": \"Net\"")) printing << name;
        }
        for (const QString& name : printing) EXPECT_TRUE(listed.contains(name)) << name.toStdString() << " is not checked";
    }
    using L = ReportObject::PrintedLine;
    for (const auto& rep : reports) {
        SCOPED_TRACE(rep.file);
        const std::shared_ptr<ReportObject> r = OpenDocument(QString::fromLatin1(rep.file), day);
        ASSERT_TRUE(r);
        const std::vector<L> lines = r->printedLines();
        const CashColumns c = cashColumns(lines);
        ASSERT_TRUE(c.amount >= 0 && c.discount >= 0 && c.net >= 0 && c.qty >= 0);
        int figures = 0, grandTotals = 0;
        QStringList advices;
        for (const L& l : lines) {
            if (l.kind != L::Detail && l.kind != L::GroupFooter && l.kind != L::ReportFooter) continue;
            if (!hasFigure(l, c.net)) continue;  // a footer's line of counts
            const qint64 amount = centavos(l, c.amount), returns = c.returns >= 0 ? centavos(l, c.returns) : 0,
                         discount = centavos(l, c.discount), net = centavos(l, c.net), units = centavos(l, c.qty);
            const QString printed = QStringLiteral("%1 %2 - %3 - %4 = %5").arg(units).arg(amount).arg(returns).arg(discount).arg(net);
            EXPECT_EQ(amount - returns - discount, net) << "line of row " << l.row << ": " << printed.toStdString();
            ++figures;
            if (l.kind == L::ReportFooter) {
                ++grandTotals;
                const qint64 kept = rep.covers == CashDay         ? 2275
                                    : rep.covers == AllDay        ? 2275 + inPatient + outPatient
                                    : rep.covers == InPatientDay  ? inPatient
                                    : rep.covers == OutPatientDay ? outPatient
                                    : rep.covers == PatientsDay   ? inPatient + outPatient
                                                                  : 0;
                const qint64 keptDiscount = rep.covers == CashDay || rep.covers == AllDay ? 2300 : 0;
                EXPECT_EQ(net, kept) << "the day's net is what was kept: " << printed.toStdString();
                EXPECT_EQ(discount, keptDiscount) << "the day's discount is the discount kept: " << printed.toStdString();
            }
            if (l.kind != L::Detail || c.returns >= 0) continue;
            // A line of its own: a return's units and money count negative, a sale's never.
            if (amount < 0) {
                EXPECT_LT(units, 0) << "a return's units, row " << l.row << ": " << printed.toStdString();
            } else {
                EXPECT_GT(units, 0) << "a sale's units, row " << l.row << ": " << printed.toStdString();
                EXPECT_GE(net, 0) << "a sale's net, row " << l.row << ": " << printed.toStdString();
            }
            if (c.receipt < 0) continue;
            // Every line names the customer of its receipt, returns and replacements too.
            const QString receipt = cellText(l, c.receipt);
            if (c.customer >= 0) {
                EXPECT_EQ(cellText(l, c.customer), QStringLiteral("CASH")) << receipt.toStdString() << " row " << l.row;
            }
            if (net < 0) {
                const QRegularExpression adviceNo(QStringLiteral("\\b([12]PH)\\b"));
                const auto m = adviceNo.match(cellText(l, c.item));
                if (m.hasMatch()) {
                    advices << receipt + u' ' + m.captured(1);
                } else {
                    EXPECT_EQ(receipt, senior2) << "only the replacement's reversal has no advice";
                }
            }
        }
        EXPECT_EQ(grandTotals, 1);
        EXPECT_GT(figures, 1);
        if (c.returns < 0 && c.receipt >= 0) {
            EXPECT_EQ(advices, (QStringList{"PH00000001 1PH", "PH00000002 2PH"}));
        }
    }
}

// A senior receipt (89.20 paid, 12.30 discount) credited in part and then replaced by 21 units at 68.25:
// each reversal line takes back its discount share with its units, as an advice does, on the stock card
// and on the replacement's receipt, so the day's reports show the discount nobody kept as taken back
// (Amount 68.25, Discount 0.00, Net 68.25). A later advice of what the replacement issued still foots.
TEST_F(CreditAdviceTest, ReplacedSeniorReceiptTakesItsDiscountBack) {
    start(QStringLiteral(
        "INSERT INTO tbInvStockCard (RefNum, IdNum, HospNum, ItemID, Quantity, Amount, Discount, NetAmount, Senior, PostOrReturn, RevenueID, "
        "SummaryCode, CashName, TransDate, LocationID, UserID, InOut, ClinicID) VALUES "
        "('PH00000401', 'CASH', 'CASH', '10001', 10, 28.00, 4.50, 28.00, 1, 1, 'PH', 'PH', 'SANTOS, LORNA', '2026-12-13 08:00:00', '20', '1001', 'O', '*'), "
        "('PH00000401', 'CASH', 'CASH', '10002', 6, 61.20, 7.80, 61.20, 1, 1, 'PH', 'PH', 'SANTOS, LORNA', '2026-12-13 08:00:00', '20', '1001', 'O', '*');"));
    db::setServerClock([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 0)); });
    const QString receipt = QStringLiteral("PH00000401");
    credit(receipt, "10002", "2", "1PH");
    EXPECT_EQ(credited("PH00000401"), QStringLiteral("2|23|2.6"));  // 20.40 given back
    {
        auto w = replacement(QStringLiteral("PH00000401"));
        EXPECT_EQ(label(*w, "lblTotalReplace"), QStringLiteral("68.80"));
        // The receipt's lines: money with two decimals.
        const FlexGrid& lines = *w->findChild<FlexGrid*>(QStringLiteral("flexGrdReplace"));
        EXPECT_EQ(col(lines, 3), (QStringList{"2.80", "10.20"}));
        EXPECT_EQ(col(lines, 4), (QStringList{"10", "4"}));
        EXPECT_EQ(col(lines, 6), (QStringList{"28.00", "40.80"}));
        ASSERT_TRUE(typeIn(*w, 1, frmCashReplace::colCode, QStringLiteral("10001")));
        ASSERT_TRUE(typeIn(*w, 1, frmCashReplace::colQty, QStringLiteral("21")));  // 68.25
        w->cmdSave_Click();
        ASSERT_TRUE(w->EntrySaved) << messages->texts().join(u'|').toStdString();
    }
    // The stock card: item|units|amount|discount|net of each reversal line.
    auto reversed = [&] {
        QStringList out;
        const db::Recordset rs = conn().query(QStringLiteral("SELECT ItemID, Quantity, Amount, Discount, NetAmount FROM tbInvStockCard "
                                                             "WHERE RefNum = 'PH00000401' AND PostOrReturn = 2 AND RevenueID = 'PH' "
                                                             "ORDER BY SequenceNumber"));
        for (const QVariantList& r : rs.rows())
            out << QStringList{r[0].toString(), vb::plain(r[1].toDouble()), Currency::fromVariant(r[2]).toString(),
                               Currency::fromVariant(r[3]).toString(), Currency::fromVariant(r[4]).toString()}
                       .join(u'|');
        return out;
    };
    EXPECT_EQ(reversed(), (QStringList{"10001|10|-28|4.5|-28", "10002|4|-40.8|5.2|-40.8"}));

    using L = ReportObject::PrintedLine;
    // The printed lines of a report: "amount discount net" of its detail lines (returns only when asked) and of its grand total.
    auto figures = [&](const char* file, const QVariantMap& params, bool returnsOnly) {
        QStringList out;
        const std::shared_ptr<ReportObject> r = OpenDocument(QString::fromLatin1(file), params);
        if (!r) {
            ADD_FAILURE() << file;
            return out;
        }
        const std::vector<L> lines = r->printedLines();
        const CashColumns c = cashColumns(lines);
        if (c.amount < 0 || c.discount < 0 || c.net < 0) {
            ADD_FAILURE() << file << ": no Amount, Discount and Net columns";
            return out;
        }
        for (const L& l : lines) {
            if ((l.kind != L::Detail && l.kind != L::ReportFooter) || !hasFigure(l, c.net) || !hasFigure(l, c.discount)) continue;
            const qint64 amount = centavos(l, c.amount), discount = centavos(l, c.discount), net = centavos(l, c.net);
            EXPECT_EQ(amount - discount, net) << file << " row " << l.row;
            if (l.kind == L::Detail && returnsOnly && net >= 0) continue;
            out << QStringLiteral("%1 %2 %3").arg(amount / 100.0, 0, 'f', 2).arg(discount / 100.0, 0, 'f', 2).arg(net / 100.0, 0, 'f', 2);
        }
        return out;
    };
    // The replacement's receipt: each line at its gross, its discount and what was paid for it.
    EXPECT_EQ(figures("ReplacementOR.rpt", {{"@REFNUM", "PH00000401"}}, false),
              (QStringList{"-32.50 -4.50 -28.00", "-46.00 -5.20 -40.80", "68.25 0.00 68.25"}));
    for (const char* file : {"CashDailySales.rpt", "ReportCashPharmacyWithDiscount.rpt"}) {
        SCOPED_TRACE(file);
        const QVariantMap params{{"@STARTDATE", "12/13/2026"}, {"@ENDDATE", "12/13/2026"}, {"@StartDate", "12/13/2026"},
                                 {"@EndDate", "12/13/2026"}, {"@DISPENSERCODE", ""}};
        EXPECT_EQ(figures(file, params, true),
                  (QStringList{"-23.00 -2.60 -20.40", "-32.50 -4.50 -28.00", "-46.00 -5.20 -40.80", "68.25 0.00 68.25"}));
    }

    // A later advice of two units the replacement issued gives back what they were paid, and the day
    // still foots and keeps no discount.
    credit(receipt, "10001", "2", "2PH");
    EXPECT_EQ(credited("PH00000401"), QStringLiteral("4|29.5|2.6"));
    const receipt::LedgerLine& left = receipt::Ledger::read(QStringLiteral("PH00000401")).line(QStringLiteral("10001"));
    EXPECT_EQ(left.remaining(), 19);
    EXPECT_EQ(left.remainingAmount().toString(), QStringLiteral("61.75"));
    const QVariantMap params{{"@STARTDATE", "12/13/2026"}, {"@ENDDATE", "12/13/2026"}, {"@DISPENSERCODE", ""}};
    EXPECT_EQ(figures("CashDailySales.rpt", params, true).mid(3),
              (QStringList{"-6.50 0.00 -6.50", "61.75 0.00 61.75"}));
}

// A senior customer's receipt (10 x 10001 and 6 x 10002, 89.20 paid, 12.30 off) credited in part, then
// replaced by 5 x 10001 at 16.25 without a discount, which a later advice gives back whole; beside it another
// senior customer's receipt, kept. The senior logbook lists the units sold at the senior discount and what
// came back of them (the advice and the replacement's reversal), neither the issued units nor their advice,
// so its day comes to the discount and net the senior customers kept: the second receipt's.
TEST_F(CreditAdviceTest, SeniorLogbookListsOnlyWhatWasSoldAtTheSeniorDiscount) {
    start(QString());
    db::setServerClock([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 0)); });
    const QString senior = sell({{"10001", "10"}, {"10002", "6"}}, true);
    const QString kept = sell({{"10002", "1"}}, true);  // 10.20, 1.30 off
    ASSERT_EQ((QStringList{senior, kept}), (QStringList{"PH00000001", "PH00000002"}));
    const auto paid = [&](const QString& receipt) {
        return Currency::fromVariant(conn().scalar(QStringLiteral("SELECT SUM(NetAmount) FROM tbInvStockCard WHERE RefNum = ?"), {receipt}))
            .toString();
    };
    ASSERT_EQ(paid(senior), QStringLiteral("89.2"));
    credit(senior, "10002", "2", "1PH");
    replaceWith(senior, "10001", "5");  // 16.25
    credit(senior, "10001", "5", "2PH");
    EXPECT_EQ(credited("PH00000001"), QStringLiteral("7|39.25|2.6"));  // 20.40 and 16.25 given back

    const QStringList printed = logbookOfTheDay();
    EXPECT_EQ(printed, (QStringList{
                           "PH00000001 CASH PARACETAMOL 500MG TAB 10 32.50 4.50 28.00",
                           "PH00000001 CASH AMOXICILLIN 500MG CAP 6 69.00 7.80 61.20",
                           "PH00000001 CASH Advice 1PH: AMOXICILLIN 500MG CAP -2 -23.00 -2.60 -20.40",
                           "PH00000001 CASH Replaced: PARACETAMOL 500MG TAB -10 -32.50 -4.50 -28.00",
                           "PH00000001 CASH Replaced: AMOXICILLIN 500MG CAP -4 -46.00 -5.20 -40.80",
                           "PH00000002 CASH AMOXICILLIN 500MG CAP 1 11.50 1.30 10.20",
                           "Grand Total 1 11.50 1.30 10.20",
                           "Lines: 6",
                       }))
        << printed.join(u'\n').toStdString();
}

// Stored rows of a senior receipt replaced by 5 units discounted at a type A rate, which an advice gave back
// with their discount share: the advice's discount does not make its units senior ones, so the logbook lists
// the sale and its reversal only and its day keeps nothing.
TEST_F(CreditAdviceTest, SeniorLogbookTellsSeniorUnitsByTheReceiptsLinesNotByADiscount) {
    start(QStringLiteral(
        "INSERT INTO tbInvStockCard (RefNum, IdNum, HospNum, ItemID, Quantity, Amount, Discount, NetAmount, Senior, PostOrReturn, RevenueID, "
        "SummaryCode, CashName, RequestNumber, TransDate, LocationID, UserID, InOut) VALUES "
        "('PH00000801', 'CASH', 'CASH', '10001', 10, 28.00, 4.50, 28.00, 1, 1, 'PH', 'PH', 'LOPEZ, ROSA', NULL, '2026-12-13 08:00:00', '20', '1001', 'O'), "
        "('PH00000801', 'CASH', 'CASH', '10001', 10, -28.00, 4.50, -28.00, NULL, 2, 'PH', 'PC', NULL, NULL, '2026-12-13 09:00:00', '20', '1001', 'O'), "
        "('PH00000801', 'CASH', 'CASH', '10001', 5, 14.63, 1.62, 14.63, NULL, 1, 'PH', 'PH', NULL, NULL, '2026-12-13 09:00:00', '20', '1001', 'O'), "
        "('PH00000801', 'CASH', 'CASH', '10001', 5, 16.25, 1.62, 14.63, NULL, 2, 'PC', 'PC', NULL, '1PH', '2026-12-13 10:00:00', '20', '1001', 'O');"));
    const QStringList printed = logbookOfTheDay();
    EXPECT_EQ(printed, (QStringList{"PH00000801 LOPEZ, ROSA PARACETAMOL 500MG TAB 10 32.50 4.50 28.00",
                                    "PH00000801 LOPEZ, ROSA Replaced: PARACETAMOL 500MG TAB -10 -32.50 -4.50 -28.00",
                                    "Grand Total 0 0.00 0.00 0.00", "Lines: 2"}))
        << printed.join(u'\n').toStdString();
}

// Two workstations credit one line of 3 paid 10.00: the first looks the receipt up and types 1 (3.33
// shown), the other saves 2 meanwhile (6.66); the first's save finds its unit the last one and gives back
// what is left, so the advices add up to what was paid.
TEST_F(CreditAdviceTest, TheLastUnitIsSettledAtSaveWhenAnotherWorkstationCreditedFirst) {
    start(QStringLiteral(
        "INSERT INTO tbInvStockCard (RefNum, IdNum, HospNum, ItemID, Quantity, Amount, Discount, NetAmount, PostOrReturn, RevenueID, "
        "SummaryCode, CashName, TransDate, LocationID, UserID, InOut, ClinicID) VALUES "
        "('PH00000601', 'CASH', 'CASH', '10001', 3, 10.00, 0, 10.00, 1, 'PH', 'PH', 'REYES, MARIA', '2026-12-13 08:00:00', '20', '1001', 'O', '*');"));
    auto first = window();
    lookUp(*first, QStringLiteral("PH00000601"));
    addLine(*first, 1, "10001", QStringLiteral("1"));
    EXPECT_EQ(label(*first, "lblTotal"), QStringLiteral(" 3.33"));
    {
        // The other workstation.
        const QString host = mdlMain.gHostID;
        mdlMain.gHostID = QStringLiteral("WS-TWO");
        auto other = window();
        lookUp(*other, QStringLiteral("PH00000601"));
        addLine(*other, 1, "10001", QStringLiteral("2"));
        EXPECT_EQ(label(*other, "lblTotal"), QStringLiteral(" 6.66"));
        button(*other, "cmdSave")->click();
        EXPECT_EQ(other->lastAdvice(), QStringLiteral("1PH")) << messages->texts().join(u'|').toStdString();
        mdlMain.gHostID = host;
    }
    messages->clear();
    button(*first, "cmdSave")->click();
    EXPECT_EQ(first->lastAdvice(), QStringLiteral("2PH")) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(adviceRows(), (QStringList{"1PH|PH00000601|10001|2|6.66|REYES, MARIA|1001||1", "2PH|PH00000601|10001|1|3.34|REYES, MARIA|1001||1"}));
    EXPECT_EQ(credited("PH00000601"), QStringLiteral("3|10|0"));
}

// 4 x 10001 replaced by 3 x 10001, then one issued unit credited: the picker lists what the receipt still
// holds, the two issued units left at 6.50 (what the replacement reversed is no longer there to give back),
// and names the earlier advice by its advice number. The advice of the last two gives back 6.50.
TEST_F(CreditAdviceTest, PickerShowsWhatAReplacementAndAnAdviceLeft) {
    start(QStringLiteral(
        "INSERT INTO tbInvStockCard (RefNum, IdNum, HospNum, ItemID, Quantity, Amount, Discount, NetAmount, PostOrReturn, RevenueID, "
        "SummaryCode, CashName, TransDate, LocationID, UserID, InOut, ClinicID) VALUES "
        "('PH00000501', 'CASH', 'CASH', '10001', 4, 13.00, 0, 13.00, 1, 'PH', 'PH', 'DELA CRUZ, JUAN', '2026-12-13 08:00:00', '20', '1001', 'O', '*');"));
    {
        auto w = replacement(QStringLiteral("PH00000501"));
        ASSERT_TRUE(typeIn(*w, 1, frmCashReplace::colCode, QStringLiteral("10001")));
        ASSERT_TRUE(typeIn(*w, 1, frmCashReplace::colQty, QStringLiteral("3")));  // 9.75
        w->cmdSave_Click();
        ASSERT_TRUE(w->EntrySaved) << messages->texts().join(u'|').toStdString();
    }
    {
        auto w = window();
        lookUp(*w, QStringLiteral("PH00000501"));
        addLine(*w, 1, "10001", QStringLiteral("1"));
        button(*w, "cmdSave")->click();
        ASSERT_EQ(w->lastAdvice(), QStringLiteral("1PH")) << messages->texts().join(u'|').toStdString();
    }
    {
        frmPostedOR p;
        selectOnPicker(p, QStringLiteral("PH00000501"), "10001");
        EXPECT_EQ(col(*p.grid(), frmPostedOR::colRefnum), (QStringList{"PH00000501", "PH00000501", "CM 1PH"}));
        EXPECT_EQ(col(*p.grid(), frmPostedOR::colBalance), (QStringList{"0", "2", "0"}));
        EXPECT_EQ(p.findChild<QLabel*>(QStringLiteral("lblTotal"))->text(), QStringLiteral("6.50 "));
    }
    auto w = window();
    lookUp(*w, QStringLiteral("PH00000501"));
    addLine(*w, 1, "10001", QStringLiteral("2"));
    EXPECT_EQ(label(*w, "lblTotal"), QStringLiteral(" 6.50"));
    button(*w, "cmdSave")->click();
    EXPECT_EQ(w->lastAdvice(), QStringLiteral("2PH")) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(credited("PH00000501"), QStringLiteral("3|9.75|0"));
}

// The last units of a line (5 x 10.00 less 5.00, 2 credited at 20.00 earlier): the window and the slip
// show Amount 30.00 = 3 x 10.00, the discount 3.00 and the adjustment to what was paid, -2.00, apart;
// the advice gives back 25.00. The window reads as the slip: the total charges, under them the
// discount and the adjustment, then the net credit, each caption beside its figure.
TEST_F(CreditAdviceTest, TheLastUnitsShowTheirAdjustmentApart) {
    start(QStringLiteral(
        "INSERT INTO tbInvStockCard (RefNum, IdNum, HospNum, ItemID, Quantity, Amount, Discount, NetAmount, Senior, PostOrReturn, RevenueID, "
        "SummaryCode, CashName, TransDate, LocationID, UserID, InOut, ClinicID) VALUES "
        "('PH00000701', 'CASH', 'CASH', '10001', 5, 45.00, 5.00, 45.00, 1, 1, 'PH', 'PH', 'SANTOS, LORNA', '2026-12-13 08:00:00', '20', '1001', 'O', '*');\n"
        "INSERT INTO BILLING..tbCashCreditAdvise (AdviseNo, ORNumber, ItemID, Quantity, UnitPrice, Amount, Discount, UserID, LineNumber, "
        "TransDate, RecordStatus) VALUES ('9PH', 'PH00000701', '10001', 2, 10, 20.00, 0, '1001', 1, '2026-12-13 09:00:00', 'X');"));
    auto w = window();
    lookUp(*w, QStringLiteral("PH00000701"));
    addLine(*w, 1, "10001", QStringLiteral("3"));
    EXPECT_EQ(w->cell(1, frmReturnCash::colPrice), QStringLiteral("10.00"));
    EXPECT_EQ(w->cell(1, frmReturnCash::colAmount), QStringLiteral("30.00"));
    EXPECT_EQ(label(*w, "lblTotal"), QStringLiteral(" 30.00"));
    EXPECT_EQ(label(*w, "lblDiscount"), QStringLiteral(" 3.00"));
    EXPECT_EQ(label(*w, "lblAdjustment"), QStringLiteral(" -2.00"));
    EXPECT_EQ(label(*w, "lblNet"), QStringLiteral(" 25.00"));
    EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("lblAdjustment"))->isVisible());
    {
        // Top to bottom, each figure with its caption just left of it on its line.
        QStringList order;
        int above = -1;
        for (const char* name : {"lblTotal", "lblDiscount", "lblAdjustment", "lblNet"}) {
            const QLabel* figure = w->findChild<QLabel*>(QString::fromLatin1(name));
            ASSERT_TRUE(figure->isVisible()) << name;
            EXPECT_GT(figure->y(), above) << name;
            above = figure->y();
            const QLabel* next = nullptr;
            for (const QLabel* caption : figure->parentWidget()->findChildren<QLabel*>())
                if (caption->isVisible() && caption->geometry().center().y() == figure->geometry().center().y() &&
                    caption->x() < figure->x() && (!next || caption->x() > next->x()))
                    next = caption;
            order << (next ? next->text() : QString());
        }
        EXPECT_EQ(order, (QStringList{"Total Charges:", "Less discount:", "Adjustment to the amount paid:", "Net credit:"}));
    }
    w->cmdPrintSave_Click();
    const QString number = w->lastAdvice();
    ASSERT_FALSE(number.isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(credited("PH00000701"), QStringLiteral("5|48|3"));  // 20.00 and 25.00 given back of the 45.00 paid
    EXPECT_FALSE(w->findChild<QLabel*>(QStringLiteral("lblAdjustment"))->isVisible()) << "the window emptied";
    const QString text = rvtest::pdfText(rvtest::pdfPath(QStringLiteral("CashCreditAdvice_") + number));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("PARACETAMOL 500MG TAB[^\\n]*\\s+3\\s+10.00\\s+3.00\\s+30.00\\n"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Adjustment to the amount paid for this item\\s+-2.00\\n"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("TOTAL\\s+30.00\\s+LESS DISCOUNT\\s+3.00\\s+"
                                                               "ADJUSTMENT TO THE AMOUNT PAID\\s+-2.00\\s+NET CREDIT\\s+25.00"))));
}

namespace {

// BILLING as a copy taken now holds it: every table of the file, with its rows of this moment.
using BillingCopy = std::vector<std::pair<QString, db::Recordset>>;

BillingCopy copyBilling(db::Connection& c) {
    QFile schema(rvtest::sourcePath(QStringLiteral("database/schema/BILLING.sql")));
    EXPECT_TRUE(schema.open(QIODevice::ReadOnly));
    BillingCopy copy;
    static const QRegularExpression table(QStringLiteral("CREATE TABLE (\\w+)"));
    for (auto m = table.globalMatch(QString::fromUtf8(schema.readAll())); m.hasNext();) {
        const QString name = m.next().captured(1);
        copy.emplace_back(name, c.query(QStringLiteral("SELECT * FROM BILLING..%1").arg(name)));
    }
    EXPECT_GT(copy.size(), 3u);
    return copy;
}

// The copy put back in place of the newer file, the other files left as they are.
void putBack(db::Connection& c, const BillingCopy& copy) {
    db::Transaction t(c);
    for (const auto& [name, rows] : copy) {
        c.execute(QStringLiteral("DELETE FROM BILLING..%1").arg(name));
        const QStringList marks(rows.columns().size(), QStringLiteral("?"));
        for (const QVariantList& r : rows.rows())
            c.execute(QStringLiteral("INSERT INTO BILLING..%1 (%2) VALUES (%3)").arg(name, rows.columns().join(u','), marks.join(u',')), r);
    }
    t.commit();
}

}  // namespace

// A senior customer's receipt credited on two advices, 1PH and 2PH (each a return on the stock card carrying its
// advice number, with a credit memo number of its own), then BILLING put back from an older copy that holds
// the first advice only, or neither. Every cash report that names an advice on its line (the senior logbook
// and the cash sales reports) still names each by its advice number, never by its credit memo number.
TEST_F(CreditAdviceTest, CashReportsNameAnAdviceByItsNumberWhenBillingNoLongerHoldsIt) {
    struct Case {
        const char* name;
        const char* kept;  // the advice whose BILLING rows the older copy holds ("": none, nullptr: both)
    };
    const Case cases[] = {{"BILLING holds both advices", nullptr}, {"BILLING lost the later advice", "1PH"}, {"BILLING lost both advices", ""}};
    const char* const reports[] = {"Pharma_SCReport.rpt",           "CashDailyIncome.rpt",       "CashDailySales.rpt",
                                   "CashDailySalesDispenserSI.rpt", "CashDailySalesRangeSI.rpt", "CashDailySalesSI.rpt",
                                   "CashDailySalesShift.rpt",       "CashDailySalesShiftDispenserSI.rpt",
                                   "CashDailySalesShiftSI.rpt",     "CashdailySales_Normal.rpt", "Cashdailyincomeuserid.rpt",
                                   "ReportCashPharmacyWithDiscount.rpt"};
    start(QString());
    db::setServerClock([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 0)); });
    const QString receipt = sell({{"10001", "10"}, {"10002", "6"}}, true);
    ASSERT_EQ(receipt, QStringLiteral("PH00000001"));
    credit(receipt, "10002", "2", "1PH");
    credit(receipt, "10001", "3", "2PH");
    // Each return carries its advice and a credit memo number that is not the advice's.
    const db::Recordset returns = conn().query(QStringLiteral("SELECT RequestNumber, CreditMemoNum FROM tbInvStockCard WHERE RefNum = ? "
                                                              "AND RevenueID = 'PC' ORDER BY SequenceNumber"),
                                               {receipt});
    ASSERT_EQ(returns.RecordCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(returns.at(i, QStringLiteral("RequestNumber")).toString(), QStringLiteral("%1PH").arg(i + 1));
        EXPECT_NE(returns.at(i, QStringLiteral("CreditMemoNum")).toString(), QStringLiteral("%1PH").arg(i + 1));
    }
    const BillingCopy both = copyBilling(conn());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putBack(conn(), both);
        if (c.kept) conn().execute(QStringLiteral("DELETE FROM BILLING..tbCashCreditAdvise WHERE AdviseNo <> ?"), {QString::fromLatin1(c.kept)});
        for (const char* file : reports) {
            SCOPED_TRACE(file);
            const std::shared_ptr<ReportObject> r = OpenDocument(QString::fromLatin1(file), dayOf12132026());
            ASSERT_TRUE(r);
            QStringList named;
            static const QRegularExpression advice(QStringLiteral("^Advice (\\S*): "));
            for (const ReportObject::PrintedLine& l : r->printedLines())
                for (const auto& cell : l.cells)
                    if (const QRegularExpressionMatch m = advice.match(cell.text); m.hasMatch()) named << m.captured(1);
            EXPECT_EQ(named, (QStringList{"1PH", "2PH"}));
        }
    }
}

// A receipt of 10001 x 4 (13.00) credited on advices of 2 + 2 (or of 2 only), then BILLING put back from a
// copy taken before them: its advice rows are gone, the stock card in INVENTORY still holds the returns. What
// the stock card shows back counts as credited: credited in full, the picker shows Balance 0, refuses the line
// and nothing is posted, and the replacement offers nothing; credited in part, only what is left passes, for
// what is left of its money.
TEST_F(CreditAdviceTest, ABillingPutBackFromAnOlderCopyGivesNothingBackTwice) {
    struct Case {
        const char* receipt;
        std::vector<const char*> credited;  // advices saved before the copy is put back
        QStringList pickerBalances;         // the sale line's, then each credit memo's
        const char* left;                   // units the picker still offers
    };
    const Case cases[] = {
        {"PH00000801", {"2", "2"}, {"0", "0", "0"}, "0"},
        {"PH00000802", {"2"}, {"2", "0"}, "2"},
    };
    QString fixture;
    for (const Case& c : cases)
        fixture += QStringLiteral(
                       "INSERT INTO tbInvStockCard (RefNum, IdNum, HospNum, ItemID, Quantity, Amount, Discount, NetAmount, PostOrReturn, "
                       "RevenueID, SummaryCode, CashName, TransDate, LocationID, UserID, InOut, ClinicID) VALUES ('%1', 'CASH', 'CASH', "
                       "'10001', 4, 13.00, 0, 13.00, 1, 'PH', 'PH', 'DELA CRUZ, JUAN', '2026-12-13 08:00:00', '20', '1001', 'O', '*');\n")
                       .arg(QString::fromLatin1(c.receipt));
    start(fixture);
    for (const Case& c : cases) {
        const QString receipt = QString::fromLatin1(c.receipt);
        SCOPED_TRACE(c.receipt);
        const double before = onHand("10001");
        const BillingCopy older = copyBilling(conn());
        QStringList numbers;
        for (const char* qty : c.credited) {
            auto w = window();
            lookUp(*w, receipt);
            addLine(*w, 1, "10001", QString::fromLatin1(qty));
            button(*w, "cmdSave")->click();
            ASSERT_FALSE(w->lastAdvice().isEmpty()) << messages->texts().join(u'|').toStdString();
            numbers << w->lastAdvice();
        }
        const double back = onHand("10001");
        ASSERT_EQ(back, before + 4 - vb::Val(QString::fromLatin1(c.left)));
        putBack(conn(), older);
        ASSERT_EQ(credited(c.receipt), QStringLiteral("0|0|0")) << "BILLING holds none of the advices";
        const auto cardRows = [&] {
            return count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ?"), {receipt});
        };
        const int rowsBefore = cardRows();

        // The picker: the sale line with what is left, the stock card's credit memos under their advices.
        {
            frmPostedOR p;
            selectOnPicker(p, receipt, "10001");
            QStringList refs{receipt};
            for (const QString& n : numbers) refs << QStringLiteral("CM ") + n;
            EXPECT_EQ(col(*p.grid(), frmPostedOR::colRefnum), refs);
            EXPECT_EQ(col(*p.grid(), frmPostedOR::colBalance), c.pickerBalances);
        }
        const bool nothingLeft = QLatin1String(c.left) == QLatin1String("0");
        auto w = window();
        lookUp(*w, receipt);
        messages->clear();
        pickLine("10001");
        if (nothingLeft) {
            EXPECT_FALSE(type(*w, 1, frmReturnCash::colCode, QString()));
            EXPECT_EQ(messages->texts(), QStringList{"All quantities have been returned!"});
            EXPECT_TRUE(w->BlankRow(1));
            // The save behind the window refuses the four units too.
            try {
                advice::SaveCreditAdvice(oneLineAdvice(c.receipt, "10001", 4, "3.25"));
                ADD_FAILURE() << "saved";
            } catch (const Refusal& r) {
                EXPECT_EQ(r.Description,
                          QStringLiteral("Qty returned should be less than or equal to 0 (item 10001, OR# %1). Nothing was saved.").arg(receipt));
            }
            EXPECT_EQ(credited(c.receipt), QStringLiteral("0|0|0"));
            EXPECT_EQ(cardRows(), rowsBefore);
            EXPECT_EQ(onHand("10001"), back);
        } else {
            ASSERT_TRUE(type(*w, 1, frmReturnCash::colCode, QString())) << messages->texts().join(u'|').toStdString();
            messages->clear();
            EXPECT_FALSE(type(*w, 1, frmReturnCash::colQty, QStringLiteral("3")));
            EXPECT_EQ(messages->texts(), QStringList{"Qty returned should be less than or equal to 2"});
            ASSERT_TRUE(type(*w, 1, frmReturnCash::colQty, QStringLiteral("2")));
            EXPECT_EQ(label(*w, "lblTotal"), QStringLiteral(" 6.50"));
            messages->clear();
            button(*w, "cmdSave")->click();
            ASSERT_FALSE(w->lastAdvice().isEmpty()) << messages->texts().join(u'|').toStdString();
            EXPECT_FALSE(numbers.contains(w->lastAdvice())) << "a number the stock card names is not drawn again";
            EXPECT_EQ(credited(c.receipt), QStringLiteral("2|6.5|0"));
            EXPECT_EQ(onHand("10001"), before + 4);
        }
        // 13.00 paid, 13.00 given back: the replacement offers nothing and refuses.
        EXPECT_TRUE(receipt::Ledger::read(receipt).exhausted());
        messages->clear();
        auto none = replacement(receipt);
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Every item of OR# %1 was already returned on credit advices; nothing is left to "
                                                                "replace.").arg(receipt)});
        cash::ReplacementInput r;
        r.receipt = receipt;
        r.session = currentSession();
        EXPECT_THROW(cash::PostReplacement(r), cash::ReplacementRefused);
        EXPECT_TRUE(reversals(c.receipt).isEmpty());
        EXPECT_EQ(onHand("10001"), before + 4);
    }
}

// What the receipt's ledger counts as credited when BILLING's advice rows and the stock card's returns
// (INVENTORY) disagree: every advice once, whichever file holds it. A return names its advice; one saved
// before returns named theirs is matched to BILLING's advices that have no named return.
TEST_F(CreditAdviceTest, TheLedgerCountsEveryAdviceOnceWhicheverFileHoldsIt) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, double>> billing;  // advice rows: number, units
        std::vector<std::pair<const char*, double>> card;     // stock-card returns: advice named ("" none), units
        double reversed;                                      // units a replacement reversed
        double advised;
    };
    const Case cases[] = {
        {"both files hold the advice", {{"1PH", 2}}, {{"1PH", 2}}, 0, 2},
        {"one advice of two lines, both files", {{"1PH", 1}, {"1PH", 1}}, {{"1PH", 1}, {"1PH", 1}}, 0, 2},
        {"only the stock card (BILLING put back)", {}, {{"1PH", 2}, {"2PH", 2}}, 0, 4},
        {"BILLING lost the later advice", {{"1PH", 2}}, {{"1PH", 2}, {"2PH", 1}}, 0, 3},
        {"only BILLING (no stock-card return)", {{"1PH", 2}}, {}, 0, 2},
        {"stock card put back: BILLING's later advice", {{"1PH", 2}, {"2PH", 1}}, {{"1PH", 2}}, 0, 3},
        {"a return naming no advice, BILLING holds it", {{"1PH", 2}}, {{"", 2}}, 0, 2},
        {"a return naming no advice, BILLING lost it", {}, {{"", 2}}, 0, 2},
        {"returns naming none beyond BILLING's", {{"1PH", 2}}, {{"", 2}, {"", 1}}, 0, 3},
        {"named and unnamed returns", {{"1PH", 2}, {"2PH", 1}}, {{"", 2}, {"2PH", 1}}, 0, 3},
        {"a replacement's reversal is no advice", {}, {{"1PH", 1}}, 4, 1},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        conn().execute(QStringLiteral("DELETE FROM BILLING..tbCashCreditAdvise"));
        conn().execute(QStringLiteral("DELETE FROM tbInvStockCard WHERE RefNum = 'PH00000101' AND PostOrReturn = 2"));
        for (const auto& [number, units] : c.billing) advice(QString::fromLatin1(number), QStringLiteral("10001"), units);
        for (const auto& [number, units] : c.card)
            conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (RefNum, IdNum, ItemID, Quantity, Amount, Discount, PostOrReturn, "
                                          "RevenueID, SummaryCode, CreditMemoNum, RequestNumber, TransDate, LocationID) VALUES ('PH00000101', "
                                          "'CASH', '10001', ?, ?, 0, 2, 'PC', 'PC', 'CM', ?, '2026-12-13 10:00:00', '20')"),
                           {units, units * 3.25, QString::fromLatin1(number)});
        if (c.reversed > 0)
            conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (RefNum, IdNum, ItemID, Quantity, Amount, Discount, PostOrReturn, "
                                          "RevenueID, SummaryCode, TransDate, LocationID) VALUES ('PH00000101', 'CASH', '10001', ?, ?, 0, 2, "
                                          "'PH', 'PC', '2026-12-13 11:00:00', '20')"),
                           {c.reversed, -c.reversed * 3.25});
        const receipt::LedgerLine& l = receipt::Ledger::read(QStringLiteral("PH00000101")).line(QStringLiteral("10001"));
        EXPECT_EQ(l.advised, c.advised);
        EXPECT_EQ(l.credited, Currency::fromDouble(c.advised * 3.25));
        EXPECT_EQ(l.reversed, c.reversed);
        EXPECT_EQ(l.remaining(), 5 - c.advised - c.reversed);
    }
}
