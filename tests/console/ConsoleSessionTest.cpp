// The console around the session: take-over at the lock screen, the two roads to the lock screen, the
// status-bar message, the window's fit, the report window and the satellite location.
#include "ConsoleFixture.h"
#include "common/Staging.h"
#include "common/UserRights.h"
#include "components/clsCurrentUser.h"
#include "console/ConsoleMonitors.h"
#include "platform/IdleTime.h"
#include "platform/Modal.h"
#include "printing/frmView.h"
#include "reports/frmStockCard.h"
#include "session/frmLogOff.h"
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

using namespace rv;

namespace {

// These are the windows fakeWindows replaces. A window missing from this list is never recorded in
// opened, so opens() would report a gate closed even when the command works.
const QStringList kFakeWindows{"frmEntry", "frmEntryOP", "frmEmployee", "frmReturn", "frmReturnOP",
                               "frmListPosted", "frmListPostedOP", "DrugInquiry", "frmVerification",
                               "frmUserSetting", "frmAuditTrail", "frmCommEntry", "frmUDEntry"};

// This line is passed to open() in the take-over test. It gives that run one nurse unit-dose
// order, so the unit-dose double-click case has a row to act on.
const QString kUnitDoseLine = QStringLiteral(
    "INSERT INTO STATION.tbNurseUnitDose (IDNum, DrugCode, Quantity, StationID, OrderDate) "
    "VALUES ('2026000101', '10001', 4, '01', '2026-12-12 06:00:00');");

// The class adds fake windows, a lock-screen take-over helper and the opens() probe to the console
// fixture. console is made public so the GateCase lambdas, which receive the test by reference,
// can reach it.
class ConsoleSessionTest : public ConsoleTest {
public:
    using ConsoleTest::console;

protected:
    // Clearing the idle source keeps a fake idle time from leaking into the next test. The frmView
    // instance is reset before the base TearDown runs.
    void TearDown() override {
        setIdleSource({});
        frmView::ResetInstance();
        ConsoleTest::TearDown();
    }
    // Every window a gated command opens is a fake that records its opening.
    void fakeWindows() {
        // Each lambda captures the window name by value, so every fake records its own name.
        // Setting opened tells the caller the window came up.
        for (const QString& w : kFakeWindows)
            registerWindow(w, [this, w](const QVariantMap&) {
                opened << w;
                WindowResult r;
                r.opened = true;
                return r;
            });
    }
    // Unlocks the real lock screen as `code` after the Log off command.
    void takeOverAs(const QString& code) {
        // The handler must be queued before mnuLogOff_Click, because that call shows the lock
        // screen modally. The handler fills the code and password, clicks the log-on image, and
        // hands back the dialog's result as the modal's exit code.
        modals->next([code](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("txtEmplNo"))->setText(code);
            d.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("rivanta"));
            // The cast holds only if the next modal dialog is the frmLogOff lock screen.
            static_cast<frmLogOff&>(d).Image1_Click(0);
            return d.result();
        });
        console->mnuLogOff_Click();
    }

public:
    // opened is cleared first, so a window recorded by an earlier case cannot make this one pass.
    // The method returns true only if the action itself opened the named window.
    bool opens(const std::function<void()>& action, const QString& window) {
        opened.clear();
        action();
        return opened.contains(window);
    }

    QStringList opened;
};

// Each row is one gate: a label for the failure message, a probe that reports whether the gate is
// reachable, and the result expected when the aide unlocks. For 1001, every row is expected to be
// reachable.
struct GateCase {
    const char* what;
    std::function<bool(ConsoleSessionTest&)> reachable;
    bool forAide;  // 1002: manual posting, requests, posted list and inquiry only; no rights window
};

}  // namespace

// Whoever unlocks works with exactly their own rights: the log-on employee's rights and rights-window
// flag never carry over, and an aide who unlocks cannot open the rights window to grant himself more.
TEST_F(ConsoleSessionTest, TakeOverGatesEveryEntryByTheEmployeeWhoUnlocked) {
    // This probe reads only the menu entry's enabled state. It does not run the command behind the
    // entry.
    auto entry = [](const char* name) {
        return [name](ConsoleSessionTest& t) { return t.console->menuEntry(QString::fromLatin1(name))->isEnabled(); };
    };
    auto button = [](int i) { return [i](ConsoleSessionTest& t) { return t.console->Button(i)->isEnabled(); }; };
    // Unlike entry(), this probe runs the command and checks that its window actually opened. It
    // catches a handler that refuses even though its menu entry looks enabled.
    auto command = [](const char* name, const char* window) {
        return [name, window](ConsoleSessionTest& t) {
            return t.opens([&] { t.console->runMenuCommand(QString::fromLatin1(name)); }, QString::fromLatin1(window));
        };
    };
    const GateCase cases[] = {
        {"menu Manual Posting", entry("mnuManualPosting"), true},
        {"menu Post Returned Medicines", entry("mnuPostReturnedMedicines"), false},
        {"menu Correction", entry("mnuAdjustment"), false},
        {"menu List Posted", entry("mnuListOfMedicinesPosted"), true},
        {"menu Drug Inquiry", entry("mnuDrugsInquiry"), true},
        {"menu Verification", entry("mnuVerification"), false},
        {"menu Reports", entry("mnuReport"), false},
        {"menu User Settings", entry("mnuUserSetting"), false},
        {"menu Audit Trail", entry("mnuAuditTrail"), false},
        {"command User Settings", command("mnuUserSetting", "frmUserSetting"), false},
        {"command Audit Trail", command("mnuAuditTrail", "frmAuditTrail"), false},
        {"button 4 manual posting", button(4), true},
        {"button 5 employee's medicines", button(5), true},
        {"button 7 returns", button(7), false},
        {"button 8 correction", button(8), false},
        {"button 10 posted list", button(10), true},
        {"button 11 inquiry", button(11), true},
        {"key F5 inquiry",
         [](ConsoleSessionTest& t) {
             return t.opens([&] { QTest::keyClick(t.console.get(), Qt::Key_F5); }, QStringLiteral("DrugInquiry"));
         },
         true},
        {"double-click request row",
         [](ConsoleSessionTest& t) {
             // The node is selected first, so the double-click acts on that node's list.
             t.console->selectNode(QStringLiteral("@01"));
             return t.opens([&] { t.console->flexMSHList_DblClick(); }, QStringLiteral("frmCommEntry"));
         },
         true},
        {"double-click unit-dose row",
         [](ConsoleSessionTest& t) {
             // The node is selected first, so the double-click acts on the unit-dose list. For the
             // aide this double-click must not open frmUDEntry.
             t.console->selectNode(QStringLiteral("_3.1"));
             return t.opens([&] { t.console->flexMSHList_DblClick(); }, QStringLiteral("frmUDEntry"));
         },
         false},
    };
    struct Road {
        const char* from;
        const char* to;
    };
    // The test runs both directions, aide after full user and full user after aide. A stale right
    // would show up in one of them.
    for (const Road road : {Road{"1001", "1002"}, Road{"1002", "1001"}}) {
        SCOPED_TRACE(std::string(road.from) + " -> " + road.to);
        // Rebuilding the fixture before each road means the second road inherits no console,
        // windows or rights from the first.
        TearDown();
        SetUp();
        fakeWindows();
        open(QStringLiteral("KELSY"), kUnitDoseLine, QString::fromLatin1(road.from));
        // Start as the real log-on does: the whole record of the employee who logged on.
        ASSERT_TRUE(mdlMain.gUser->TakeOver(QString::fromLatin1(road.from), QStringLiteral("15")));
        SyncCurrentEmployee();
        console->LoadUserSettings(mdlMain.gEmployeeCode);

        takeOverAs(QString::fromLatin1(road.to));
        // Both the global code and the user object must name the employee who unlocked.
        ASSERT_EQ(mdlMain.gEmployeeCode, QString::fromLatin1(road.to));
        ASSERT_EQ(mdlMain.gUser->EmployeeCode(), QString::fromLatin1(road.to));
        const bool aide = QLatin1String(road.to) == QLatin1String("1002");
        for (const GateCase& c : cases) {
            const bool expected = aide ? c.forAide : true;
            EXPECT_EQ(c.reachable(*this), expected) << c.what;
        }
        // A take-over must never request the program's end.
        EXPECT_EQ(endRequests, 0);
    }
}

// A stock card one employee opened beside the console closes at log-off: whoever logs on next
// (another employee here) finds no window of the earlier session open.
TEST_F(ConsoleSessionTest, LogOffClosesTheSessionsWindows) {
    open(QStringLiteral("KELSY"));
    // The QPointer turns null if the card is deleted. WA_DeleteOnClose makes a close at log-off
    // delete it.
    QPointer<frmStockCard> card = new frmStockCard;
    card->setAttribute(Qt::WA_DeleteOnClose);
    card->show();
    ASSERT_TRUE(card->isVisible());
    takeOverAs(QStringLiteral("1002"));
    // This flushes deferred deletions, so a deleteLater queued by the close has taken effect
    // before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(card.isNull() || !card->isVisible());
    EXPECT_EQ(mdlMain.gEmployeeCode, QStringLiteral("1002"));
    // Deleting a null pointer does nothing, so this line only cleans up a card that survived.
    delete card.data();
}

TEST_F(ConsoleSessionTest, RightsReadOneWayInConsoleAndRightsWindow) {
    // The income right follows the value the rights window writes: 0 hides the menus, 1 shows them.
    open(QStringLiteral("KELSY"));
    // The right is written as 0, then as 1. The console and UserRights::load must both follow each
    // value.
    for (const int value : {0, 1}) {
        conn().execute(QStringLiteral("UPDATE tbPharmaUserSettings SET canViewIncomeReport = ? WHERE EmployeeID = '1001'"),
                       {value});
        console->LoadUserSettings(QStringLiteral("1001"));
        EXPECT_EQ(visible("mnuDailyIncome"), value == 1);
        EXPECT_EQ(visible("mnuMonthlyCash"), value == 1);
        EXPECT_EQ(UserRights::load(conn(), QStringLiteral("1001")).incomeReport, value == 1);
    }
    // NULL must read as no right, the same as 0.
    conn().execute(QStringLiteral("UPDATE tbPharmaUserSettings SET canViewIncomeReport = NULL WHERE EmployeeID = '1001'"));
    console->LoadUserSettings(QStringLiteral("1001"));
    EXPECT_FALSE(visible("mnuDailyIncome"));
}

// ---- The two roads to the lock screen.

TEST_F(ConsoleSessionTest, ExitConfirmedAtTheIdleLockClosesTheConsole) {
    // The fake lock screen stands for Escape and then a confirmed exit. It sets the exit flag and
    // reports nothing entered.
    registerWindow(QStringLiteral("frmLogOff"), [](const QVariantMap&) {
        mdlMain.gExitRequested = true;  // Escape, then Yes
        WindowResult r;
        r.opened = true;
        r.values.insert(QStringLiteral("Entered"), false);
        return r;
    });
    open();
    console->show();
    // The reported idle time is far above the limit of 59, so a single tick opens the lock screen.
    setIdleSource([] { return 3'600'000; });
    console->monitors()->mIdleLimit = 59;
    console->monitors()->TimerAutoLock_Timer();
    EXPECT_FALSE(console->mLockEntered);
    EXPECT_FALSE(console->isVisible()) << "the console stays usable without a password";
    // Exactly one logout line must be written for the departing user.
    EXPECT_EQ(logLines(QStringLiteral("Logout User : ANNA REYES")), 1);
}

TEST_F(ConsoleSessionTest, IdleTimeNeverOpensASecondLockScreen) {
    int shown = 0;
    // The fake re-enters the idle tick while it is "showing". shown staying at 1 proves the
    // console opens no second lock screen during the first.
    registerWindow(QStringLiteral("frmLogOff"), [&](const QVariantMap&) {
        ++shown;
        // The Log off screen waits; meanwhile the idle timer keeps ticking.
        console->monitors()->TimerAutoLock_Timer();
        WindowResult r;
        r.opened = true;
        r.values.insert(QStringLiteral("Entered"), true);
        return r;
    });
    open();
    setIdleSource([] { return 3'600'000; });
    console->monitors()->mIdleLimit = 59;
    console->mnuLogOff_Click();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(console->mLockEntered);
    // Once the lock screen returns, its guard must be cleared.
    EXPECT_FALSE(console->lockScreenUp());
    // Afterwards the idle lock works again.
    registerWindow(QStringLiteral("frmLogOff"), [&](const QVariantMap&) {
        ++shown;
        WindowResult r;
        r.opened = true;
        r.values.insert(QStringLiteral("Entered"), true);
        return r;
    });
    console->monitors()->TimerAutoLock_Timer();
    EXPECT_EQ(shown, 2);
}

// ---- Status bar, window size, request-time column.

TEST_F(ConsoleSessionTest, UnreachableDatabaseMessageIsVisibleOnTheStatusBar) {
    open();
    console->resize(1024, 700);
    console->show();
    // Renaming both tables makes the detection tick fail, which should put kUnreachable on the
    // status bar. Renaming them back should clear the message.
    conn().execute(QStringLiteral("ALTER TABLE STATION..tbNurseCommunicationFile RENAME TO tbGone"));
    conn().execute(QStringLiteral("ALTER TABLE STATION..tbNurseCommOpenLines RENAME TO tbGone2"));
    console->monitors()->timerDetect_Timer();
    QLabel* message = console->StatusMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QString::fromLatin1(ConsoleMonitors::kUnreachable));
    EXPECT_TRUE(message->isVisible());
    // The label must be at least as wide as its text.
    EXPECT_GE(message->width(), message->fontMetrics().horizontalAdvance(message->text()))
        << "the permanent panels leave the message room";
    conn().execute(QStringLiteral("ALTER TABLE STATION..tbGone RENAME TO tbNurseCommunicationFile"));
    conn().execute(QStringLiteral("ALTER TABLE STATION..tbGone2 RENAME TO tbNurseCommOpenLines"));
    console->monitors()->timerDetect_Timer();
    EXPECT_EQ(message->text(), QString());
}

TEST_F(ConsoleSessionTest, ConsoleOpensMaximisedWithinTheScreenAndTitlesTheRequestTime) {
    open();
    EXPECT_TRUE(console->windowState() & Qt::WindowMaximized);
    // The maximised window must fit inside the screen's available area.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(console->width(), available.width());
    EXPECT_LE(console->height(), available.height());

    ASSERT_TRUE(console->selectNode(QStringLiteral("_1.1")));
    ASSERT_GT(grid().Rows(), 1);
    // The column-6 header is checked, and the column must be wide enough for the first row's
    // request time.
    EXPECT_EQ(grid().TextMatrix(0, 6), QStringLiteral("Request Time"));
    const QString shown = grid().TextMatrix(1, 6);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_GE(grid().columnWidth(6), grid().fontMetrics().horizontalAdvance(shown));
}

TEST_F(ConsoleSessionTest, SatelliteLocationIsTheClientsOwn) {
    struct Case {
        const char* client;
        const char* satellite;
    } cases[] = {{"BEXTAL", "256"}, {"SIRH", "186"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client);
        TearDown();
        SetUp();
        open(QString::fromLatin1(c.client));
        conn().execute(QStringLiteral("DELETE FROM tbPharmaComputerLocation WHERE HostID = 'WS-TEST'"));
        // The test host's location row is marked as a satellite. Form_Activate then sets
        // gLocationID from it.
        conn().execute(QStringLiteral("INSERT INTO tbPharmaComputerLocation (HostID, isSatelite) VALUES ('WS-TEST', 1)"));
        console->Form_Activate();
        EXPECT_EQ(mdlMain.gLocationID, QString::fromLatin1(c.satellite));
    }
}

// ---- Commands that had no test.

TEST_F(ConsoleSessionTest, EmergencyRoomMenuAndIndicatorOpenTheEmergencyList) {
    // The flag is set before open(), so the console is built with the emergency room kept apart.
    mdlMain.gSeparateER = true;
    open(QStringLiteral("KELSY"));
    console->selectNode(QStringLiteral("_1.1"));
    console->runMenuCommand(QStringLiteral("mnuERpatient"));
    EXPECT_EQ(console->selectedKey(), QStringLiteral("_8.1"));
    // Each check starts from _1.1 again, so a landing on _8.1 comes from the command under test
    // and not from the previous step.
    console->selectNode(QStringLiteral("_1.1"));
    console->monitors()->lblPendingBlackER_Click();
    EXPECT_EQ(console->selectedKey(), QStringLiteral("_8.1"));
}

TEST_F(ConsoleSessionTest, ChangingTheShiftMarksTheShiftAsChosen) {
    // The fake reads next by reference, so changing it changes the shift returned by the next
    // mnuChangeShift_Click.
    int next = 1;
    registerWindow(QStringLiteral("frmShift"), [&](const QVariantMap&) {
        WindowResult r;
        r.opened = true;
        r.values.insert(QStringLiteral("Shift"), next);
        return r;
    });
    open();
    // Picking shift 1 while already on 1 must leave gShiftChosen false. Picking 2 must set it and
    // update mShift.
    console->mShift = 1;
    console->mnuChangeShift_Click();
    EXPECT_FALSE(mdlMain.gShiftChosen) << "the same shift again";
    next = 2;
    console->mnuChangeShift_Click();
    EXPECT_TRUE(mdlMain.gShiftChosen);
    EXPECT_EQ(console->mShift, 2);
}
