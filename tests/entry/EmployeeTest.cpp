// The employee charge: the employee price table and mark-up group formula, the employee discounts,
// and the window from the look-up to the posted slip with its billing discount line.
#include "EmployeeFixture.h"
#include "PdfFolderFault.h"
#include "charging/EmployeeDiscounts.h"
#include "charging/PricingRules.h"
#include "entry/frmEmployee.h"
#include "entry/frmEmployeeList.h"
#include "entry/frmEmployeeReport.h"
#include "platform/WindowRegistry.h"
#include "platform/MsgBox.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportObject.h"
#include "printing/frmView.h"
#include "components/clsCurrentUser.h"
#include <QPushButton>
#include "session/Configuration.h"
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QGroupBox>
#include <QPointer>
#include <QStyle>
#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>
#include <algorithm>
#include <optional>

using namespace rv;

namespace {

using EmployeeTest = OutPatientFixture;

Currency money(double v) { return Currency::fromDouble(v); }

}  // namespace

// The unit price of an entered item by client, senior discount, mark-up group and out-patient option.
TEST(EmployeePricing, PriceTable) {
    struct Case {
        const char* name;
        const char* client;
        bool senior, markUpGroup, empOut;
        double rate;
        double expectedUnit, expectedReference;
    };
    const Case cases[] = {
        {"KQV senior", "KQV", true, false, false, 20, 40, 50},
        {"KQV plain", "KQV", false, false, false, 20, 50, 50},
        {"KQV mark-up group", "KQV", false, true, false, 0, 140, 145.6},
        {"other senior", "SIRH", true, false, false, 20, 32, 40},
        {"TIRO", "TIRO", false, false, false, 0, 112, 112},
        {"out-patient price", "SIRH", false, false, true, 0, 50, 50},
        {"in-patient price", "SIRH", false, true, false, 0, 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PriceContext ctx;
        ctx.clientCode = QString::fromLatin1(c.client);
        ctx.markUpGroup = c.markUpGroup;
        ctx.empOutPrice = c.empOut;
        ctx.employeeRate = c.rate;
        ItemPrices item;
        item.spi = money(40);
        item.spo = money(50);
        item.rateA = money(112);
        item.rateB = money(25);
        item.markupOut = 30;
        item.seniorDiscounted = c.senior;
        const PriceResult r = priceLine(PricingRules::employeeEntry(), ctx, item, 2);
        EXPECT_EQ(r.unit, money(c.expectedUnit));
        EXPECT_EQ(r.reference, money(c.expectedReference));
        EXPECT_EQ(r.amount, money(c.expectedUnit * 2));
    }
}

// The fixed employee price sets the amount; the MDRP price wins over it also when the quantity changes.
TEST(EmployeePricing, FixedAndMdrpAmounts) {
    PriceContext ctx;
    ctx.clientCode = QStringLiteral("SIRH");
    ItemPrices item;
    item.spi = money(20);
    item.fixedEmployee = money(15);
    PriceResult r = priceLine(PricingRules::employeeQuantity(), ctx, item, 3, money(20));
    EXPECT_EQ(r.amountText, QStringLiteral("45.00"));
    item.mdrp = true;
    item.mdrpPrice = money(12.5);
    r = priceLine(PricingRules::employeeQuantity(), ctx, item, 3, money(20));
    EXPECT_EQ(r.unit, money(12.5));
    EXPECT_EQ(r.amountText, QStringLiteral("37.50"));
    EXPECT_TRUE(r.mdrp);
}

// A senior-discountable line carries the rate only while its amount follows the rate-lowered unit price: a
// fixed employee price or the MDRP price puts another amount in its place, and the window's discount takes
// the rate off that instead.
TEST(EmployeePricing, TheRateStaysInTheLineOnlyWhileItsAmountFollowsIt) {
    struct Case {
        const char* name;
        bool senior, fixedEmployee, mdrp, substitute;
        bool rateOff;
    };
    const Case cases[] = {
        {"senior", true, false, false, false, true},
        {"senior substitute", true, false, false, true, true},
        {"senior at a fixed employee price", true, true, false, false, false},
        {"senior at the MDRP price", true, false, true, false, false},
        {"plain", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PriceContext ctx;
        ctx.clientCode = QStringLiteral("SIRH");
        ctx.employeeRate = 10;
        ItemPrices item;
        item.spi = money(40);
        item.spo = money(50);
        item.seniorDiscounted = c.senior;
        if (c.fixedEmployee) item.fixedEmployee = money(30);
        item.mdrp = c.mdrp;
        item.mdrpPrice = money(35);
        const PriceResult r = priceLine(c.substitute ? PricingRules::employeeSubstitute() : PricingRules::employeeEntry(), ctx, item, 2);
        EXPECT_EQ(r.rateOff, c.rateOff);
        if (c.rateOff) {
            EXPECT_EQ(r.unit, lessRate(r.reference, 10));
        }
    }
}

TEST(EmployeeDiscounts, Cases) {
    EmployeeDiscount d = employeeTypeA(money(100), 10, false);
    EXPECT_EQ(d.discount, money(10));
    EXPECT_EQ(d.amount, money(90));
    d = employeeTypeA(money(112), 20, true);  // NOXEL: the discount of the amount without VAT
    EXPECT_EQ(d.discount, money(20));
    EXPECT_EQ(d.amount, money(92));
    d = employeeKqv(money(110), 10, 10, 12);
    EXPECT_EQ(d.discount, money(10));
    EXPECT_EQ(d.amount, money(112));
    EXPECT_FALSE(withinCreditLimit(money(100), money(60), money(40)));  // equal to the limit is refused
    EXPECT_TRUE(withinCreditLimit(money(100), money(60), money(39.99)));
    EXPECT_FALSE(withinCreditLimit(Currency(), Currency(), money(1)));
}

// From the look-up to the stock card: type A 10% on one line (an item without the senior discount, which
// would take the rate in its price instead), the card carries the gross, billing gets the discount under
// the same slip; past the credit limit nothing is written.
TEST_F(EmployeeTest, ChargePostsWithBillingDiscountAndRefusesPastCreditLimit) {
    start(QStringLiteral("SIRH"));
    mdlMain.gEmpCreditLimit = true;
    db::Connection& c = SessionConnection();
    auto w = std::make_unique<frmEmployee>();
    w->Form_Load();
    w->show();
    messages->answer(vbNo);  // not a fringe benefit
    box(*w, "txtIDNum")->setText(QStringLiteral("500020B"));
    w->cmdHospNum_Click();
    ASSERT_EQ(box(*w, "txtAcctNum")->text(), QStringLiteral("E001"));
    addRow(*w, 1, QStringLiteral("20001"), QStringLiteral("BID"), QStringLiteral("10"));
    w->findChild<QCheckBox*>(QStringLiteral("chkTypeA"))->setChecked(true);
    w->chkTypeA_Click();
    auto* cmbA = w->findChild<QComboBox*>(QStringLiteral("cmbA"));
    cmbA->setCurrentIndex(cmbA->findText(QStringLiteral("10% | ED | EMPLOYEE DISCOUNT")));
    w->cmdApplyA_Click();
    const Currency gross = w->document().lines[0].gross;
    EXPECT_EQ(w->totalDiscount(), (gross * 0.10).roundedHalfAwayFromZero(2));
    ASSERT_TRUE(w->Save(0));
    const QString slip = w->lastSlip();
    EXPECT_EQ(Currency::fromVariant(c.scalar(QStringLiteral("SELECT Amount FROM tbInvStockCard WHERE RefNum = ?"), {slip})), gross);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT AcctNum FROM tbInvStockCard WHERE RefNum = ?"), {slip}).toString(), QStringLiteral("E001"));
    EXPECT_EQ(Currency::fromVariant(c.scalar(QStringLiteral("SELECT Amount FROM BILLING..tbBillingDiscount WHERE RefNum = ?"), {slip})),
              w->totalDiscount());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT RevenueID FROM BILLING..tbBillingDiscount WHERE RefNum = ?"), {slip}).toString(),
              QStringLiteral("ED"));
    w->ClearAll();

    // E002 allows 300: a charge past it is refused and writes nothing.
    const int cards = c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")).toInt();
    messages->answer(vbNo);
    box(*w, "txtIDNum")->setText(QStringLiteral("500021B"));
    w->cmdHospNum_Click();
    ASSERT_EQ(box(*w, "txtAcctNum")->text(), QStringLiteral("E002"));
    addRow(*w, 1, QStringLiteral("10002"), QStringLiteral("BID"), QStringLiteral("30"));
    messages->clear();
    EXPECT_FALSE(w->Save(0));
    EXPECT_TRUE(messages->texts().join(u'|').contains(QStringLiteral("exceeds the Total Credit Limit")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")).toInt(), cards);
}

// The employee list hands back only the visit it registered in this showing: a refused registration
// (an account that is not an advances account) gives nothing, never the visit registered before.
TEST_F(EmployeeTest, EmployeeListHandsBackOnlyTheVisitItRegistered) {
    start(QStringLiteral("SIRH"), QStringLiteral("INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, AccountNum) "
                                                 "VALUES ('H0099', 'SANTOS', 'FE', 'FB01');"));
    auto pick = [this](const char* hospNum) {
        modals->nextAs<frmEmployeeList>([hospNum](frmEmployeeList& d) {
            FlexGrid& list = *d.list();
            for (int r = 1; r < list.Rows(); ++r)
                if (list.TextMatrix(r, 0) == QLatin1String(hospNum)) list.setCurrentIndex(list.matrix()->index(r - 1, 1));
            d.cmdRegister_Click();
            return d.result();
        });
    };
    pick("H0022");
    const WindowResult first = openWindow(QStringLiteral("frmEmployeeList"), {{QStringLiteral("Search"), QStringLiteral("SANTOS")}});
    const QString visit = first.values.value(QStringLiteral("OPD_ID")).toString();
    ASSERT_FALSE(visit.isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_FALSE(first.cancelledForm);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PATIENT_DATA..tbOutPatient WHERE IDNum = ? AND HospNum = 'H0022' AND AccountNum = 'E001'"),
                    {visit}),
              1);

    pick("H0099");
    const WindowResult refused = openWindow(QStringLiteral("frmEmployeeList"), {{QStringLiteral("Search"), QStringLiteral("SANTOS")}});
    EXPECT_TRUE(messages->shown(QStringLiteral("Account Not Valid, Employee doesnt have Advances Account")));
    EXPECT_TRUE(refused.values.value(QStringLiteral("OPD_ID")).toString().isEmpty());
    EXPECT_TRUE(refused.cancelledForm);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PATIENT_DATA..tbOutPatient WHERE HospNum = 'H0099'")), 0);

    // Down leaves the search box for the list; Up on the first row comes back at once when the list was
    // entered there, and at the second press when the first row was reached by moving up.
    frmEmployeeList d;
    d.Load();
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));  // the keys go where the focus is
    auto* search = d.findChild<QLineEdit*>(QStringLiteral("txtSearch"));
    ASSERT_GT(d.list()->Rows(), 2);
    search->setFocus();
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_EQ(d.focusWidget(), d.list());
    QTest::keyClick(d.list(), Qt::Key_Up);
    EXPECT_EQ(d.focusWidget(), search);
    QTest::keyClick(search, Qt::Key_Down);
    QTest::keyClick(d.list(), Qt::Key_Down);
    QTest::keyClick(d.list(), Qt::Key_Up);
    EXPECT_EQ(d.list()->currentIndex().row(), 0);
    QTest::keyClick(d.list(), Qt::Key_Up);
    EXPECT_EQ(d.focusWidget(), d.list());
    QTest::keyClick(d.list(), Qt::Key_PageUp);
    EXPECT_EQ(d.focusWidget(), search);

    // Esc closes the dialog wherever the focus is, registering nobody.
    for (const bool inList : {false, true}) {
        SCOPED_TRACE(inList ? "Esc in the list" : "Esc in the search box");
        d.Load();
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QWidget* at = inList ? static_cast<QWidget*>(d.list()) : search;
        at->setFocus();
        QTest::keyClick(at, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(d.registeredId().isEmpty());
    }
}

// The report options: the company or business class chosen, the patient type and the dates reach the
// summary in their order, and the summary lists the employees' charges they select.
TEST_F(EmployeeTest, EmployeeReportSelectsByCompanyClassPatientTypeAndDates) {
    start(QStringLiteral("SIRH"), QStringLiteral(
        "INSERT INTO tbInvStockCard (SummaryCode, HospNum, IdNum, ItemID, TransDate, RefNum, Quantity, Amount, AcctNum, LocationID) VALUES "
        "('PH', 'H0020', '500020B', '10001', '2026-12-10 09:00:00', 'E-1', 2, 10, 'E001', '20'),"
        "('PH', 'H0022', '500022B', '10002', '2026-12-10 10:00:00', 'E-2', 1, 12.75, 'E001', '20'),"
        "('PH', 'H0021', '500021B', '10001', '2026-12-11 10:00:00', 'E-3', 3, 30, 'E002', '20'),"
        "('PH', 'H0001', '2026000101', '10001', '2026-12-11 11:00:00', 'E-4', 1, 5, 'E001', '20'),"
        "('PH', 'H0005', '500005B', '10001', '2026-12-10 11:00:00', 'X-1', 1, 100, '', '20'),"
        "('PH', 'H0020', '500020B', '10001', '2026-12-01 09:00:00', 'E-0', 1, 100, 'E001', '20'),"
        "('PC', 'H0020', '500020B', '10001', '2026-12-10 12:00:00', 'E-1', 1, 5, 'E001', '20');"));
    frmEmployeeReport w;
    w.Load();
    w.show();
    w.findChild<QDateEdit*>(QStringLiteral("dtpBeginningDate"))->setDate(QDate(2026, 12, 10));
    w.findChild<QDateEdit*>(QStringLiteral("dtpEndDate"))->setDate(QDate(2026, 12, 11));
    auto* bc = w.findChild<QCheckBox*>(QStringLiteral("chkBC"));

    // Typed letters are upper-cased and an apostrophe never reaches the box.
    QTest::keyClicks(w.account(0), QStringLiteral("e0'01"));
    EXPECT_EQ(w.account(0)->text(), QStringLiteral("E001"));
    w.txtAccount_Validate(0);
    EXPECT_EQ(w.account(1)->text(), QStringLiteral(" HOSPITAL EMPLOYEES"));
    // An unknown code opens the company picker; cancelling it empties both boxes.
    w.account(0)->setText(QStringLiteral("ZZZ"));
    modals->next([](QDialog&) { return int(QDialog::Rejected); });
    w.txtAccount_Validate(0);
    EXPECT_EQ(modals->shown().size(), 1);
    EXPECT_TRUE(w.account(0)->text().isEmpty());
    EXPECT_TRUE(w.account(1)->text().isEmpty());

    struct Case {
        const char* account;
        const char* businessClass;
        const char* type;  // optAll, optOutPatient, optInPatient
        const char* patientType;
        int rows;
        const char* total;
    };
    // REYES's return of 5.00 on E-1 is a line of its own and comes off E001's totals.
    const Case cases[] = {
        {"", "", "optAll", "A", 5, "52.75"},          {"E001", "", "optAll", "A", 4, "22.75"},
        {"E001", "", "optOutPatient", "O", 3, "17.75"}, {"", "", "optInPatient", "I", 1, "5.00"},
        {"", "10", "optAll", "A", 5, "52.75"},        {"", "20", "optAll", "A", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.account) + "/" + c.businessClass + "/" + c.type);
        const bool byClass = *c.businessClass != 0;
        if (bc->isChecked() != byClass) bc->click();
        if (byClass) {
            EXPECT_TRUE(w.account(0)->text().isEmpty());
            w.account(3)->setText(QString::fromLatin1(c.businessClass));
            w.txtAccount_Validate(3);
        } else {
            EXPECT_TRUE(w.account(3)->text().isEmpty());
            w.account(0)->setText(QString::fromLatin1(c.account));
            w.txtAccount_Validate(0);
        }
        w.findChild<QRadioButton*>(QString::fromLatin1(c.type))->setChecked(true);
        const bool one = *c.account != 0;
        const QVariantList expected{QString::fromLatin1(c.account), mdlMain.gCompanyAddress,
                                    one ? QStringLiteral("HOSPITAL EMPLOYEES") : QString(),
                                    one ? QStringLiteral("RIVANTA GENERAL HOSPITAL, HILLCREST") : QString(),
                                    QStringLiteral("12/10/2026"), QStringLiteral("12/11/2026"),
                                    QString::fromLatin1(c.patientType), QString::fromLatin1(c.businessClass)};
        modals->next([&](QDialog& viewer) {
            EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Employee Medicines"));
            auto report = mdlMain.gReport;
            EXPECT_TRUE(report);
            if (!report) return 0;
            EXPECT_TRUE(report->FilePath().endsWith(byClass ? QStringLiteral("EmployeeMedBC_Summary.rpt") : QStringLiteral("EmployeeMed_Summary.rpt")));
            QVariantList given;
            for (auto& f : report->ParameterFields()) given << f.CurrentValue();
            EXPECT_EQ(given, expected);
            EXPECT_EQ(report->recordCount(), c.rows);
            const QString page = report->pageTexts(0).join(u' ');
            if (c.total) EXPECT_TRUE(page.contains(QString::fromLatin1(c.total))) << page.toStdString();
            else EXPECT_TRUE(page.contains(QStringLiteral("No employee medicines in this period."))) << page.toStdString();
            return 0;
        });
        w.optOptions_Click(0);
        EXPECT_TRUE(w.isVisible());  // open for another choice
    }
    w.optOptions_Click(1);
    EXPECT_FALSE(w.isVisible());
}

// The summaries total what each employee owes: the charges, less the discounts billed apart, less what
// came back in the period (a return counts on its own date). REYES took 6.30 and 55.00 less 5.50 billed
// apart, and the 55.00 line came back at 49.50: as a return, as a return written without its account (as
// an earlier version wrote it: it counts for the account of the line it credits), or as an adjustment.
// Every line and total is checked in each of its columns: a credit's units and amount come off, its
// discount is none (the line's share stays billed).
TEST_F(EmployeeTest, EmployeeSummariesTotalTheChargesLessDiscountsAndReturns) {
    start(QStringLiteral("SIRH"), QStringLiteral(
        "INSERT INTO tbInvStockCard (SummaryCode, RevenueID, HospNum, IdNum, ItemID, TransDate, RefNum, Quantity, Amount, "
        "BilledDiscount, AcctNum, PostOrReturn, LocationID) VALUES "
        "('PH', 'PH', 'H0020', '500020B', '10001', '2026-12-10 09:00:00', 'E-5', 2, 6.30, 0, 'E001', 1, '20'),"
        "('PH', 'PH', 'H0020', '500020B', '10004', '2026-12-10 09:00:00', 'E-5', 1, 55.00, 5.50, 'E001', 1, '20'),"
        "('PC', 'PC', 'H0020', '500020B', '10004', '2026-12-11 10:00:00', 'E-5', 1, 49.50, NULL, 'E001', 2, '20');"));
    frmEmployeeReport w;
    w.Load();
    w.show();
    auto* bc = w.findChild<QCheckBox*>(QStringLiteral("chkBC"));

    // Each line and total as Qty, Amount, Discount and Net, the report's four rightmost columns.
    struct Case {
        const char* name;
        int fromDay, toDay;
        const char* account;
        const char* businessClass;
        std::vector<const char*> lines;  // in the report's order
        const char* units;               // the employee's total of units (the other totals add no units)
        const char* totals;              // Amount, Discount and Net of the employee, the account (and the class) and in all
    };
    const char* const paracetamol = "2 6.30 0.00 6.30";
    const char* const saline = "1 55.00 5.50 49.50";
    const char* const returned = "-1 -49.50 0.00 -49.50";
    const Case cases[] = {
        {"every company", 10, 11, "", "", {paracetamol, saline, returned}, "2", "11.80 5.50 6.30"},
        {"account E001", 10, 11, "E001", "", {paracetamol, saline, returned}, "2", "11.80 5.50 6.30"},
        {"business class 10", 10, 11, "", "10", {paracetamol, saline, returned}, "2", "11.80 5.50 6.30"},
        {"the return's day alone", 11, 11, "", "", {returned}, "-1", "-49.50 0.00 -49.50"},
    };
    struct Credit {
        const char* name;
        const char* rewrite;  // of the credit row as inserted; empty: kept
        const char* mark;     // on its printed line
    };
    const Credit credits[] = {
        {"a return", "", "RETURNED"},
        {"a return without its account", "UPDATE tbInvStockCard SET AcctNum = NULL WHERE PostOrReturn = 2", "RETURNED"},
        {"an adjustment", "UPDATE tbInvStockCard SET SummaryCode = '', RevenueID = '', PostOrReturn = 3, AcctNum = 'E001' "
                          "WHERE PostOrReturn = 2", "ADJUSTED"},
    };
    using L = ReportObject::PrintedLine;
    for (const Credit& credit : credits) {
        if (*credit.rewrite) conn().execute(QString::fromLatin1(credit.rewrite));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + credit.name);
            w.findChild<QDateEdit*>(QStringLiteral("dtpBeginningDate"))->setDate(QDate(2026, 12, c.fromDay));
            w.findChild<QDateEdit*>(QStringLiteral("dtpEndDate"))->setDate(QDate(2026, 12, c.toDay));
            const bool byClass = *c.businessClass != 0;
            if (bc->isChecked() != byClass) bc->click();
            w.account(byClass ? 3 : 0)->setText(QString::fromLatin1(byClass ? c.businessClass : c.account));
            w.txtAccount_Validate(byClass ? 3 : 0);
            bool viewed = false;
            modals->next([&](QDialog&) {
                viewed = true;
                auto report = mdlMain.gReport;
                EXPECT_TRUE(report);
                if (!report) return 0;
                EXPECT_EQ(report->recordCount(), int(c.lines.size()));
                const std::vector<L> lines = report->printedLines();
                std::vector<int> columns;
                for (const L& l : lines)
                    for (const auto& cell : l.cells)
                        if (l.kind == L::Detail && std::find(columns.begin(), columns.end(), cell.column) == columns.end())
                            columns.push_back(cell.column);
                std::sort(columns.begin(), columns.end());
                if (columns.size() < 4) {
                    ADD_FAILURE() << columns.size() << " columns";
                    return 0;
                }
                columns.erase(columns.begin(), columns.end() - 4);
                auto figures = [&columns](const L& l) {
                    QStringList out;
                    for (const int col : columns) {
                        QString text;
                        for (const auto& cell : l.cells)
                            if (cell.column == col) text = cell.text.trimmed();
                        out << text;
                    }
                    return out.join(u' ');
                };
                QStringList details, totals;
                bool marked = false;
                for (const L& l : lines) {
                    if (l.kind == L::GroupFooter || l.kind == L::ReportFooter) totals << figures(l);
                    if (l.kind != L::Detail) continue;
                    details << figures(l);
                    for (const auto& cell : l.cells)
                        marked = marked || (cell.text.contains(QString::fromLatin1(credit.mark)) && figures(l) == QLatin1String(returned));
                }
                QStringList expected;
                for (const char* line : c.lines) expected << QString::fromLatin1(line);
                EXPECT_EQ(details, expected);
                EXPECT_TRUE(marked);
                const QString money = QString::fromLatin1(c.totals);
                EXPECT_EQ(totals, QStringList{QString::fromLatin1(c.units) + u' ' + money} + QStringList(byClass ? 3 : 2, u' ' + money));
                const QString page = report->pageTexts(0).join(u' ');
                EXPECT_TRUE(page.contains(QStringLiteral("GRAND TOTAL"))) << page.toStdString();
                return 0;
            });
            w.optOptions_Click(0);
            EXPECT_TRUE(viewed);
        }
    }
}

// A cancelled line leaves the grid without moving another into its place: with the grid's last line
// filled, each line still posts once and the cancelled one not at all.
TEST_F(EmployeeWindow, ACancelledLineIsNeverPostedAndNoLinePostsTwice) {
    auto w = employee();
    const int last = w->entry().lineCount();
    addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("BID"), QStringLiteral("2"));
    addRow(*w, 2, QStringLiteral("10004"), QStringLiteral("BID"), QStringLiteral("1"));
    addRow(*w, last, QStringLiteral("10002"), QStringLiteral("BID"), QStringLiteral("3"));
    w->grid()->setCurrentIndex(w->grid()->matrix()->index(0, frmEmployee::colCode));
    messages->answer(vbYes);  // "Are you sure to delete this request?"
    w->cmdClearRow_Click();
    EXPECT_TRUE(w->BlankRow(1));
    EXPECT_EQ(w->cell(last, frmEmployee::colCode), QStringLiteral("10002"));
    EXPECT_TRUE(w->BlankRow(last - 1));
    ASSERT_TRUE(w->Save(0)) << messages->texts().join(u'|').toStdString();
    const QString slip = w->lastSlip();
    EXPECT_EQ(cardsOf(slip, "10001"), 0);
    EXPECT_EQ(cardsOf(slip, "10004"), 1);
    EXPECT_EQ(cardsOf(slip, "10002"), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ?"), {slip}), 2);
}

// A save failing on its second line writes nothing (no card, no billing discount line, no stock moved,
// no slip number used) and keeps the lines, and the program goes on; the next Save and Print posts them
// under the number shown and prints the employee slip, read back from its PDF.
TEST_F(EmployeeWindow, ASaveFailingMidwayLeavesNothingThenTheSlipPrints) {
    auto w = employee();
    addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("BID"), QStringLiteral("2"));
    addRow(*w, 2, QStringLiteral("10002"), QStringLiteral("BID"), QStringLiteral("3"));
    w->findChild<QCheckBox*>(QStringLiteral("chkTypeA"))->setChecked(true);
    w->chkTypeA_Click();
    auto* cmbA = w->findChild<QComboBox*>(QStringLiteral("cmbA"));
    cmbA->setCurrentIndex(cmbA->findText(QStringLiteral("10% | ED | EMPLOYEE DISCOUNT")));
    w->cmdApplyA_Click();
    const double before1 = onHand("10001"), before2 = onHand("10002");
    const int cards = count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard"));
    const int discounts = count(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbBillingDiscount"));
    const QString slipShown = label(*w, "lblAccount_2").trimmed();

    rvtest::failInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"), QStringLiteral("disk full"),
                        QStringLiteral("10002"));
    messages->clear();
    w->cmdPrintSave_Click();
    EXPECT_EQ(endRequests, 0);  // the program goes on
    // Told once, in words; the database's own text goes to the log only.
    ASSERT_EQ(messages->boxes().size(), 1u) << messages->texts().join(u'|').toStdString();
    EXPECT_TRUE(messages->boxes().back().text.contains(QStringLiteral(" could not be saved: the database did not accept it.")))
        << messages->boxes().back().text.toStdString();
    EXPECT_TRUE(w->lastSlip().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")), cards);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbBillingDiscount")), discounts);
    EXPECT_DOUBLE_EQ(onHand("10001"), before1);
    EXPECT_DOUBLE_EQ(onHand("10002"), before2);
    EXPECT_EQ(w->cell(2, frmEmployee::colCode), QStringLiteral("10002"));  // the lines stay for another try

    rvtest::stopFailingInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"));
    messages->clear();
    w->cmdPrintSave_Click();
    const QString slip = w->lastSlip();
    ASSERT_FALSE(slip.isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(slip, slipShown);  // the number the window showed, not used by the failed save
    EXPECT_EQ(cardsOf(slip, "10001") + cardsOf(slip, "10002"), 2);
    EXPECT_DOUBLE_EQ(onHand("10002"), before2 - 3);
    const QString text = rvtest::pdfText(rvtest::pdfPath(QStringLiteral("EmployeeSlip_") + slip));
    for (const QString& expected : {slip, QStringLiteral("REYES"), QStringLiteral("E001"), QStringLiteral("HOSPITAL EMPLOYEES")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

// Every line number shows whole, the last ones included, in a window whose number column is narrow:
// the cell's text room (its width less the grid line and the item's margins) holds the widest number.
TEST_F(EmployeeWindow, EveryLineNumberShowsWhole) {
    auto w = employee();
    FlexGrid* g = w->findChild<FlexGrid*>(QStringLiteral("grdItemList"));
    ASSERT_NE(g, nullptr);
    ASSERT_GE(g->Rows(), 11);
    const int margins = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) + 1;
    for (int r = 1; r < g->Rows(); ++r) {
        const QString shown = g->TextMatrix(r, 0);
        if (!shown.isEmpty()) {
            EXPECT_GT(g->columnWidth(0) - margins, g->fontMetrics().horizontalAdvance(shown)) << r << ' ' << g->columnWidth(0);
        }
    }
}

// The Discount % box shows its whole text ("0.00", and the widest rate typed), however the row under the
// grid is squeezed: its text room (its width less the frame and the editor's margins) holds the text.
TEST_F(EmployeeWindow, TheDiscountBoxShowsItsWholeText) {
    auto w = employee();
    QLineEdit* box = w->findChild<QLineEdit*>(QStringLiteral("txtDiscount"));
    ASSERT_NE(box, nullptr);
    for (const QSize size : {w->size(), w->minimumSizeHint()}) {
        w->resize(size);
        QApplication::processEvents();
        for (const QString& text : {QStringLiteral("0.00"), QStringLiteral("100.00")}) {
            box->setText(text);
            const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
            const QMargins m = box->textMargins();
            const int room = box->width() - 2 * frame - 2 * 2 - m.left() - m.right();
            EXPECT_GE(room, box->fontMetrics().horizontalAdvance(text)) << text.toStdString() << " in " << box->width();
        }
    }
}

// The demo's options hold the credit limit: LIM (account E002, limit 300) is refused a charge of 420.75,
// and nothing is written. The limit counts this year's charges only: REYES (E001, limit 5,000) with
// 4,000.00 charged last year may take 1,000.00 more, with 4,000.00 charged this year she may not.
TEST_F(EmployeeWindow, TheCreditLimitCountsThisYearsChargesAndTheDemoRefusesLimsLargeCharge) {
    auto w = employee();
    LoadHospitalOptions();
    ASSERT_TRUE(mdlMain.gEmpCreditLimit);
    w->ClearAll();
    messages->answer(vbNo);
    box(*w, "txtIDNum")->setText(QStringLiteral("500021B"));
    w->cmdHospNum_Click();
    ASSERT_EQ(box(*w, "txtAcctNum")->text(), QStringLiteral("E002"));
    addRow(*w, 1, QStringLiteral("10002"), QStringLiteral("BID"), QStringLiteral("33"));  // 33 x 12.75 = 420.75
    const int cards = count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard"));
    messages->clear();
    EXPECT_FALSE(w->Save(0));
    EXPECT_TRUE(messages->texts().join(u'|').contains(QStringLiteral("exceeds the Total Credit Limit"))) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")), cards);
    w->ClearAll();

    const int year = conn().serverNow().date().year();
    struct Case {
        const char* when;
        int year;
        bool saves;
    } cases[] = {{"last year", year - 1, true}, {"this year", year, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        conn().execute(QStringLiteral("DELETE FROM tbInvStockCard WHERE RefNum = 'E-OLD'"));
        conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (SummaryCode, HospNum, IdNum, ItemID, TransDate, RefNum, Quantity, Amount, "
                                      "AcctNum, LocationID) VALUES ('PH', 'H0020', '500020B', '10001', ?, 'E-OLD', 1, 4000, 'E001', '20')"),
                       {QStringLiteral("%1-06-15 09:00:00").arg(c.year)});
        messages->answer(vbNo);
        box(*w, "txtIDNum")->setText(QStringLiteral("500020B"));
        w->cmdHospNum_Click();
        addRow(*w, 1, QStringLiteral("10002"), QStringLiteral("BID"), QStringLiteral("80"));  // 1,020.00
        messages->clear();
        EXPECT_EQ(w->Save(0), c.saves) << messages->texts().join(u'|').toStdString();
        w->ClearAll();
    }
}

// The right to charge by hand is the employee's at the keyboard when Save runs: the aide, without it,
// takes over the chief pharmacist's open window at the lock screen and is refused, and nothing is
// written; the chief unlocks again and the same lines post under her code.
TEST_F(EmployeeWindow, AnAideTakingOverTheOpenWindowAtTheLockScreenCannotPost) {
    auto w = employee();
    conn().execute(QStringLiteral("UPDATE tbPharmaUserSettings SET canManualPosting = 0 WHERE EmployeeID = '1002'"));
    addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("BID"), QStringLiteral("2"));
    rvtest::takeOverAtLockScreen("1002");
    ASSERT_EQ(mdlMain.gEmployeeCode, QStringLiteral("1002"));
    const int cards = count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard"));
    messages->clear();
    w->cmdSave_Click();
    EXPECT_EQ(messages->texts(), QStringList{UserRights::refusalText(UserRights::ManualPosting)});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")), cards);
    EXPECT_EQ(w->cell(1, frmEmployee::colCode), QStringLiteral("10001"));

    rvtest::takeOverAtLockScreen("1001");
    ASSERT_EQ(mdlMain.gEmployeeCode, QStringLiteral("1001"));
    messages->clear();
    w->cmdSave_Click();
    ASSERT_FALSE(w->lastSlip().isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ? AND UserID = '1001'"), {w->lastSlip()}), 1);
}

// Save and Print, the slip written as a PDF or not: what the pharmacist reads after it, and what the user
// log keeps. A slip that printed is confirmed and logged as printed; one whose PDF folder cannot be
// written is told once as saved under its number, logged so, and never said to be printed or "completed".
TEST_F(EmployeeWindow, SaveAndPrintSaysOnceWhatBecameOfTheSlip) {
    for (const bool folderWritable : {true, false}) {
        SCOPED_TRACE(folderWritable ? "the slip prints" : "the PDF folder cannot be written");
        auto w = employee();
        addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("BID"), QStringLiteral("2"));
        std::optional<rvtest::PdfFolderFault> fault;
        if (!folderWritable) {
            fault.emplace(PdfFolder(), rvtest::PdfFolderFault::ReadOnly);
            if (!fault->possible()) GTEST_SKIP() << fault->why.toStdString();
        }
        messages->clear();
        w->cmdPrintSave_Click();
        const QString slip = w->lastSlip();
        ASSERT_FALSE(slip.isEmpty()) << messages->texts().join(u'|').toStdString();
        const QString folder = QDir::toNativeSeparators(PdfFolder());
        const QString unprinted = QStringLiteral("Charge slip %1 was saved, but its PDF was not written: the folder %2 cannot be "
                                                 "written. To print it again, use Others > List of Medicines Posted > Out-Patient.")
                                      .arg(slip, folder);
        const QString pdf = QDir::toNativeSeparators(rvtest::pdfPath(QStringLiteral("EmployeeSlip_") + slip));
        EXPECT_EQ(messages->texts(), folderWritable ? (QStringList{QStringLiteral("No printer is installed. The document was saved as ") + pdf,
                                                                   QStringLiteral("Saving completed successfully.")})
                                                    : QStringList{unprinted});
        EXPECT_EQ(logLines(QStringLiteral("Saved Request under Patient : REYES, ANA C |  Reference# : ") + slip), 1);
        EXPECT_EQ(logLines(QStringLiteral("Saved and Print Request under Patient : REYES, ANA C  | Reference# : ") + slip), folderWritable ? 1 : 0);
        EXPECT_EQ(logLines(unprinted), folderWritable ? 0 : 1);
        w.reset();
        console.reset();
        clearWindows();
    }
}

// Print & Save whose slip cannot be read (the server refuses the workstation a table only the slip reads,
// or the table is missing), printed at once or first shown in the report window: the charge stays saved,
// one box says so with why the slip was not printed and where it is printed again, the user log keeps it,
// and nothing ends.
TEST_F(EmployeeWindow, ASlipWhoseDataCannotBeReadIsToldAsSavedAndNotPrinted) {
    const bool server = rvtest::onServer();
    for (const bool viewerFirst : {false, true}) {
        SCOPED_TRACE(viewerFirst ? "shown in the report window first" : "printed at once");
        auto w = employee();
        // The window shows the slip before any copy is printed (no copy first under switch 28).
        conn().execute(QStringLiteral("DELETE FROM tbPharmaSwitch WHERE IDKey IN ('16', '28')"));
        if (viewerFirst) conn().execute(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('16', 1)"));
        mdlMain.gPharmaSwitches->Load(conn());
        addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("BID"), QStringLiteral("2"));
        std::unique_ptr<rvtest::WorkstationLogin> login;
        std::shared_ptr<db::Connection> ws;
        if (server) {
            login = std::make_unique<rvtest::WorkstationLogin>(*hospital);
            ws = db::Connection::open(login->cs);
            mdlMain.gUser->setSession(ws, mdlMain.gEmployeeCode, mdlMain.gEmployeeName, QStringLiteral("Pharmacist"), true);
        }
        // Only the slip's extra query reads the in-patients' table.
        conn().execute(server ? QStringLiteral("REVOKE SELECT ON patient_data.tbpatient FROM rivanta_workstation")
                              : QStringLiteral("ALTER TABLE PATIENT_DATA.tbpatient RENAME TO tbGone"));
        messages->clear();
        const qsizetype windows = modals->shown().size();
        const bool ended = rvtest::endsProgram([&] { w->findChild<QPushButton*>(QStringLiteral("cmdPrintSave"))->click(); });
        EXPECT_FALSE(ended);
        const QString slip = w->lastSlip();
        ASSERT_FALSE(slip.isEmpty()) << messages->texts().join(u'|').toStdString();
        const QString why = server ? QStringLiteral("the hospital's server does not let this workstation read PATIENT_DATA..tbpatient "
                                                    "(the hospital's administrator runs rivanta-createdb once, which gives the "
                                                    "workstations their rights)")
                                   : QStringLiteral("the hospital's database could not give the data of OPDChargeSlip_Emp.rpt (its "
                                                    "own words are in the program's log)");
        const QString unprinted = QStringLiteral("Charge slip %1 was saved, but it was not printed: %2. To print it again, use "
                                                 "Others > List of Medicines Posted > Out-Patient.")
                                      .arg(slip, why);
        EXPECT_EQ(messages->texts(), QStringList{unprinted});
        EXPECT_EQ(modals->shown().size(), windows) << modals->shown().join(u',').toStdString();
        EXPECT_EQ(cardsOf(slip, "10001"), 1);
        EXPECT_EQ(logLines(unprinted), 1);
        EXPECT_TRUE(w->BlankRow(1));
        w.reset();
        if (ws) ws->close();
        login.reset();
        console.reset();
        clearWindows();
        frmView::ResetInstance();
    }
}

// The database folder cannot be written (a folder made read-only, a disk mounted read-only): the save is
// refused in one box that names the folder in plain words, nothing is written and the lines stay; once
// the folder can be written again the same lines post.
TEST_F(EmployeeWindow, ASaveOnADatabaseFolderThatCannotBeWrittenIsToldOnceInPlainWords) {
    SKIP_ON_SERVER();
    auto w = employee();
    addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("BID"), QStringLiteral("2"));
    const int cards = count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard"));
    {
        rvtest::ReadOnlyPath readOnly(hospital->folder());
        if (!readOnly.possible()) GTEST_SKIP() << readOnly.why.toStdString();
        messages->clear();
        w->cmdPrintSave_Click();
    }
    EXPECT_EQ(endRequests, 0);
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("The charge slip of REYES, ANA C could not be saved. The database folder \"%1\" cannot be "
                                         "written, so nothing was written. Make the folder writable, then try again. The lines "
                                         "are kept, so you can save again.")
                              .arg(QDir::toNativeSeparators(hospital->folder()))});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")), cards);
    EXPECT_EQ(w->cell(1, frmEmployee::colCode), QStringLiteral("10001"));

    messages->clear();
    w->cmdSave_Click();
    ASSERT_FALSE(w->lastSlip().isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(cardsOf(w->lastSlip(), "10001"), 1);
}

// Two workstations both show the same next slip; the second to save posts under the next free number and
// shows that number while it says the save is done. A refused approver fails the save and says so.
TEST_F(EmployeeWindow, TheSavedNumberShowsWithTheMessageAndARefusedApproverFailsTheSave) {
    // What each box said and the slip number the window showed meanwhile (they outlive the windows).
    QStringList seen;
    QPointer<QLabel> slipLabel;
    auto first = employee();
    auto second = std::make_unique<frmEmployee>();
    second->Form_Load();
    second->show();
    messages->answer(vbNo);
    box(*second, "txtIDNum")->setText(QStringLiteral("500020B"));
    second->cmdHospNum_Click();
    const QGroupBox* priceBasis = first->findChild<QGroupBox*>(QStringLiteral("Frame5"));
    ASSERT_NE(priceBasis, nullptr);
    EXPECT_FALSE(priceBasis->isVisible());  // BEXTAL's alone
    const QString shown = label(*first, "lblAccount_2").trimmed();
    ASSERT_EQ(label(*second, "lblAccount_2").trimmed(), shown);
    addRow(*first, 1, QStringLiteral("10001"), QStringLiteral("BID"), QStringLiteral("2"));
    addRow(*second, 1, QStringLiteral("10002"), QStringLiteral("BID"), QStringLiteral("1"));
    first->cmdSave_Click();
    ASSERT_EQ(first->lastSlip(), shown);

    slipLabel = second->findChild<QLabel*>(QStringLiteral("lblAccount_2"));
    setMsgBoxHandler([&seen, &slipLabel](const MsgBoxCall& call) {
        seen << call.text + u'@' + (slipLabel ? slipLabel->text().trimmed() : QString());
        return int(vbOK);
    });
    second->cmdSave_Click();
    const QString posted = second->lastSlip();
    ASSERT_FALSE(posted.isEmpty());
    EXPECT_NE(posted, shown);
    EXPECT_EQ(seen, QStringList{QStringLiteral("Saving completed successfully.@") + posted});

    // With approval on, a refused supervisor password: "Invalid Password.", then the failure; nothing written.
    mdlMain.gHasValidation = true;
    box(*second, "txtIDNum")->setText(QStringLiteral("500020B"));
    second->cmdHospNum_Click();
    addRow(*second, 1, QStringLiteral("10002"), QStringLiteral("BID"), QStringLiteral("1"));
    seen.clear();
    modals->next([](QDialog&) { return int(QDialog::Rejected); });
    const int cards = count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard"));
    second->cmdSave_Click();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Invalid Password.@") + label(*second, "lblAccount_2").trimmed(),
                                 QStringLiteral("Saving failed. Please try again@") + label(*second, "lblAccount_2").trimmed()}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")), cards);
}

// Client BEXTAL's price basis. At unit cost (selected when the window opens) a line charges the item's
// average cost times the quantity, and its margin over the selling price is its discount: 10001 4 x 3.50
// at a cost of 1.20 charges 4.80 with a margin of 9.20; 10002 2 x 12.75 at 5.40 charges 10.80 (14.70).
// At the out-patient selling price the lines charge 14.00 and 25.50 and type A comes back. The stock
// card carries the selling amounts and billing the 23.90 of margins.
TEST_F(EmployeeWindow, BextalPricesByUnitCostOrSellingPrice) {
    start(QStringLiteral("BEXTAL"));
    auto w = std::make_unique<frmEmployee>();
    w->Form_Load();
    w->show();
    auto* frame = w->findChild<QGroupBox*>(QStringLiteral("Frame5"));
    auto* unitCost = w->findChild<QRadioButton*>(QStringLiteral("optUnitCost"));
    auto* selling = w->findChild<QRadioButton*>(QStringLiteral("optIN"));
    auto* typeA = w->findChild<QCheckBox*>(QStringLiteral("chkTypeA"));
    ASSERT_TRUE(frame && unitCost && selling && typeA);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->title(), QStringLiteral("Price Basis"));
    EXPECT_TRUE(unitCost->isChecked());
    EXPECT_FALSE(typeA->isVisible());
    messages->answer(vbNo);
    box(*w, "txtIDNum")->setText(QStringLiteral("500020B"));
    w->cmdHospNum_Click();
    addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("BID"), QStringLiteral("4"));
    addRow(*w, 2, QStringLiteral("10002"), QStringLiteral("BID"), QStringLiteral("2"));
    auto shows = [&](const QStringList& amounts, const QStringList& margins, const char* gross, const char* discount, const char* net) {
        EXPECT_EQ((QStringList{w->cell(1, frmEmployee::Amount), w->cell(2, frmEmployee::Amount)}), amounts);
        EXPECT_EQ((QStringList{w->cell(1, frmEmployee::MarkupIn), w->cell(2, frmEmployee::MarkupIn)}), margins);
        EXPECT_EQ(label(*w, "lblGross").trimmed(), QString::fromLatin1(gross));
        EXPECT_EQ(label(*w, "lblDiscount").trimmed(), QString::fromLatin1(discount));
        EXPECT_EQ(label(*w, "lblNet").trimmed(), QString::fromLatin1(net));
    };
    {
        SCOPED_TRACE("unit cost from the first line");
        shows({"4.80", "10.80"}, {"9.2", "14.7"}, "39.50", "23.90", "15.60");
    }
    {
        // The employee pays the cost there: a typed rate would show and not price.
        SCOPED_TRACE("a rate typed at unit cost");
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QLineEdit* discount = box(*w, "txtDiscount");
        QTest::mouseClick(discount, Qt::LeftButton);
        QTest::keyClick(discount, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(discount, QStringLiteral("10"));
        messages->clear();
        QTest::keyClick(discount, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(messages->texts(),
                  QStringList{QStringLiteral("The Unit Cost price basis takes no discount. Choose Out-Patient Selling Price to type a rate.")});
        EXPECT_EQ(discount->text(), QStringLiteral("0"));
        shows({"4.80", "10.80"}, {"9.2", "14.7"}, "39.50", "23.90", "15.60");
    }
    selling->click();
    {
        SCOPED_TRACE("out-patient selling price");
        shows({"14.00", "25.50"}, {"0", "0"}, "39.50", "00.00", "39.50");
        EXPECT_TRUE(typeA->isVisible());
    }
    unitCost->click();
    {
        SCOPED_TRACE("unit cost again");
        shows({"4.80", "10.80"}, {"9.2", "14.7"}, "39.50", "23.90", "15.60");
        EXPECT_FALSE(typeA->isVisible());
    }
    ASSERT_TRUE(w->Save(0)) << messages->texts().join(u'|').toStdString();
    const QString slip = w->lastSlip();
    EXPECT_EQ(Currency::fromVariant(conn().scalar(QStringLiteral("SELECT SUM(Amount) FROM tbInvStockCard WHERE RefNum = ?"), {slip})),
              money(39.50));
    EXPECT_EQ(Currency::fromVariant(conn().scalar(QStringLiteral("SELECT Amount FROM BILLING..tbBillingDiscount WHERE RefNum = ?"), {slip})),
              money(23.90));

}

// A discount above 100 never reaches a line, whatever takes the focus from the box (a click on the grid, a
// click on a check box): a word says why and the focus goes back to the box. A line typed meanwhile is
// refused the same way; once the box takes a rate, the line is priced at it and the window saves.
TEST_F(EmployeeWindow, ADiscountAbove100NeverReachesALine) {
    auto w = employee();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QLineEdit* discount = box(*w, "txtDiscount");
    FlexGrid* g = w->grid();
    auto* typeA = w->findChild<QCheckBox*>(QStringLiteral("chkTypeA"));
    const QRect code = g->visualRect(g->matrix()->index(0, frmEmployee::colCode));
    const std::vector<std::pair<const char*, std::function<void()>>> takers = {
        {"a click on the first line's Code", [&] { QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, code.center()); }},
        {"a click on a check box", [&] { QTest::mouseClick(typeA, Qt::LeftButton, {}, QPoint(4, typeA->height() / 2)); }},
    };
    for (const auto& [what, take] : takers) {
        SCOPED_TRACE(what);
        messages->clear();
        discount->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(discount->hasFocus());
        discount->setText(QStringLiteral("150"));
        take();
        QApplication::processEvents();
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Sorry, discount must not exceed 100%.")});
        EXPECT_TRUE(discount->hasFocus());
    }
    if (typeA->isChecked()) {
        typeA->setChecked(false);
        w->chkTypeA_Click();
    }
    // A line typed while the box holds the refused rate waits: the box is read first, and refuses it.
    QApplication::processEvents();
    discount->setText(QStringLiteral("150"));
    messages->clear();
    EXPECT_FALSE(type(*w, 1, frmEmployee::colCode, QStringLiteral("10001")));
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Sorry, discount must not exceed 100%.")});
    EXPECT_TRUE(w->BlankRow(1));
    QApplication::processEvents();
    EXPECT_TRUE(discount->hasFocus());
    // Mended, the box prices the line (3.50 less 10 %, the rate taken once, in its price) and the window saves it.
    discount->setText(QStringLiteral("10"));
    messages->clear();
    addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("Q6H"), QStringLiteral("2"));
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(w->cell(1, frmEmployee::Amount), QStringLiteral("6.30"));
    EXPECT_EQ(label(*w, "lblDiscount").trimmed(), QStringLiteral("00.00"));
    ASSERT_TRUE(w->Save(0)) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ? AND Amount < 0"), {w->lastSlip()}), 0);
}

// The Discount box and the pricing never differ, whatever ends the typing. Through the window with real
// clicks and keys: a rate refused at a click on the grid, then the next rate typed and the grid clicked,
// prices the line entered after it (10001 is senior-discountable: its 3.50 takes the rate in its price, and
// the totals take nothing more off) and follows each rate taken later; a save started by a button's key while
// the box holds the focus (the focus does not move) posts the rate the box shows, or refuses it in words and
// posts nothing.
TEST_F(EmployeeWindow, TheRateTheDiscountBoxShowsIsTheRateThatPrices) {
    auto w = employee();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QLineEdit* discount = box(*w, "txtDiscount");
    FlexGrid* g = w->grid();
    const QString over = QStringLiteral("Sorry, discount must not exceed 100%.");
    auto clickCode = [&] {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->matrix()->index(0, frmEmployee::colCode)).center());
        QApplication::processEvents();
    };
    // On a display without a window manager the window is not active again when the message box has closed:
    // the click moves the focus with no focus-out for the box, and activates the window after it.
    QWidget elsewhere;
    auto clickCodeAfterTheBox = [&] {
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->matrix()->index(0, frmEmployee::colCode)).center());
        elsewhere.hide();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QApplication::processEvents();
    };
    auto typeRate = [&](const char* rate) {
        if (!discount->hasFocus()) QTest::mouseClick(discount, Qt::LeftButton);
        QTest::keyClick(discount, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(discount, QString::fromLatin1(rate));
    };
    // Typed into the cell editor that the click opened: the code, the dosage and the quantity, each with Enter.
    auto typeCells = [&](const QStringList& cells) {
        for (const QString& text : cells) {
            QWidget* editor = QApplication::focusWidget();
            ASSERT_TRUE(editor && editor->objectName() == QStringLiteral("txtEntry")) << (editor ? editor->objectName().toStdString() : "none");
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
        }
    };
    auto shown = [&] {
        return QStringList{discount->text(), w->cell(1, frmEmployee::Amount), label(*w, "lblGross").trimmed(),
                           label(*w, "lblDiscount").trimmed(), label(*w, "lblNet").trimmed()}
            .join(u' ');
    };
    const int cards = count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard"));
    messages->clear();

    typeRate("150");
    clickCode();
    EXPECT_EQ(messages->texts(), QStringList{over});
    EXPECT_TRUE(discount->hasFocus());
    messages->clear();
    typeRate("10");
    clickCodeAfterTheBox();
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
    typeCells({QStringLiteral("10001"), QStringLiteral("Q6H"), QStringLiteral("2")});
    EXPECT_EQ(shown(), QStringLiteral("10 6.30 06.30 00.00 06.30"));

    typeRate("150");
    clickCode();
    EXPECT_EQ(messages->texts(), QStringList{over});
    EXPECT_EQ(shown(), QStringLiteral("150 6.30 06.30 00.00 06.30"));  // a refused rate never prices
    messages->clear();
    typeRate("20");
    clickCodeAfterTheBox();
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(shown(), QStringLiteral("20 5.60 05.60 00.00 05.60"));

    // "Save and &Print" by its key, the focus left in the box.
    typeRate("150");
    messages->clear();
    QTest::keyClick(discount, Qt::Key_P, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(messages->texts(), QStringList{over});
    EXPECT_TRUE(discount->hasFocus());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")), cards);
    typeRate("30");
    messages->clear();
    QTest::keyClick(discount, Qt::Key_P, Qt::AltModifier);
    ASSERT_FALSE(w->lastSlip().isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_TRUE(messages->texts().contains(QStringLiteral("Saving completed successfully."))) << messages->texts().join(u'|').toStdString();
    // 3.50 less 30 %, twice; nothing more is billed off.
    EXPECT_EQ(Currency::fromVariant(conn().scalar(QStringLiteral("SELECT Amount FROM tbInvStockCard WHERE RefNum = ?"), {w->lastSlip()})),
              money(4.90));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbBillingDiscount WHERE RefNum = ?"), {w->lastSlip()}), 0);
}

namespace {

struct RateCase {
    const char* name;
    bool paracetamolPlain;  // 10001 made an item without the senior discount (list 3.50, like the demo's)
    const char* rateFirst;  // typed before the lines; empty: none
    std::vector<std::pair<const char*, const char*>> lines;  // item, quantity
    const char* typeA;      // the type A entry applied after the lines; empty: none
    const char* rateAfter;  // typed after the lines (and type A); empty: none
    const char* refusal;    // the one word the window says; empty: none
    const char* box;        // what the Discount box shows at the end
    const char* firstAmount;
    const char* gross;
    const char* discount;
    const char* net;        // the list less the rate, once
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class EmployeeRate : public EmployeeWindow, public ::testing::WithParamInterface<RateCase> {};

const RateCase kRateCases[] = {
    {"SeniorLineAt10", false, "10", {{"10001", "2"}}, "", "", "", "10", "6.30", "06.30", "00.00", "06.30"},
    {"SeniorLineAt30", false, "30", {{"10001", "2"}}, "", "", "", "30", "4.90", "04.90", "00.00", "04.90"},
    {"PlainLineAt10", true, "10", {{"10001", "2"}}, "", "", "", "10", "7.00", "07.00", "00.70", "06.30"},
    {"PlainLineAt30", true, "30", {{"10001", "2"}}, "", "", "", "30", "7.00", "07.00", "02.10", "04.90"},
    // At its MDRP price a senior-discountable item takes the rate in the window's discount.
    {"SeniorMdrpLineAt10", false, "10", {{"10006", "2"}}, "", "", "", "10", "4.20", "04.20", "00.42", "03.78"},
    // 3.50 x 2 and 55.00 less 20 %: the senior line follows the new rate in its price.
    {"SeniorAndPlainAt10Then20", false, "10", {{"10001", "2"}, {"10004", "1"}}, "", "20", "", "20", "5.60", "60.60", "11.00", "49.60"},
    // Type A applied: the senior line takes its rate in its price, the other line as a line discount.
    {"TypeA10OverASeniorAndAPlainLine", false, "", {{"10001", "2"}, {"10004", "1"}}, "10% | ED | EMPLOYEE DISCOUNT", "", "", "10",
     "6.30", "61.30", "05.50", "55.80"},
    // A rate typed over type A is refused in words, and the box goes back to the rate applied.
    {"TypeA10Then30Typed", false, "", {{"10004", "1"}}, "10% | ED | EMPLOYEE DISCOUNT", "30",
     "Discount Type A is applied at 10%. Untick Discount Type A to type another rate.", "10", "49.50", "55.00", "05.50", "49.50"},
    // The refused rate prices no line either: the senior line keeps type A's 10 % in its price (at 30 % the
    // card would hold 59.90).
    {"TypeA10Then30TypedOverASeniorAndAPlainLine", false, "", {{"10001", "2"}, {"10004", "1"}}, "10% | ED | EMPLOYEE DISCOUNT", "30",
     "Discount Type A is applied at 10%. Untick Discount Type A to type another rate.", "10", "6.30", "61.30", "05.50", "55.80"},
    // Type A leaves a slip of MDRP lines at their price, and the window's discount takes nothing off them either.
    {"TypeA10OverAnMdrpLineOnly", false, "", {{"10006", "2"}}, "10% | ED | EMPLOYEE DISCOUNT", "", "", "10", "4.20", "04.20", "00.00",
     "04.20"},
};

}  // namespace

// Every line is taken off its list price at the rate the Discount box shows, once: a senior-discountable
// line in its price, any other line in the window's discount; the labels foot, the stock card holds the
// gross and billing the discount. The rate is typed with keys, as at the counter.
TEST_P(EmployeeRate, EveryLineTakesTheRateTheBoxShowsOnce) {
    const RateCase& c = GetParam();
    auto w = employee();
    if (c.paracetamolPlain) conn().execute(QStringLiteral("UPDATE tbInvMaster SET isSeniorDiscounted = 0 WHERE ItemID = '10001'"));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QLineEdit* discount = box(*w, "txtDiscount");
    auto typeRate = [&](const char* rate) {
        QTest::mouseClick(discount, Qt::LeftButton);
        QTest::keyClick(discount, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(discount, QString::fromLatin1(rate));
        QTest::keyClick(discount, Qt::Key_Tab);
        QApplication::processEvents();
    };
    messages->clear();
    if (*c.rateFirst) typeRate(c.rateFirst);
    int row = 1;
    for (const auto& [item, qty] : c.lines) addRow(*w, row++, QString::fromLatin1(item), QStringLiteral("Q6H"), QString::fromLatin1(qty));
    if (*c.typeA) {
        auto* typeA = w->findChild<QCheckBox*>(QStringLiteral("chkTypeA"));
        auto* list = w->findChild<QComboBox*>(QStringLiteral("cmbA"));
        typeA->click();
        list->setCurrentIndex(list->findText(QString::fromLatin1(c.typeA)));
        ASSERT_GT(list->currentIndex(), 0);
        button(*w, "cmdApplyA")->click();
    }
    if (*c.rateAfter) typeRate(c.rateAfter);
    QApplication::processEvents();
    EXPECT_EQ(messages->texts(), *c.refusal ? QStringList{QString::fromLatin1(c.refusal)} : QStringList());
    EXPECT_EQ(discount->text(), QString::fromLatin1(c.box));
    EXPECT_EQ(w->cell(1, frmEmployee::Amount), QString::fromLatin1(c.firstAmount));
    const QStringList labels{label(*w, "lblGross").trimmed(), label(*w, "lblDiscount").trimmed(), label(*w, "lblNet").trimmed()};
    EXPECT_EQ(labels, (QStringList{QString::fromLatin1(c.gross), QString::fromLatin1(c.discount), QString::fromLatin1(c.net)}));
    const Currency gross = Currency::fromString(QString::fromLatin1(c.gross)), disc = Currency::fromString(QString::fromLatin1(c.discount)),
                   net = Currency::fromString(QString::fromLatin1(c.net));
    EXPECT_EQ((gross - disc).toString(), net.toString()) << "the labels foot";
    messages->clear();
    ASSERT_TRUE(w->Save(0)) << messages->texts().join(u'|').toStdString();
    const QString slip = w->lastSlip();
    EXPECT_EQ(Currency::fromVariant(conn().scalar(QStringLiteral("SELECT SUM(Amount) FROM tbInvStockCard WHERE RefNum = ?"), {slip})).toString(),
              gross.toString());
    EXPECT_EQ(Currency::fromVariant(conn().scalar(
                  QStringLiteral("SELECT COALESCE(SUM(Amount), 0) FROM BILLING..tbBillingDiscount WHERE RefNum = ?"), {slip}))
                  .toString(),
              disc.toString());
}

INSTANTIATE_TEST_SUITE_P(Rates, EmployeeRate, ::testing::ValuesIn(kRateCases),
                         [](const ::testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

namespace {

// A road that sets the Discount box back to 0 while a senior-discountable line carries the rate in its price.
struct RateDropCase {
    const char* name;
    const char* client;
    const char* basis;      // the price basis chosen before the rate; empty: none
    const char* rateTyped;  // typed before the lines; empty: none
    std::vector<std::pair<const char*, const char*>> lines;  // item, quantity
    const char* typeA;      // the type A entry applied after the lines; empty: none
    const char* atRate;     // the first line's amount at the rate, before the road
    const char* road;       // the button clicked
    const char* firstAmount;
    const char* gross;
    const char* discount;
    const char* net;
};

void PrintTo(const RateDropCase& c, std::ostream* os) { *os << c.name; }

class EmployeeRateDrop : public EmployeeWindow, public ::testing::WithParamInterface<RateDropCase> {};

const RateDropCase kRateDropCases[] = {
    // 10001 back at 3.50 x 2, 10004 back at 55.00: nothing is billed off.
    {"UntickingTypeA", "SIRH", "", "", {{"10001", "2"}, {"10004", "1"}}, "10% | ED | EMPLOYEE DISCOUNT", "6.30", "chkTypeA", "7.00",
     "62.00", "00.00", "62.00"},
    // At unit cost the employee pays 4 x 1.20; the margin is taken from the list, 4 x 3.50, not from 4 x 3.15.
    {"BextalUnitCostAfterARateAtTheSellingPrice", "BEXTAL", "optIN", "10", {{"10001", "4"}}, "", "12.60", "optUnitCost", "4.80",
     "14.00", "09.20", "04.80"},
};

}  // namespace

// The senior line leaves the rate with the box: once the box shows 0 it is back at its list price, the
// labels and the posted rows with it.
TEST_P(EmployeeRateDrop, TheSeniorLineGoesBackToItsListWhenTheBoxGoesTo0) {
    const RateDropCase& c = GetParam();
    auto w = employee(c.client);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QLineEdit* discount = box(*w, "txtDiscount");
    messages->clear();
    if (*c.basis) w->findChild<QRadioButton*>(QString::fromLatin1(c.basis))->click();
    if (*c.rateTyped) {
        QTest::mouseClick(discount, Qt::LeftButton);
        QTest::keyClick(discount, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(discount, QString::fromLatin1(c.rateTyped));
        QTest::keyClick(discount, Qt::Key_Tab);
        QApplication::processEvents();
    }
    int row = 1;
    for (const auto& [item, qty] : c.lines) addRow(*w, row++, QString::fromLatin1(item), QStringLiteral("Q6H"), QString::fromLatin1(qty));
    if (*c.typeA) {
        auto* list = w->findChild<QComboBox*>(QStringLiteral("cmbA"));
        w->findChild<QCheckBox*>(QStringLiteral("chkTypeA"))->click();
        list->setCurrentIndex(list->findText(QString::fromLatin1(c.typeA)));
        ASSERT_GT(list->currentIndex(), 0);
        button(*w, "cmdApplyA")->click();
    }
    ASSERT_EQ(w->cell(1, frmEmployee::Amount), QString::fromLatin1(c.atRate));

    w->findChild<QAbstractButton*>(QString::fromLatin1(c.road))->click();
    QApplication::processEvents();
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(discount->text(), QStringLiteral("0"));
    EXPECT_EQ(w->cell(1, frmEmployee::Amount), QString::fromLatin1(c.firstAmount));
    const QStringList labels{label(*w, "lblGross").trimmed(), label(*w, "lblDiscount").trimmed(), label(*w, "lblNet").trimmed()};
    EXPECT_EQ(labels, (QStringList{QString::fromLatin1(c.gross), QString::fromLatin1(c.discount), QString::fromLatin1(c.net)}));
    ASSERT_TRUE(w->Save(0)) << messages->texts().join(u'|').toStdString();
    const QString slip = w->lastSlip();
    EXPECT_EQ(Currency::fromVariant(conn().scalar(QStringLiteral("SELECT SUM(Amount) FROM tbInvStockCard WHERE RefNum = ?"), {slip})).toString(),
              Currency::fromString(QString::fromLatin1(c.gross)).toString());
    EXPECT_EQ(Currency::fromVariant(conn().scalar(
                  QStringLiteral("SELECT COALESCE(SUM(Amount), 0) FROM BILLING..tbBillingDiscount WHERE RefNum = ?"), {slip}))
                  .toString(),
              Currency::fromString(QString::fromLatin1(c.discount)).toString());
}

INSTANTIATE_TEST_SUITE_P(Rates, EmployeeRateDrop, ::testing::ValuesIn(kRateDropCases),
                         [](const ::testing::TestParamInfo<RateDropCase>& info) { return std::string(info.param.name); });
