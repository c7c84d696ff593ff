/*
 * Checks the supervisor password dialog frmDeletePassword against a hospital whose employees
 * differ in department, rights and password. Each test fills txtUserID and txtPassword, then
 * clicks cmdEnter or presses Return, and reads OKCharge, VerifyID and the dialog's result. A
 * refusal is checked through the single message box recorded in messages. The static
 * IsAcceptableCode is tested on its own, and Ask is tested through modals->next, which answers the
 * next modal dialog that Ask opens.
 */
#include "SessionWindowsSupport.h"
#include "platform/Modal.h"
#include "session/frmDeletePassword.h"
#include <QLabel>
#include <QTest>

using namespace rvtest;
using rv::frmDeletePassword;

namespace {

class SupervisorTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // SessionTest::SetUp runs first, then openHospital, and only after that are the employees
        // written through conn().
        openHospital();
        // Approvers: both rights, in the pharmacy (15) or the administration (00).
        addEmployee(conn(), QStringLiteral("9001"), QStringLiteral("00"), QStringLiteral("CORA LIM"),
                    QStringLiteral("Cherry9"), {}, QStringLiteral("A"), QStringLiteral("S"));
        addEmployee(conn(), QStringLiteral("1001"), QStringLiteral("15"), QStringLiteral("ANNA REYES"),
                    QStringLiteral("APPLE7"), {}, QStringLiteral("A"), QStringLiteral("S"));
        // This password has a blank at each end, so the cases can show that blanks are kept as
        // part of a password.
        addEmployee(conn(), QStringLiteral("1004"), QStringLiteral("15"), QStringLiteral("FE UY"),
                    QStringLiteral(" Fig2 "), {}, QStringLiteral("A"), QStringLiteral("S"));
        // Not approvers: one right only, or another department.
        addEmployee(conn(), QStringLiteral("1002"), QStringLiteral("15"), QStringLiteral("BEN TOLENTINO"),
                    QStringLiteral("Banana8"), {}, QStringLiteral("A"), QString());
        // Has both rights but is in department 20, so it is refused as another department.
        addEmployee(conn(), QStringLiteral("3001"), QStringLiteral("20"), QStringLiteral("DAN SY"),
                    QStringLiteral("Date1"), {}, QStringLiteral("A"), QStringLiteral("S"));
        // The same code with both rights in one department and a different password in another.
        addEmployee(conn(), QStringLiteral("1003"), QStringLiteral("15"), QStringLiteral("EVE GO"),
                    QStringLiteral("Plain1"), {}, QString(), QString());
        // Code 1003 appears twice: in 15 with no rights and password Plain1, and in 00 with both
        // rights and password Super1. Only Super1 is accepted.
        addEmployee(conn(), QStringLiteral("1003"), QStringLiteral("00"), QStringLiteral("EVE GO"),
                    QStringLiteral("Super1"), {}, QStringLiteral("A"), QStringLiteral("S"));
    }
};

TEST_F(SupervisorTest, AcceptsOnlyAuthorisedEmployees) {
    // accepted is expected in OKCharge and in a result of QDialog::Accepted alike. verifyId is the
    // expected VerifyID: the trimmed code on acceptance (for example "  1001 " gives "1001"), and
    // empty on refusal.
    struct Case {
        const char* code;
        const char* password;
        bool accepted;
        const char* verifyId;
    } cases[] = {
        {"9001", "Cherry9", true, "9001"},          // administration
        {"1001", "APPLE7", true, "1001"},           // pharmacy
        {"  1001 ", "APPLE7", true, "1001"},        // blanks around the code are ignored
        {"1001", " APPLE7  ", false, ""},           // the password is taken exactly as typed
        {"1004", " Fig2 ", true, "1004"},           // blanks at either end are part of it
        {"1004", "Fig2", false, ""},
        {"1001", "apple7", false, ""},              // the password is case-sensitive
        {"9001", "Banana8", false, ""},
        {"1002", "Banana8", false, ""},             // one right only
        {"3001", "Date1", false, ""},               // another department
        {"1003", "Plain1", false, ""},              // the password of the row without the rights
        {"1003", "Super1", true, "1003"},
        {"9001'--", "anything", false, ""},         // comment characters
        {"9001' OR '1'='1", "anything", false, ""},
        {"x' OR EmployeeId LIKE '%", "Cherry9", false, ""},
        {"9001/*", "Cherry9", false, ""},
        {"", "Cherry9", false, ""},
    };
    for (const Case& c : cases) {
        // The password is printed in brackets so that its leading and trailing blanks show in a
        // failure message.
        SCOPED_TRACE(std::string(c.code) + " / [" + c.password + "]");
        // Cleared for each case, so a count of one box refers to this case only.
        messages->clear();
        // A new dialog for each case, so no case sees the consent or code that an earlier one left
        // behind.
        frmDeletePassword d;
        type(d, "txtUserID", QString::fromLatin1(c.code));
        type(d, "txtPassword", QString::fromLatin1(c.password));
        click(d, "cmdEnter");
        EXPECT_EQ(d.OKCharge(), c.accepted);
        EXPECT_EQ(d.VerifyID(), QString::fromLatin1(c.verifyId));
        EXPECT_EQ(d.result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(messages->boxes().empty());
        } else {
            // ASSERT ends the case before boxes()[0] is read from an empty list.
            ASSERT_EQ(messages->boxes().size(), 1u);
            EXPECT_EQ(messages->boxes()[0].text, QStringLiteral("Password not valid!"));
            EXPECT_EQ(messages->boxes()[0].style, int(rv::vbInformation));
            EXPECT_EQ(messages->boxes()[0].title, QStringLiteral("Rivanta"));
            // A refused password stays in the field exactly as typed.
            EXPECT_EQ(child<QLineEdit>(d, "txtPassword")->text(), QString::fromLatin1(c.password));
        }
    }
}

TEST_F(SupervisorTest, CodesThatCouldAlterTheCheckAreRefused) {
    // Refused: a quote, a double dash, a semicolon, a comment opener, a double quote, a backslash
    // and an inner blank. Accepted: letters, digits, a hyphen, a dot and an underscore.
    for (const char* code : {"9001'", "9001--", "90;01", "9001 /*", "90\"01", "9001\\", "9 001"})
        EXPECT_FALSE(frmDeletePassword::IsAcceptableCode(QString::fromLatin1(code))) << code;
    for (const char* code : {"9001", "EMP-12", "a.b_c"})
        EXPECT_TRUE(frmDeletePassword::IsAcceptableCode(QString::fromLatin1(code))) << code;
}

TEST_F(SupervisorTest, EnterMovesOnAndSubmits) {
    frmDeletePassword d;
    d.show();
    auto* user = child<QLineEdit>(d, "txtUserID");
    auto* pass = child<QLineEdit>(d, "txtPassword");
    EXPECT_EQ(pass->echoMode(), QLineEdit::Password);
    user->setFocus();
    QTest::keyClicks(user, QStringLiteral("9001"));
    // Return in the code field only moves focus to the password field, and the dialog is not
    // accepted yet.
    QTest::keyClick(user, Qt::Key_Return);
    EXPECT_EQ(d.focusWidget(), pass);
    EXPECT_NE(d.result(), int(QDialog::Accepted));
    QTest::keyClicks(pass, QStringLiteral("Cherry9"));
    QTest::keyClick(pass, Qt::Key_Return);
    EXPECT_TRUE(d.OKCharge());
    EXPECT_EQ(d.VerifyID(), QStringLiteral("9001"));
}

TEST_F(SupervisorTest, EachShowingStartsWithoutConsent) {
    frmDeletePassword d;
    // Values preset before show() are cleared by the showing, so consent never carries over from
    // an earlier use.
    d.setOKCharge(true);
    d.setVerifyID(QStringLiteral("9001"));
    d.show();
    EXPECT_FALSE(d.OKCharge());
    EXPECT_EQ(d.VerifyID(), QString());

    // Escape right away: no consent.
    QTest::keyClick(&d, Qt::Key_Escape);
    // Escape hides the dialog and leaves OKCharge false.
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.OKCharge());

    // The queued handler rejects the dialog that Ask opens, and Ask then returns an empty code.
    modals->next([](QDialog& dlg) {
        dlg.reject();
        return dlg.result();
    });
    EXPECT_EQ(frmDeletePassword::Ask(true), QString());
    // This handler fills in the dialog as a user would and submits it. Ask then returns the
    // accepted code, 1001.
    modals->next([](QDialog& dlg) {
        type(dlg, "txtUserID", QStringLiteral("1001"));
        type(dlg, "txtPassword", QStringLiteral("APPLE7"));
        click(dlg, "cmdEnter");
        return dlg.result();
    });
    EXPECT_EQ(frmDeletePassword::Ask(false), QStringLiteral("1001"));
}

TEST_F(SupervisorTest, TheValidationHeightHidesTheClosedBillNote) {
    frmDeletePassword full;
    auto* note = child<QLabel>(full, "lblNote");
    EXPECT_EQ(note->text(), QStringLiteral("* Patients account was already discharged and billed. Please contact your EDP or "
                                           "Supervisor for password verification."));
    // At the dialog's default height the closed-bill note lies wholly inside it.
    EXPECT_LE(note->geometry().bottom(), full.height());

    frmDeletePassword validation;
    validation.setHeight(frmDeletePassword::kValidationHeight);
    EXPECT_EQ(validation.Height(), 2400);
    // At kValidationHeight the note starts at or below the bottom edge, so it is out of view,
    // while cmdEnter still fits.
    EXPECT_GE(child<QLabel>(validation, "lblNote")->y(), validation.height());
    EXPECT_LE(child<QWidget>(validation, "cmdEnter")->geometry().bottom(), validation.height());
}

}  // namespace
