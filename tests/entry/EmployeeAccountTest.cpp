// What an employee owes is the charges, less the discounts billed apart, less what came back: the printed
// slip and its reprint, the credit memo of a return and the credit limit each say that figure, driven
// through the windows as at the counter (the rate typed with keys).
#include "EmployeeFixture.h"
#include "components/libAdmissionList.h"
#include "components/libPatient.h"
#include "charging/ReturnPosting.h"
#include "platform/db/Connection.h"
#include "posted/PostedList.h"
#include "posted/PostedWindows.h"
#include "posted/SlipReprints.h"
#include "printing/frmView.h"
#include "session/CurrentSession.h"
#include "returns/frmReturn.h"
#include "session/Configuration.h"
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace rv;

namespace {

struct Line {
    const char* item;
    const char* quantity;
};

class EmployeeAccount : public EmployeeWindow {
protected:
    std::unique_ptr<frmEmployee> open(const char* client, const char* visit) {
        auto w = employee(client, visit);
        mdlMain.gPatient = component<libPatient::Patient>();
        mdlMain.gAdmissionList = component<libAdmissionList::PatientList>();
        return w;
    }
    // The rate typed into the Discount box and the box left by Tab, as the pharmacist does.
    void typeRate(frmEmployee& w, const char* rate) {
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QLineEdit* discount = box(w, "txtDiscount");
        QTest::mouseClick(discount, Qt::LeftButton);
        QTest::keyClick(discount, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(discount, QString::fromLatin1(rate));
        QTest::keyClick(discount, Qt::Key_Tab);
        QApplication::processEvents();
    }
    void applyTypeA(frmEmployee& w, const char* entry) {
        auto* typeA = w.findChild<QCheckBox*>(QStringLiteral("chkTypeA"));
        auto* list = w.findChild<QComboBox*>(QStringLiteral("cmbA"));
        typeA->click();
        list->setCurrentIndex(list->findText(QString::fromLatin1(entry)));
        ASSERT_GT(list->currentIndex(), 0);
        button(w, "cmdApplyA")->click();
    }
    // The quantity typed with keys over whatever the cell shows, and confirmed with Enter.
    static void typeQuantity(frmReturn& w, int row, const char* quantity) {
        GridEditor& ed = w.entry().editor();
        if (!ed.isOpen() || ed.row() != row || ed.col() != int(frmReturn::colQty)) {
            w.grid()->setCurrentIndex(w.grid()->matrix()->index(row - 1, frmReturn::colQty));
            w.entry().openEditor();
        }
        ASSERT_TRUE(ed.isOpen());
        QLineEdit* box = ed.textBox();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromLatin1(quantity));
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Units of an item returned through Post Returned Medicines, Out-Patient: the credit memo.
    QString giveBack(const char* visit, const char* item, const char* quantity) {
        auto w = std::make_unique<frmReturnOP>();
        w->ReturnOrAdjustment = 1;
        w->Form_Load();
        w->show();
        box(*w, "txtFind")->setText(QString::fromLatin1(visit));
        w->cmdFind_Click();
        EXPECT_TRUE(typeIntoCell(*w, 1, frmReturn::colCode, QString::fromLatin1(item)));
        typeQuantity(*w, 1, quantity);
        EXPECT_EQ(w->cell(1, frmReturn::colQty), QString::fromLatin1(quantity));
        shownAmount = w->cell(1, frmReturn::colAmount).trimmed();
        box(*w, "txtDocCode")->setText(QStringLiteral("D001"));
        w->findChild<QPlainTextEdit*>(QStringLiteral("txtRemarks"))->setPlainText(QStringLiteral("NOT USED"));
        messages->clear();
        w->cmdPrintSave_Click();
        EXPECT_FALSE(w->lastDocument().isEmpty()) << messages->texts().join(u'|').toStdString();
        return w->lastDocument();
    }
    // The amount the return window showed for its line before the save.
    QString shownAmount;
    Currency sum(const QString& sql, const QVariantList& params) { return Currency::fromVariant(conn().scalar(sql, params)); }
    // What billing still collects for a slip: its charges, less its discounts billed apart, less what
    // came back on it.
    Currency owedOn(const QString& visit, const QString& slip) {
        const Currency charged = sum(QStringLiteral("SELECT COALESCE(SUM(Amount), 0) FROM tbInvStockCard WHERE IdNum = ? AND RefNum = ? "
                                                    "AND SummaryCode = 'PH' AND COALESCE(PostOrReturn, 0) NOT IN (2, 3)"),
                                     {visit, slip});
        const Currency billed = sum(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN DrCr = 'D' THEN -Amount ELSE Amount END), 0) "
                                                   "FROM BILLING..tbBillingDiscount WHERE IDNum = ? AND RefNum = ?"),
                                    {visit, slip});
        const Currency back = sum(QStringLiteral("SELECT COALESCE(SUM(ABS(Amount)), 0) FROM tbInvStockCard WHERE IdNum = ? AND RefNum = ? "
                                                 "AND (SummaryCode = 'PC' OR COALESCE(PostOrReturn, 0) IN (2, 3))"),
                                  {visit, slip});
        return charged - billed - back;
    }
    // Saline (55.00 a unit) charged to the visit at the rate typed: true when it saved and the credit limit
    // did not refuse it.
    bool chargeSaline(frmEmployee& w, const char* visit, const char* rate, const char* quantity) {
        const QString refused = QStringLiteral("The Total Medicine Charges (incurred for the current year) + Total Amount of Current "
                                               "Transaction already exceeds the Total Credit Limit of the Employee Account.");
        lookUpEmployee(w, visit);
        if (*rate) typeRate(w, rate);
        addRow(w, 1, QStringLiteral("10004"), QStringLiteral("OD"), QString::fromLatin1(quantity));
        messages->clear();
        const bool saved = w.Save(0);
        const bool told = messages->texts().contains(refused);
        w.ClearAll();
        return saved && !told;
    }
    // This year's charges of the visit's account as the window shows them at its look-up.
    QString chargesShown(frmEmployee& w, const char* visit) {
        lookUpEmployee(w, visit);
        const QString text = label(w, "lblTotalCredit").trimmed();
        w.ClearAll();
        return Currency::fromString(text).toString();
    }
    // The printed line that holds every text given.
    static bool printedLine(const QString& text, const QStringList& parts) {
        for (const QString& line : text.split(u'\n')) {
            bool all = true;
            for (const QString& p : parts) all = all && line.contains(p);
            if (all) return true;
        }
        return false;
    }
};

// One charge as the counter makes it, then units of one item brought back.
struct AccountCase {
    const char* name;
    const char* client;
    const char* rate;    // typed before the lines; empty: none
    const char* typeA;   // applied after the lines; empty: none
    std::vector<Line> lines;
    const char* discountLine;  // the slip's line of the discount billed apart; empty: none
    const char* discount, *billed;
    Line back;
    const char* credited;  // what the credit memo gives back
    const char* left;      // what the slip still owes: the list less the rate of what was kept
};

void PrintTo(const AccountCase& c, std::ostream* os) { *os << c.name; }

const AccountCase kAccountCases[] = {
    // Paracetamol takes the rate in its price (2 x 3.15); the saline's 55.00 less 10 % is billed apart.
    {"RateTyped10", "SIRH", "10", "", {{"10001", "2"}, {"10004", "1"}}, "Employee discount", "-5.50", "55.80", {"10004", "1"}, "49.50",
     "6.30"},
    {"TypeA10", "SIRH", "", "10% | ED | EMPLOYEE DISCOUNT", {{"10001", "2"}, {"10004", "1"}}, "EMPLOYEE DISCOUNT", "-5.50", "55.80",
     {"10004", "1"}, "49.50", "6.30"},
    // Two syringes at 15.00 less 30 %: one comes back at what it was billed.
    {"OneOfTwoAt30", "SIRH", "30", "", {{"20001", "2"}}, "Employee discount", "-9.00", "21.00", {"20001", "1"}, "10.50", "10.50"},
    // No rate: no discount line, and the return gives back the list as before.
    {"NoRate", "SIRH", "", "", {{"10001", "2"}, {"10004", "1"}}, "", "", "62.00", {"10004", "1"}, "55.00", "7.00"},
    // At unit cost the employee pays the cost (2 x 4.50); the margin over 30.00 is billed apart.
    {"BextalUnitCost", "BEXTAL", "", "", {{"20001", "2"}}, "Employee discount", "-21.00", "9.00", {"20001", "2"}, "9.00", "0.00"},
    // 3.5 % of 70.00 is 2.45 billed apart: the syringe's share is 0.53 (0.525), the saline takes what is
    // left (1.92). Either line comes back at its own net and the other's is left.
    {"TwoAt3Point5SalineBack", "SIRH", "3.5", "", {{"10004", "1"}, {"20001", "1"}}, "Employee discount", "-2.45", "67.55", {"10004", "1"},
     "53.08", "14.47"},
    {"TwoAt3Point5SyringeBack", "SIRH", "3.5", "", {{"10004", "1"}, {"20001", "1"}}, "Employee discount", "-2.45", "67.55", {"20001", "1"},
     "14.47", "53.08"},
};

class EmployeeAccountCases : public EmployeeAccount, public ::testing::WithParamInterface<AccountCase> {};

}  // namespace

// The slip and its reprint show the discount billed apart as a line of its own and total what the
// employee is billed; a return gives back what was billed for its units, and the slip then owes the
// list less the rate of what was kept.
TEST_P(EmployeeAccountCases, TheSlipAndTheCreditMemoSayWhatBillingCollects) {
    const AccountCase& c = GetParam();
    const QString visit = QStringLiteral("500020B");
    auto w = open(c.client, "500020B");
    ASSERT_EQ(box(*w, "txtAcctNum")->text(), QStringLiteral("E001"));
    if (*c.rate) typeRate(*w, c.rate);
    for (size_t i = 0; i < c.lines.size(); ++i)
        addRow(*w, int(i) + 1, QString::fromLatin1(c.lines[i].item), QStringLiteral("OD"), QString::fromLatin1(c.lines[i].quantity));
    if (*c.typeA) applyTypeA(*w, c.typeA);
    EXPECT_EQ(label(*w, "lblNet").trimmed().toDouble(), QString::fromLatin1(c.billed).toDouble());
    messages->clear();
    w->cmdPrintSave_Click();
    const QString slip = w->lastSlip();
    ASSERT_FALSE(slip.isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(owedOn(visit, slip).toString(), Currency::fromString(QString::fromLatin1(c.billed)).toString());
    // The lines' shares foot to the discount billed apart.
    EXPECT_EQ(sum(QStringLiteral("SELECT COALESCE(SUM(BilledDiscount), 0) FROM tbInvStockCard WHERE IdNum = ? AND RefNum = ?"), {visit, slip}).toString(),
              sum(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN DrCr = 'D' THEN -Amount ELSE Amount END), 0) FROM BILLING..tbBillingDiscount "
                                 "WHERE IDNum = ? AND RefNum = ?"),
                  {visit, slip})
                  .toString());

    for (const bool reprint : {false, true}) {
        SCOPED_TRACE(reprint ? "reprinted from the posted list" : "printed at the save");
        if (reprint) {
            ReprintSource src;
            src.idNum = visit;
            src.refNum = slip;
            ASSERT_TRUE(ReprintChargeSlip(ReprintFrom::OutPatient, src).found);
        }
        const QString text =
            rvtest::pdfText(rvtest::pdfPath((reprint ? QStringLiteral("ChargeSlipReprint_") : QStringLiteral("EmployeeSlip_")) + slip));
        if (*c.discountLine)
            EXPECT_TRUE(printedLine(text, {QString::fromLatin1(c.discountLine), QString::fromLatin1(c.discount)})) << text.toStdString();
        else
            EXPECT_FALSE(text.contains(QStringLiteral("discount"), Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_TRUE(printedLine(text, {QStringLiteral("TOTAL"), QString::fromLatin1(c.billed)})) << text.toStdString();
    }

    const QString memo = giveBack("500020B", c.back.item, c.back.quantity);
    ASSERT_FALSE(memo.isEmpty());
    const Currency credited = Currency::fromString(QString::fromLatin1(c.credited));
    EXPECT_EQ(sum(QStringLiteral("SELECT SUM(Amount) FROM tbInvStockCard WHERE CreditMemoNum = ? AND RefNum = ?"), {memo, slip}).toString(),
              credited.toString());
    // The return is the account's, as the line it credits.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE CreditMemoNum = ? AND AcctNum = 'E001'"), {memo}), 1);
    EXPECT_TRUE(printedLine(rvtest::pdfText(rvtest::pdfPath(QStringLiteral("CreditMemo_") + memo)), {credited.toString()}));
    EXPECT_EQ(owedOn(visit, slip).toString(), Currency::fromString(QString::fromLatin1(c.left)).toString());
}

INSTANTIATE_TEST_SUITE_P(Employee, EmployeeAccountCases, ::testing::ValuesIn(kAccountCases),
                         [](const ::testing::TestParamInfo<AccountCase>& info) { return std::string(info.param.name); });

namespace {

// One line charged at a rate, then given back one unit at a time.
struct PieceCase {
    const char* name;
    const char* rate;
    Line line;
    const char* billed;                // the line's net: what the slip charged for it
    std::vector<const char*> credits;  // what each unit gives back, in turn
};

void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.name; }

const PieceCase kPieceCases[] = {
    // 7 x 12.75 less 10 % is 80.33; 80.33 / 7 = 11.4757 gives 11.48 six times (68.88), and the last unit
    // what is left: 11.45.
    {"SevenAt10", "10", {"10002", "7"}, "80.33", {"11.48", "11.48", "11.48", "11.48", "11.48", "11.48", "11.45"}},
    // 3 x 3.50 less 25 % is 7.88; 2.63 twice (5.26), and the last 2.62.
    {"ThreeAt25", "25", {"10001", "3"}, "7.88", {"2.63", "2.63", "2.62"}},
};

class EmployeePieceByPiece : public EmployeeAccount, public ::testing::WithParamInterface<PieceCase> {};

}  // namespace

// A line given back a unit at a time through the out-patient return window gives back exactly what was
// billed for it: each unit at what the slip charged per unit, the last at what is left of the line.
TEST_P(EmployeePieceByPiece, ALineReturnedAUnitAtATimeGivesBackWhatWasBilled) {
    const PieceCase& c = GetParam();
    const QString visit = QStringLiteral("500020B"), item = QString::fromLatin1(c.line.item);
    auto w = open("SIRH", "500020B");
    typeRate(*w, c.rate);
    addRow(*w, 1, item, QStringLiteral("BID"), QString::fromLatin1(c.line.quantity));
    messages->clear();
    ASSERT_TRUE(w->Save(0)) << messages->texts().join(u'|').toStdString();
    const QString slip = w->lastSlip();
    const Currency billed = Currency::fromString(QString::fromLatin1(c.billed));
    ASSERT_EQ(sum(QStringLiteral("SELECT SUM(Amount - COALESCE(BilledDiscount, 0)) FROM tbInvStockCard WHERE RefNum = ? AND ItemID = ?"), {slip, item})
                  .toString(),
              billed.toString());
    Currency back;
    for (size_t i = 0; i < c.credits.size(); ++i) {
        SCOPED_TRACE("unit " + std::to_string(i + 1));
        const QString memo = giveBack("500020B", c.line.item, "1");
        ASSERT_FALSE(memo.isEmpty());
        const Currency credited = sum(QStringLiteral("SELECT SUM(Amount) FROM tbInvStockCard WHERE CreditMemoNum = ?"), {memo});
        EXPECT_EQ(credited.toString(), Currency::fromString(QString::fromLatin1(c.credits[i])).toString());
        // The window showed what was posted.
        EXPECT_EQ(shownAmount, QString::fromLatin1(c.credits[i]));
        EXPECT_TRUE(printedLine(rvtest::pdfText(rvtest::pdfPath(QStringLiteral("CreditMemo_") + memo)), {QString::fromLatin1(c.credits[i])}));
        back += credited;
    }
    EXPECT_EQ(back.toString(), billed.toString());
    EXPECT_EQ(owedOn(visit, slip).toString(), Currency().toString());
}

INSTANTIATE_TEST_SUITE_P(Employee, EmployeePieceByPiece, ::testing::ValuesIn(kPieceCases),
                         [](const ::testing::TestParamInfo<PieceCase>& info) { return std::string(info.param.name); });

// LIM's account (E002) has a limit of 300.00 and the hospital checks it: what was returned and what was
// billed off no longer counts against it, a credit counts for the account and the year of the charge it
// credits, and a charge past the limit is still refused. The window's "Total Medicine Charges" shows the
// figure the check uses.
TEST_F(EmployeeAccount, TheCreditLimitCountsWhatTheAccountOwes) {
    auto w = open("SIRH", "500021B");
    LoadHospitalOptions();
    ASSERT_TRUE(mdlMain.gEmpCreditLimit);
    ASSERT_EQ(box(*w, "txtAcctNum")->text(), QStringLiteral("E002"));
    auto save = [&](const char* visit, const char* rate, const char* quantity) { return chargeSaline(*w, visit, rate, quantity); };
    auto lim = [&](const char* rate, const char* quantity) { return save("500021B", rate, quantity); };
    auto shown = [&] { return chargesShown(*w, "500021B"); };
    auto forget = [&] { conn().execute(QStringLiteral("DELETE FROM tbInvStockCard WHERE IdNum IN ('500020B', '500021B')")); };
    // A credit as written now, and as an earlier version wrote it: without the account.
    for (const bool withoutAccount : {false, true}) {
        SCOPED_TRACE(withoutAccount ? "all five returned, the credit without its account" : "all five returned");
        ASSERT_TRUE(lim("", "5"));  // 275.00
        giveBack("500021B", "10004", "5");
        if (withoutAccount) conn().execute(QStringLiteral("UPDATE tbInvStockCard SET AcctNum = NULL WHERE PostOrReturn = 2"));
        EXPECT_EQ(shown(), Currency().toString());
        EXPECT_TRUE(lim("", "1"));   // nothing owed: 55.00
        EXPECT_FALSE(lim("", "5"));  // 55.00 + 275.00
        forget();
    }
    {
        SCOPED_TRACE("another account's credit without its account");
        ASSERT_TRUE(save("500020B", "", "1"));  // REYES, E001
        giveBack("500020B", "10004", "1");
        conn().execute(QStringLiteral("UPDATE tbInvStockCard SET AcctNum = NULL WHERE PostOrReturn = 2"));
        ASSERT_TRUE(lim("", "5"));
        EXPECT_EQ(shown(), Currency::fromDouble(275).toString());
        EXPECT_FALSE(lim("", "1"));  // 275.00 + 55.00
        forget();
    }
    {
        SCOPED_TRACE("charged at 10 %");
        ASSERT_TRUE(lim("10", "5"));   // 247.50 owed
        EXPECT_TRUE(lim("10", "1"));   // 247.50 + 49.50 = 297.00
        EXPECT_FALSE(lim("10", "1"));  // 297.00 + 49.50
        forget();
    }
    {
        SCOPED_TRACE("charged on 30 December, returned on 2 January");
        db::setServerClock([] { return QDateTime(QDate(2026, 12, 30), QTime(10, 0)); });
        ASSERT_TRUE(lim("", "5"));  // 275.00
        db::setServerClock([] { return QDateTime(QDate(2027, 1, 2), QTime(10, 0)); });
        giveBack("500021B", "10004", "5");
        EXPECT_EQ(shown(), Currency().toString());  // last year's credit frees nothing of this year's
        EXPECT_FALSE(lim("", "6"));                 // 330.00
        EXPECT_TRUE(lim("", "5"));                  // 275.00
    }
}

// A credit whose charge is not on the card (an older version's, or a slip no longer kept) counts for its
// account by its own date: made this year it lowers LIM's figure (E002, limit 300.00) and makes room under
// the limit, made last year it changes nothing; one without an account counts for no account.
TEST_F(EmployeeAccount, ACreditWhoseChargeIsNotOnTheCardCountsInItsOwnYear) {
    struct Case {
        const char* name;
        const char* madeOn;
        const char* account;  // empty: written without one
        double shown;         // E002's figure after 5 units of saline (275.00) and the credit of 55.00
        bool oneMoreFits;     // one more unit (55.00) within the limit
    };
    const Case cases[] = {
        {"made this year", "2026-03-02 10:00:00", "E002", 220, true},
        {"made last year", "2025-12-30 10:00:00", "E002", 275, false},
        {"made this year without an account", "2026-03-02 10:00:00", "", 275, false},
    };
    db::setServerClock([] { return QDateTime(QDate(2026, 12, 20), QTime(10, 0)); });
    auto w = open("SIRH", "500021B");
    LoadHospitalOptions();
    ASSERT_TRUE(mdlMain.gEmpCreditLimit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(chargeSaline(*w, "500021B", "", "5"));
        conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (SummaryCode, RevenueID, HospNum, IdNum, ItemID, TransDate, RefNum, Quantity, "
                                      "Amount, AcctNum, PostOrReturn, CreditMemoNum, LocationID) "
                                      "VALUES ('PC', 'PC', 'H0021', '500021B', '10004', ?, 'S-GONE', 1, 55, ?, 2, 'CM-GONE', '20')"),
                       {QString::fromLatin1(c.madeOn), *c.account ? QVariant(QString::fromLatin1(c.account)) : QVariant()});
        EXPECT_EQ(chargesShown(*w, "500021B"), Currency::fromDouble(c.shown).toString());
        EXPECT_EQ(chargeSaline(*w, "500021B", "", "1"), c.oneMoreFits);
        conn().execute(QStringLiteral("DELETE FROM tbInvStockCard WHERE IdNum = '500021B'"));
    }
}

// The posted lists of an employee (Out-Patient by the visit, and the employee's own by hospital number)
// count the discounts billed apart in their Discount, so that their Total is what the employee owes.
// REYES (500020B) is charged 5 syringes and 4 paracetamol without a rate (89.00), the saline at 20 % (55.00,
// 11.00 billed apart) and 3 syringes at 30 % (45.00, 13.50 billed apart); 4 syringes of the first slip come
// back (60.00) and 1 of the last (10.50, what it was billed). 189.00 - 70.50 - 24.50 = 94.00 owed:
// 29.00 + 44.00 + 21.00 on the three slips.
TEST_F(EmployeeAccount, ThePostedListsTotalWhatTheEmployeeOwes) {
    const QString visit = QStringLiteral("500020B");
    auto w = open("SIRH", "500020B");
    const auto charge = [&](const char* rate, std::vector<Line> lines) {
        lookUpEmployee(*w, "500020B");
        if (*rate) typeRate(*w, rate);
        for (size_t i = 0; i < lines.size(); ++i)
            addRow(*w, int(i) + 1, QString::fromLatin1(lines[i].item), QStringLiteral("OD"), QString::fromLatin1(lines[i].quantity));
        messages->clear();
        EXPECT_TRUE(w->Save(0)) << messages->texts().join(u'|').toStdString();
        const QString slip = w->lastSlip();
        w->ClearAll();
        return slip;
    };
    const QString plain = charge("", {{"20001", "5"}, {"10001", "4"}});
    const QString at20 = charge("20", {{"10004", "1"}});
    const QString at30 = charge("30", {{"20001", "3"}});
    ASSERT_FALSE(plain.isEmpty() || at20.isEmpty() || at30.isEmpty());
    const auto giveBackOn = [&](const QString& slip, double units) {
        ReturnDocumentInput d;
        d.session = currentSession();
        d.outPatient = true;
        d.patientId = visit;
        d.hospitalNumber = QStringLiteral("H0020");
        d.roomId = QStringLiteral("OPD");
        d.doctorCode = QStringLiteral("D001");
        d.locationId = QStringLiteral("20");
        d.lines = {{slip, QStringLiteral("20001"), QString(), units}};
        return PostReturnDocument(d).total.toString();
    };
    EXPECT_EQ(giveBackOn(plain, 4), QStringLiteral("60"));
    EXPECT_EQ(giveBackOn(at30, 1), QStringLiteral("10.5"));
    EXPECT_EQ((owedOn(visit, plain) + owedOn(visit, at20) + owedOn(visit, at30)).toString(), QStringLiteral("94"));

    auto visitList = std::make_unique<frmListPostedOP>();
    visitList->IDNum = visit;
    visitList->Form_Load();
    auto employeeList = std::make_unique<frmListPostedEM>();
    employeeList->HospNum = QStringLiteral("H0020");
    employeeList->PatientName = QStringLiteral("REYES, ANA C");
    employeeList->Form_Load();
    for (PostedList* list : {static_cast<PostedList*>(visitList.get()), static_cast<PostedList*>(employeeList.get())}) {
        SCOPED_TRACE(list->objectName().toStdString());
        EXPECT_EQ(label(*list, "lblTotalPosted"), QStringLiteral("189.00"));
        EXPECT_EQ(label(*list, "lblTotalReturn"), QStringLiteral("70.50"));
        EXPECT_EQ(label(*list, "lblDiscount"), QStringLiteral("24.50"));
        EXPECT_EQ(label(*list, "lblTotal"), QStringLiteral("94.00"));
    }
    // The senior-citizen box recounts the list: what was billed apart stays in the Discount (no senior rate here).
    mdlMain.gSeniorCitizenDiscount = 0;
    visitList->findChild<QCheckBox*>(QStringLiteral("chkSenior"))->click();
    EXPECT_EQ(label(*visitList, "lblDiscount"), QStringLiteral("24.50"));
    EXPECT_EQ(label(*visitList, "lblTotal"), QStringLiteral("94.00"));
    visitList->findChild<QCheckBox*>(QStringLiteral("chkSenior"))->click();
    // Its printed list says the same.
    registerPostedWindows();
    QStringList printed;
    modals->next([&](QDialog&) {
        if (auto r = frmView::Instance().CurrentReport()) printed = r->pageTexts(r->pageCount() - 1);
        return 0;
    });
    visitList->cdmPrintPosted_Click();
    EXPECT_TRUE(printed.contains(QStringLiteral("24.50")) && printed.contains(QStringLiteral("94.00"))) << printed.join(u'|').toStdString();
}
