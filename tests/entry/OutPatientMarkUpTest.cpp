// The company-medicine window: list cost plus the typed mark-up, the discounts over every line, saving
// with the company-medicine records and printing the slip, and closing.
#include "OutPatientFixture.h"
#include "entry/frmEntryOPMarkUp.h"
#include "session/frmDeletePassword.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

using namespace rv;

namespace {

using MarkUpTest = OutPatientFixture;

QLineEdit* markUp(frmEntryOPMarkUp& w) { return w.findChild<QLineEdit*>(QStringLiteral("txtMarkUp")); }

// A line of an item with this amount and no discount yet ("" leaves the line empty).
void setGross(frmEntryOPMarkUp& w, int row, const QString& amount) {
    ChargeLine& l = w.entry().line(row);
    l = ChargeLine();
    if (!amount.isEmpty()) {
        l.itemId = QStringLiteral("1000%1").arg(row);
        l.amount = l.gross = Currency::fromDouble(vb::Val(amount));
        l.amountText = amount;
    }
    w.entry().redraw(row);
}

}  // namespace

// The price of a line: list cost plus the typed mark-up, unrounded; an account that takes out-patient
// prices gets the out-patient selling price; no mark-up, or one that is not a number, enters nothing.
TEST_F(MarkUpTest, LinePriceIsListCostPlusTheMarkUp) {
    struct Case {
        const char* name;
        const char* visit;
        const char* listCost;
        const char* markUp;
        const char* qty;
        const char* unit;      // "" when the entry is refused
        const char* amount;
        const char* message;
    };
    const Case cases[] = {
        {"mark-up 10 on 100", "500003B", "100", "10", "3", "110", "330.00", nullptr},
        {"mark-up 12.5 on 7.99", "500003B", "7.99", "12.5", "2", "8.98875", "17.98", nullptr},
        {"no list cost", "500003B", "NULL", "10", "2", "0", "0.00", nullptr},
        {"out-price account", "500004B", "100", "10", "2", "11.5", "23.00", nullptr},
        {"no mark-up", "500003B", "100", "", "2", "", "", "Please enter the mark-up percentage."},
        {"mark-up not a number", "500003B", "100", "1O", "2", "", "", "The mark-up percentage must be a number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(QStringLiteral("SIRH"),
              QStringLiteral("UPDATE tbInvMaster SET ListCost = %1 WHERE ItemID = '10002';").arg(QString::fromLatin1(c.listCost)));
        auto w = markUpWindow();
        lookUp(*w, QString::fromLatin1(c.visit));
        markUp(*w)->setText(QString::fromLatin1(c.markUp));
        messages->clear();
        const bool entered = type(*w, 1, frmEntryOPMarkUp::colCode, QStringLiteral("10002"));
        EXPECT_EQ(entered, *c.unit != 0);
        EXPECT_EQ(w->cell(1, frmEntryOPMarkUp::colUnit), QString::fromLatin1(c.unit));
        if (c.message) {
            EXPECT_TRUE(messages->shown(QString::fromLatin1(c.message))) << messages->texts().join(u'|').toStdString();
        } else {
            EXPECT_EQ(w->cell(1, frmEntryOPMarkUp::colEntryPrice), QString::fromLatin1(c.unit));
            EXPECT_EQ(w->cell(1, frmEntryOPMarkUp::colMarkUp), QString::fromLatin1(c.markUp));
            ASSERT_TRUE(type(*w, 1, frmEntryOPMarkUp::colDosage, QStringLiteral("OD")));
            EXPECT_EQ(w->cell(1, frmEntryOPMarkUp::colQty), QStringLiteral("1")) << "the dosage's frequency";
            ASSERT_TRUE(type(*w, 1, frmEntryOPMarkUp::colQty, QString::fromLatin1(c.qty)));
            EXPECT_EQ(w->cell(1, frmEntryOPMarkUp::colAmount), QString::fromLatin1(c.amount));
            EXPECT_EQ(w->cell(1, frmEntryOPMarkUp::colGross), QString::fromLatin1(c.amount));
        }
        w.reset();
        TearDown();
        SetUp();
    }
}

// The discounts over every line: type A divides by its rate unless the rate is 20; type B takes its two
// rates in succession, the second as a whole number. Net and discount always add up to the gross.
TEST_F(MarkUpTest, DiscountsOverEveryLine) {
    start(QStringLiteral("SIRH"), QStringLiteral("INSERT INTO tbPharmaDiscounts (Discount, TypeA, TypeB) VALUES (25, 1, 0), (2.5, 0, 1);"));
    auto w = markUpWindow();
    auto* typeA = w->findChild<QCheckBox*>(QStringLiteral("chkTypeA"));
    auto* typeB = w->findChild<QCheckBox*>(QStringLiteral("chkTypeB"));
    auto* cmbA = w->findChild<QComboBox*>(QStringLiteral("cmbA"));
    auto* cmbB1 = w->findChild<QComboBox*>(QStringLiteral("cmbB1"));
    auto* cmbB2 = w->findChild<QComboBox*>(QStringLiteral("cmbB2"));
    EXPECT_EQ(cmbA->itemText(0), QStringLiteral("1.12%")) << "lowest rate first, selected";
    EXPECT_EQ(cmbB1->count(), cmbB2->count());
    struct Case {
        bool typeA;
        const char* rate1;
        const char* rate2;
        const char* gross;
        const char* discount;
        const char* net;
    };
    const Case cases[] = {
        {true, "20%", "", "250.00", "50.00", "200.00"},
        {true, "1.12%", "", "112.00", "12.00", "100.00"},
        {true, "25%", "", "100.00", "96.00", "4.00"},
        {false, "10%", "5%", "200.00", "29.00", "171.00"},
        {false, "10%", "2.5%", "100.00", "11.80", "88.20"},  // the second rate is taken as 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rate1) + " " + c.rate2 + " on " + c.gross);
        setGross(*w, 1, QString::fromLatin1(c.gross));
        setGross(*w, 2, QString());  // a line without a gross takes nothing
        QCheckBox* box = c.typeA ? typeA : typeB;
        if (!box->isChecked()) box->click();
        if (c.typeA) {
            cmbA->setCurrentText(QString::fromLatin1(c.rate1));
        } else {
            cmbB1->setCurrentText(QString::fromLatin1(c.rate1));
            cmbB2->setCurrentText(QString::fromLatin1(c.rate2));
        }
        w->findChild<QPushButton*>(c.typeA ? QStringLiteral("cmdApplyA") : QStringLiteral("cmdApplyB"))->click();
        w->ComputeAllDiscounts();  // applying twice gives the same
        EXPECT_EQ(w->cell(1, frmEntryOPMarkUp::colDiscount), QString::fromLatin1(c.discount));
        EXPECT_EQ(w->cell(1, frmEntryOPMarkUp::colAmount), QString::fromLatin1(c.net));
        EXPECT_EQ(w->cell(1, frmEntryOPMarkUp::colGSIS), QStringLiteral("*"));
        EXPECT_TRUE(w->cell(2, frmEntryOPMarkUp::colGSIS).isEmpty());
        EXPECT_EQ(label(*w, "lblDiscount"), QString::fromLatin1(c.discount));
    }
    // Unticking the type takes every discount off again.
    typeB->click();
    EXPECT_EQ(w->cell(1, frmEntryOPMarkUp::colAmount), QStringLiteral("100.00"));
    EXPECT_TRUE(w->cell(1, frmEntryOPMarkUp::colDiscount).isEmpty());
    EXPECT_TRUE(w->cell(1, frmEntryOPMarkUp::colGSIS).isEmpty());
    EXPECT_EQ(label(*w, "lblDiscount"), QStringLiteral("0.00"));
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("cmdApplyB"))->isEnabled());
}

// A visit closed for charges: open for late charges it takes them once a supervisor approves (and the
// approver is stamped on the posted rows); otherwise it is refused and the header stays empty. A visit
// charged to the patient's own account always takes them.
TEST_F(MarkUpTest, ClosedVisitTakesLateChargesOnlyWithTheSupervisor) {
    struct Case {
        const char* name;
        const char* set;       // more of the closed visit
        const char* approver;  // the supervisor's answer; nullptr: no question expected
        const char* message;   // the refusal; nullptr: the visit is shown
    };
    const Case cases[] = {
        {"not open for late charges", "", nullptr,
         "The Patient's account is not open for Late Charges. Kindly coordinate with the PARS Section!"},
        {"late charges approved", ", LateCharges = 1", "9001", nullptr},
        {"late charges refused", ", LateCharges = 1", "",
         "Patient bill is closed.  You are not allowed to enter charges."},
        {"on the patient's own account", ", AccountNum = 'H0005'", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(QStringLiteral("SIRH"), QStringLiteral("UPDATE PATIENT_DATA.tbOutPatient SET RecordStatus = 'X', AdmDate = '2026-01-05 08:00:00'%1 "
                                                     "WHERE IDNum = '500003B';")
                                          .arg(QString::fromLatin1(c.set)));
        auto w = markUpWindow();
        if (c.approver) {
            const QString approver = QString::fromLatin1(c.approver);
            modals->next([approver](QDialog& d) {
                auto& p = dynamic_cast<frmDeletePassword&>(d);
                p.setOKCharge(!approver.isEmpty());
                p.setVerifyID(approver);
                return int(QDialog::Accepted);
            });
        }
        messages->clear();
        lookUp(*w, QStringLiteral("500003B"));
        if (c.message) {
            EXPECT_TRUE(messages->shown(QString::fromLatin1(c.message))) << messages->texts().join(u'|').toStdString();
            EXPECT_TRUE(box(*w, "txtHospNum")->text().isEmpty());
            EXPECT_TRUE(w->patInfo(0).isEmpty());
            EXPECT_FALSE(w->grid()->isEnabled());
        } else {
            EXPECT_TRUE(messages->boxes().empty()) << messages->texts().join(u'|').toStdString();
            EXPECT_EQ(w->patInfo(0), QStringLiteral("AQUINO, TERESA G"));
            markUp(*w)->setText(QStringLiteral("10"));
            addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("OD"), QStringLiteral("2"));
            w->cmdSave_Click();
            ASSERT_FALSE(w->lastSlip().isEmpty());
            EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COALESCE(VerifyID, '') FROM tbInvStockCard WHERE RefNum = ?"), {w->lastSlip()})
                          .toString(),
                      QString::fromLatin1(c.approver ? c.approver : ""));
        }
        w.reset();
        TearDown();
        SetUp();
    }
}

// A quantity may carry a fraction here (the out-patient window refuses it), and a new quantity takes the
// line's discount off: the line's amount and the posted row never keep a discount of the old amount.
TEST_F(MarkUpTest, NewQuantityDropsTheDiscountAndMayCarryAFraction) {
    start(QStringLiteral("SIRH"), QStringLiteral("INSERT INTO tbPharmaDiscounts (Discount, TypeA, TypeB) VALUES (20, 1, 0);"));
    auto plain = window();
    lookUp(*plain, QStringLiteral("500003B"));
    ASSERT_TRUE(type(*plain, 1, frmEntryOP::colCode, QStringLiteral("10001")));
    messages->clear();
    EXPECT_FALSE(type(*plain, 1, frmEntryOP::colQty, QStringLiteral("2.5")));
    EXPECT_TRUE(messages->shown(QStringLiteral("Invalid quantity because of the decimal.")));
    plain.reset();

    auto w = markUpWindow();
    lookUp(*w, QStringLiteral("500003B"));
    markUp(*w)->setText(QStringLiteral("10"));
    addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("OD"), QStringLiteral("10"));
    w->findChild<QCheckBox*>(QStringLiteral("chkTypeA"))->click();
    w->findChild<QComboBox*>(QStringLiteral("cmbA"))->setCurrentText(QStringLiteral("20%"));
    w->ComputeAllDiscounts();
    EXPECT_EQ(w->cell(1, frmEntryOPMarkUp::colDiscount), QStringLiteral("5.28"));
    ASSERT_TRUE(type(*w, 1, frmEntryOPMarkUp::colQty, QStringLiteral("2.5")));
    EXPECT_EQ(w->cell(1, frmEntryOPMarkUp::colAmount), QStringLiteral("6.60"));
    EXPECT_EQ(w->cell(1, frmEntryOPMarkUp::colGross), QStringLiteral("6.60"));
    EXPECT_TRUE(w->cell(1, frmEntryOPMarkUp::colDiscount).isEmpty());
    EXPECT_EQ(label(*w, "lblDiscount"), QStringLiteral("0.00"));
    messages->answer(vbYes);  // save without the discount
    w->cmdSave_Click();
    ASSERT_FALSE(w->lastSlip().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ? AND Quantity = 2.5 AND Amount = 6.6 "
                                   "AND CreditMemoNum = '0'"),
                    {w->lastSlip()}),
              1);
}

// Print saves and prints: one stock-card row per line under one slip, with the account, and beside it the
// company-medicine record with list cost and mark-up; the slip is printed and the window cleared. A print
// without a doctor asks for one and posts nothing.
TEST_F(MarkUpTest, PrintPostsTheCompanyMedicinesAndPrintsTheSlip) {
    start();
    auto w = markUpWindow();
    lookUp(*w, QStringLiteral("500003B"));
    markUp(*w)->setText(QStringLiteral("10"));
    addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("TID"), QStringLiteral("10"));
    addRow(*w, 2, QStringLiteral("10002"), QStringLiteral("OD"), QStringLiteral("2"));
    EXPECT_EQ(w->cell(1, frmEntryOPMarkUp::colAmount), QStringLiteral("26.40"));
    box(*w, "txtDocCode")->clear();
    w->cmdPrintSave_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("pls add requesting doctor..")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")), 0);

    box(*w, "txtDocCode")->setText(QStringLiteral("D003"));
    w->cmdPrintSave_Click();
    const QString slip = w->lastSlip();
    ASSERT_FALSE(slip.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ? AND IdNum = '500003B' AND AcctNum = 'C001' "
                                   "AND RoomID = 'OPD' AND InOut = 'O' AND SummaryCode = 'PH'"),
                    {slip}),
              2);
    const db::Recordset meds = conn().query(
        QStringLiteral("SELECT HospNum, IdNum, UnitPrice, Quantity, Amount, MarkUp, ListCost FROM tbPharmaCompanyMeds "
                       "WHERE ChargeSlip = ? AND ItemID = '10001'"),
        {slip});
    ASSERT_FALSE(meds.empty());
    EXPECT_EQ(meds.text(QStringLiteral("HospNum")), QStringLiteral("H0005"));
    EXPECT_EQ(meds.number(QStringLiteral("UnitPrice")), 2.64);
    EXPECT_EQ(meds.number(QStringLiteral("Quantity")), 10);
    EXPECT_EQ(meds.number(QStringLiteral("Amount")), 26.4);
    EXPECT_EQ(meds.number(QStringLiteral("MarkUp")), 10);
    EXPECT_EQ(meds.number(QStringLiteral("ListCost")), 2.4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCompanyMeds WHERE ChargeSlip = ?"), {slip}), 2);
    const QString text = rvtest::slipText(slip);
    EXPECT_TRUE(text.contains(QStringLiteral("AQUINO, TERESA G"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("26.40"))) << text.toStdString();
    EXPECT_TRUE(box(*w, "txtHospNum")->text().isEmpty());
    EXPECT_TRUE(w->BlankRow(1));
}

// A save reads the mark-up box as it shows it when Save is pressed by its key, the focus still in the box
// and nothing having read the box since the lines were entered at 10: the company-medicine records take
// the mark-up the box shows, the lines keep the prices the window shows; a mark-up the box refuses is told
// in words, nothing is posted and the lines stay.
TEST_F(MarkUpTest, ASaveTakesTheMarkUpTheBoxShows) {
    struct Case {
        const char* typed;
        double posted;        // the records' mark-up
        const char* refusal;  // nullptr: saved
    };
    const Case cases[] = {
        {"20", 20, nullptr},
        {"0", 0, nullptr},
        {"", 0, "Please enter the mark-up percentage."},
        {"1O", 0, "The mark-up percentage must be a number."},
        {"-5", 0, "The mark-up percentage must not be below 0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + '"');
        start();
        auto w = markUpWindow();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        lookUp(*w, QStringLiteral("500003B"));
        QLineEdit* box = markUp(*w);
        box->setText(QStringLiteral("10"));
        addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("TID"), QStringLiteral("10"));
        addRow(*w, 2, QStringLiteral("10002"), QStringLiteral("OD"), QStringLiteral("2"));
        ASSERT_EQ(w->cell(1, frmEntryOPMarkUp::colUnit), QStringLiteral("2.64"));  // list cost 2.40 and 10 %
        ASSERT_EQ(w->cell(1, frmEntryOPMarkUp::colAmount), QStringLiteral("26.40"));

        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        ASSERT_TRUE(box->hasFocus());
        messages->clear();
        // The key clicks the button after a short animation: the save has run once the button is up again.
        QPushButton* save = button(*w, "cmdSave");
        QTest::keyClick(box, Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([save] { return !save->isDown(); }));

        if (c.refusal) {
            EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(c.refusal)});
            EXPECT_TRUE(w->lastSlip().isEmpty());
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")), 0);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCompanyMeds")), 0);
            EXPECT_TRUE(box->hasFocus());
            EXPECT_FALSE(w->BlankRow(1));
        } else {
            const QString slip = w->lastSlip();
            ASSERT_FALSE(slip.isEmpty()) << messages->texts().join(u'|').toStdString();
            const db::Recordset meds = conn().query(
                QStringLiteral("SELECT ItemID, MarkUp, UnitPrice, Amount FROM tbPharmaCompanyMeds WHERE ChargeSlip = ? ORDER BY ItemID"), {slip});
            ASSERT_EQ(meds.RecordCount(), 2);
            for (int r = 0; r < 2; ++r) EXPECT_EQ(meds.at(r, QStringLiteral("MarkUp")).toDouble(), c.posted) << r;
            EXPECT_EQ(Currency::fromVariant(meds.at(0, QStringLiteral("UnitPrice"))), Currency::fromDouble(2.64));
            EXPECT_EQ(Currency::fromVariant(meds.at(0, QStringLiteral("Amount"))), Currency::fromDouble(26.40));
            EXPECT_EQ(Currency::fromVariant(conn().scalar(QStringLiteral("SELECT Amount FROM tbInvStockCard WHERE RefNum = ? AND ItemID = '10001'"),
                                                          {slip})),
                      Currency::fromDouble(26.40));
            EXPECT_TRUE(w->BlankRow(1));
        }
        w.reset();
        TearDown();
        SetUp();
    }
}

// The right to post by hand is the employee's at the keyboard when Save is pressed: after a take-over by
// one without it the save is told as information, nothing is written and the lines stay.
TEST_F(MarkUpTest, ASaveAfterATakeOverChecksTheNewEmployeesRight) {
    start();
    auto w = markUpWindow();
    lookUp(*w, QStringLiteral("500003B"));
    markUp(*w)->setText(QStringLiteral("10"));
    addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("TID"), QStringLiteral("10"));
    conn().execute(QStringLiteral("UPDATE tbPharmaUserSettings SET canManualPosting = 0 WHERE EmployeeID = ?"), {mdlMain.gEmployeeCode});
    messages->clear();
    w->cmdSave_Click();
    ASSERT_EQ(messages->boxes().size(), 1u) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(messages->boxes()[0].text, QStringLiteral("You are not allowed to post charges manually."));
    EXPECT_EQ(messages->boxes()[0].icon(), int(vbInformation));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCompanyMeds")), 0);
    EXPECT_FALSE(w->BlankRow(1));
}

// Closing asks only while a line could be saved; No keeps the window and its lines.
TEST_F(MarkUpTest, ClosingAsksOnlyWithASaveableLine) {
    start();
    auto w = markUpWindow();
    w->show();
    lookUp(*w, QStringLiteral("500001B"));
    markUp(*w)->setText(QStringLiteral("10"));
    ASSERT_TRUE(type(*w, 1, frmEntryOPMarkUp::colCode, QStringLiteral("10001")));  // no dosage: not saveable
    messages->clear();
    w->cmdClose_Click();
    EXPECT_TRUE(messages->boxes().empty());
    EXPECT_FALSE(w->isVisible());

    auto again = markUpWindow();
    again->show();
    lookUp(*again, QStringLiteral("500001B"));
    markUp(*again)->setText(QStringLiteral("10"));
    addRow(*again, 1, QStringLiteral("10001"), QStringLiteral("OD"), QStringLiteral("5"));
    messages->clear();
    messages->answer(vbNo);
    again->cmdClose_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("You have unsaved entry.  Do you wish to exit?")));
    EXPECT_TRUE(again->isVisible());
    EXPECT_FALSE(again->BlankRow(1));

    // Esc asks the same, from the cell editor as from the grid.
    again->activateWindow();
    again->entry().openEditor();
    for (QWidget* target : {static_cast<QWidget*>(again->entry().editor().textBox()), static_cast<QWidget*>(again->grid())}) {
        messages->clear();
        messages->answer(vbNo);
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_TRUE(messages->shown(QStringLiteral("You have unsaved entry.  Do you wish to exit?")));
        EXPECT_TRUE(again->isVisible());
    }
}
