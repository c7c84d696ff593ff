/*
 * Tests the lock screen, frmLogOff, against a seeded password table: 1001 owns the session with
 * password Apple7 and rights S, 1002 is an Aide with RX, and 9001 has code 00. Refused and
 * incomplete entries, takeover by another employee, exact password matching, opening through the
 * window registry, Escape, closing, hover pictures, a database failure and the screen layout are
 * each checked. The static Entered and Rights values are set in SetUp and reset in TearDown, since
 * every window shares them. Tests that expect an unlock set Entered to false first, so a true
 * afterwards can only come from the window.
 */
#include "SessionWindowsSupport.h"
#include "components/clsCurrentUser.h"
#include "platform/WindowRegistry.h"
#include "session/SessionWindows.h"
#include "session/frmLogOff.h"
#include "platform/AppError.h"
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

using namespace rvtest;
using rv::frmLogOff;
using rv::mdlMain;

namespace {

class LockScreenTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        frmLogOff::setEntered(true);
        frmLogOff::setRights(QString());
        openHospital({}, false, QStringLiteral("1001"), QStringLiteral("ANNA REYES"));
        // Set to something other than 1002's position, so the takeover test can see it replaced.
        mdlMain.gPosition = QStringLiteral("Chief Pharmacist");
        addEmployee(conn(), QStringLiteral("1001"), QStringLiteral("15"), QStringLiteral("ANNA REYES"),
                    QStringLiteral("Apple7"), QStringLiteral("S"));
        addEmployee(conn(), QStringLiteral("1002"), QStringLiteral("15"), QStringLiteral("BEN TOLENTINO"),
                    QStringLiteral("Banana8"), QStringLiteral("RX"));
        // 1002 is made an Aide with CheckUserSettings 0, so the takeover test can show that both
        // values come from 1002's own record rather than from the session.
        conn().execute(QStringLiteral("UPDATE PASSWORD..tbpasswordmain SET Position = 'Aide', CheckUserSettings = 0 "
                                      "WHERE EmployeeId = '1002'"));
        // 9001 has 00 where the others have 15, and the refusal cases expect it to get the same
        // message as a wrong password.
        addEmployee(conn(), QStringLiteral("9001"), QStringLiteral("00"), QStringLiteral("CORA LIM"),
                    QStringLiteral("Cherry9"), QStringLiteral("S"));
    }
    void TearDown() override {
        frmLogOff::setEntered(false);
        frmLogOff::setRights(QString());
        SessionTest::TearDown();
    }
};

// Each entry is sent through Image1_Click(0) on a fresh window and must bring exactly one box with
// the given text, style and title MESSAGE, leave the window unaccepted and leave Entered false.
// The last case puts a quote and an OR clause in the employee number; it must match no one.
TEST_F(LockScreenTest, RefusesIncompleteOrWrongEntries) {
    struct Case {
        const char* employee;
        const char* password;
        const char* message;
        int style;
    } cases[] = {
        {"", "Apple7", "You have not entered your Employee # yet.", rv::vbInformation},
        {"  ", "Apple7", "You have not entered your Employee # yet.", rv::vbInformation},
        {"1001", "   ", "You have not entered your password.", rv::vbInformation},
        {"1001", "apple7", "Invalid identification entry!", rv::vbExclamation},  // passwords compare exactly
        {"1001", " Apple7 ", "Invalid identification entry!", rv::vbExclamation},  // blanks are part of it
        {"1001", "Banana8", "Invalid identification entry!", rv::vbExclamation},
        {"4444", "Apple7", "Invalid identification entry!", rv::vbExclamation},  // no such employee
        {"9001", "Cherry9", "Invalid identification entry!", rv::vbExclamation},  // not of the pharmacy
        {"1001' OR '1'='1", "x", "Invalid identification entry!", rv::vbExclamation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.employee) + " / " + c.password);
        messages->clear();
        // Reset for each case, so a wrong unlock in an earlier case cannot carry over into this
        // one.
        frmLogOff::setEntered(false);
        frmLogOff f;
        type(f, "txtEmplNo", QString::fromLatin1(c.employee));
        type(f, "txtPassword", QString::fromLatin1(c.password));
        f.Image1_Click(0);
        ASSERT_EQ(messages->boxes().size(), 1u);
        EXPECT_EQ(messages->boxes()[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(messages->boxes()[0].style, c.style);
        EXPECT_EQ(messages->boxes()[0].title, QStringLiteral("MESSAGE"));
        EXPECT_NE(f.result(), int(QDialog::Accepted));
        EXPECT_FALSE(frmLogOff::Entered());
        // A refusal empties the password box; an incomplete entry keeps what was typed.
        const bool refused = std::string(c.message) == "Invalid identification entry!";
        EXPECT_EQ(child<QLineEdit>(f, "txtPassword")->text(), refused ? QString() : QString::fromLatin1(c.password));
    }
    // After every refusal the session still names 1001.
    EXPECT_EQ(mdlMain.gEmployeeCode, QStringLiteral("1001"));
    EXPECT_EQ(mdlMain.gEmployeeName, QStringLiteral("ANNA REYES"));
}

// The number is typed with blanks around it and still unlocks as 1002, and the password box echoes
// as a password.
TEST_F(LockScreenTest, AnotherEmployeeTakesTheSessionOver) {
    frmLogOff::setEntered(false);
    frmLogOff f;
    QTest::keyClicks(child<QLineEdit>(f, "txtEmplNo"), QStringLiteral(" 1002 "));
    QTest::keyClicks(child<QLineEdit>(f, "txtPassword"), QStringLiteral("Banana8"));
    EXPECT_EQ(child<QLineEdit>(f, "txtPassword")->echoMode(), QLineEdit::Password);
    QTest::keyClick(child<QLineEdit>(f, "txtPassword"), Qt::Key_Return);  // Enter in the password box logs on

    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    EXPECT_TRUE(messages->boxes().empty());
    EXPECT_TRUE(frmLogOff::Entered());
    // The rights come from 1002's record, and PreviousEmployeeCode keeps the employee who held the
    // session before.
    EXPECT_EQ(frmLogOff::Rights(), QStringLiteral("RX"));
    EXPECT_TRUE(f.TakenOver());
    EXPECT_EQ(f.PreviousEmployeeCode(), QStringLiteral("1001"));
    // One record changes hands whole: the session values and the user component both name the employee
    // who unlocked, with that employee's position, rights and rights-window flag.
    EXPECT_EQ(mdlMain.gEmployeeCode, QStringLiteral("1002"));
    EXPECT_EQ(mdlMain.gEmployeeName, QStringLiteral("BEN TOLENTINO"));
    EXPECT_EQ(mdlMain.gPosition, QStringLiteral("Aide"));
    EXPECT_EQ(mdlMain.gUser->EmployeeCode(), QStringLiteral("1002"));
    EXPECT_EQ(mdlMain.gUser->EmployeeName(), QStringLiteral("BEN TOLENTINO"));
    EXPECT_EQ(mdlMain.gUser->Position(), QStringLiteral("Aide"));
    EXPECT_EQ(mdlMain.gUser->Current().rights, QStringLiteral("RX"));
    EXPECT_FALSE(mdlMain.gUser->checkusersettings()) << "the log-on employee's flag does not carry over";
}

// A password is taken exactly as typed, blanks at either end too, as the log-on window takes it: an
// employee whose password has them unlocks with them and not without.
TEST_F(LockScreenTest, APasswordIsTakenExactlyAsTyped) {
    // This password has a blank at each end, and of the four entries below only the exact one
    // unlocks.
    addEmployee(conn(), QStringLiteral("1003"), QStringLiteral("15"), QStringLiteral("EVE GO"), QStringLiteral(" Kiwi5 "),
                QStringLiteral("S"));
    const struct {
        const char* password;
        bool unlocks;
    } cases[] = {{"Kiwi5", false}, {" Kiwi5", false}, {"Kiwi5 ", false}, {" Kiwi5 ", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("[") + c.password + "]");
        messages->clear();
        frmLogOff::setEntered(false);
        frmLogOff f;
        type(f, "txtEmplNo", QStringLiteral("1003"));
        type(f, "txtPassword", QString::fromLatin1(c.password));
        f.Image1_Click(0);
        EXPECT_EQ(frmLogOff::Entered(), c.unlocks);
        EXPECT_EQ(messages->texts(), c.unlocks ? QStringList() : QStringList{QStringLiteral("Invalid identification entry!")});
    }
    // The last case unlocked as 1003, so the session now names that employee.
    EXPECT_EQ(mdlMain.gEmployeeCode, QStringLiteral("1003"));
}

// Through openWindow the window gets Entered false as a property; the handler types 1001's own
// entry and clicks the highlighted picture. The returned values must show an unlock with S rights
// and no takeover. clearWindows removes the registrations so that they do not reach later tests.
TEST_F(LockScreenTest, TheSameEmployeeUnlocksThroughTheOpener) {
    modals->next([](QDialog& d) {
        type(d, "txtEmplNo", QStringLiteral("1001"));
        type(d, "txtPassword", QStringLiteral("Apple7"));
        static_cast<frmLogOff&>(d).Image1_Click(1);
        return d.result();
    });
    rv::registerSessionWindows();
    const rv::WindowResult r = rv::openWindow(QStringLiteral("frmLogOff"), {{frmLogOff::Property::Entered, false}});
    EXPECT_TRUE(r.values.value(frmLogOff::Property::Entered).toBool());
    EXPECT_EQ(r.values.value(frmLogOff::Property::Rights).toString(), QStringLiteral("S"));
    EXPECT_FALSE(r.values.value(frmLogOff::Property::TakenOver).toBool());
    rv::clearWindows();
}

// Letters in the employee number turn to capitals as they are typed; the password keeps its case.
TEST_F(LockScreenTest, EmployeeNumberIsTypedInCapitals) {
    frmLogOff f;
    QTest::keyClicks(child<QLineEdit>(f, "txtEmplNo"), QStringLiteral("ab1"));
    QTest::keyClicks(child<QLineEdit>(f, "txtPassword"), QStringLiteral("Ab1"));
    EXPECT_EQ(child<QLineEdit>(f, "txtEmplNo")->text(), QStringLiteral("AB1"));
    EXPECT_EQ(child<QLineEdit>(f, "txtPassword")->text(), QStringLiteral("Ab1"));
}

// Answering No keeps the session as it was, with Entered still true from SetUp and no exit
// requested. Answering Yes through the animation's click clears Entered, asks for the exit and
// accepts the window.
TEST_F(LockScreenTest, EscapeAsksBeforeEndingTheProgram) {
    frmLogOff f;
    messages->answer(rv::vbNo);
    QTest::keyClick(&f, Qt::Key_Escape);
    ASSERT_EQ(messages->boxes().size(), 1u);
    EXPECT_EQ(messages->boxes()[0].text, QStringLiteral("Are you sure to exit this program?"));
    EXPECT_EQ(messages->boxes()[0].style, rv::vbQuestion | rv::vbYesNo);
    EXPECT_EQ(messages->boxes()[0].title, QStringLiteral("MESSAGE"));
    EXPECT_TRUE(frmLogOff::Entered());
    EXPECT_FALSE(mdlMain.gExitRequested);
    EXPECT_NE(f.result(), int(QDialog::Accepted));

    messages->answer(rv::vbYes);
    f.Animation1_Click();
    EXPECT_FALSE(frmLogOff::Entered());
    EXPECT_TRUE(mdlMain.gExitRequested);
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
}

TEST_F(LockScreenTest, ClosingWithoutAnEntryIsNotPossible) {
    frmLogOff f;
    f.show();
    // close() returning false shows that the close was refused while no entry has been made.
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(f.isVisible());
}

TEST_F(LockScreenTest, TheLogInPictureHighlightsUnderTheMouse) {
    frmLogOff f;
    // The two pictures share one place: hovering over picture 0 swaps in picture 1, and moving
    // over the form swaps them back.
    EXPECT_FALSE(f.Image1(0)->isHidden());
    EXPECT_TRUE(f.Image1(1)->isHidden());
    EXPECT_EQ(f.Image1(1)->geometry(), f.Image1(0)->geometry());
    f.Image1_MouseMove(0);
    EXPECT_TRUE(f.Image1(0)->isHidden());
    EXPECT_FALSE(f.Image1(1)->isHidden());
    f.Form_MouseMove();
    EXPECT_FALSE(f.Image1(0)->isHidden());
    EXPECT_TRUE(f.Image1(1)->isHidden());
}

// With the table dropped, AllowEntry throws an AppError naming itself as the source. The same
// failure reached through the click ends the program, and the last box shown is titled
// "Application Error".
TEST_F(LockScreenTest, ADatabaseFailureEndsTheProgramWithItsSource) {
    conn().execute(QStringLiteral("DROP TABLE PASSWORD.tbpasswordmain"));
    frmLogOff f;
    type(f, "txtEmplNo", QStringLiteral("1001"));
    type(f, "txtPassword", QStringLiteral("Apple7"));
    try {
        f.AllowEntry();
        ADD_FAILURE() << "no error";
    } catch (const rv::AppError& e) {
        EXPECT_EQ(e.Source, QStringLiteral("frmLogOff.AllowEntry"));
    }
    EXPECT_TRUE(endsProgram([&] { f.Image1_Click(0); }));
    EXPECT_EQ(messages->boxes().back().title, QStringLiteral("Application Error"));
}

}  // namespace

TEST_F(LockScreenTest, CoversTheScreenAndKeepsItsStyleToItself) {
    frmLogOff f;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(f.geometry(), screen) << "the session stays hidden behind the lock screen";
    // The log-on box sits in the middle of it.
    const QRect box = child<QLineEdit>(f, "txtEmplNo")->geometry();
    // The box is the middle half of the screen; for example, on 1920x1080 it is x 480 to 1440 and
    // y 270 to 810, and the employee field's centre must lie inside it.
    EXPECT_TRUE(QRect(screen.width() / 4, screen.height() / 4, screen.width() / 2, screen.height() / 2).contains(box.center()));
    EXPECT_EQ(child<QLabel>(f, "lblEmplNo")->palette().color(QPalette::WindowText), QColor(Qt::white));

    // A message box over the lock screen keeps the ordinary, readable colours.
    f.show();
    QMessageBox box1(QMessageBox::Question, QStringLiteral("MESSAGE"), QStringLiteral("Are you sure to exit this program?"),
                     QMessageBox::Yes | QMessageBox::No, &f);
    box1.show();
    QLabel* text = nullptr;
    // The box holds more than one label, so the one showing the message text is picked out.
    for (QLabel* l : box1.findChildren<QLabel*>())
        if (l->text() == box1.text()) text = l;
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->palette().color(QPalette::WindowText), QColor(Qt::white));
    // The message text must use the application's normal palette, not the white text the lock
    // screen gives its own labels.
    EXPECT_EQ(text->palette().color(QPalette::WindowText), QApplication::palette(text).color(QPalette::WindowText));
    box1.close();
    f.hide();
}
