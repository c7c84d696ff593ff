// The console window: load per client, rights, tree, closing.
#include <QApplication>
#include "ConsoleFixture.h"
#include "StationLock.h"
#include "platform/AppError.h"
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

using namespace rv;

namespace {

// Returns the keys of a node's direct children in display order, through frmPharma::nodeKey; an
// unknown key makes nodeByKey give a null node, the loop guard stops at once and the list comes
// back empty, which is what the non-unit-dose cases compare against.
QStringList childKeys(const frmPharma& c, const QString& key) {
    QStringList out;
    QTreeWidgetItem* n = c.nodeByKey(key);
    for (int i = 0; n && i < n->childCount(); ++i) out << frmPharma::nodeKey(n->child(i));
    return out;
}

}  // namespace

// One expected console load per client code: the options written before opening, the category keys
// expected under "_0" in order, and which optional menus should be visible.
struct LoadCase {
    const char* client;
    // separateER goes into mdlMain.gSeparateER; brantle and returns become the 1 or 0 written by
    // the fixture's two UPDATE statements.
    bool separateER, brantle, returns;
    QStringList categories;  // children of "_0" in order
    bool stockCard, autoDispense, surcharge;
};

TEST_F(ConsoleTest, LoadFollowsClientCodeAndOptions) {
    // The last row gives the second row's client code in lower case with every option off, and
    // expects exactly what the first row gets.
    const LoadCase cases[] = {
        {"SIRH", false, false, false, {"_1", "_2", "_4"}, false, false, false},
        {"KELSY", true, false, true, {"_1", "_2", "_3", "_8", "_4", "_7"}, true, true, false},
        {"JUV", false, true, false, {"_1", "_2", "_3", "_4", "_5", "_6"}, false, false, false},
        {"ZOT", false, false, false, {"_1", "_2", "_4"}, true, false, true},
        {"kelsy", false, false, false, {"_1", "_2", "_4"}, false, false, false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.client);
        // Each case needs a fresh console and database, so the fixture is torn down and set up
        // again by hand; gSeparateER is set after SetUp and before open() so it is in place when
        // the console loads.
        TearDown();
        SetUp();
        mdlMain.gSeparateER = c.separateER;
        // The SQL that open() runs after choosing the client; with brantle true and returns false
        // it reads "... Seafarer = 1;" and "... Value = '0';".
        const QString fixture = QStringLiteral("UPDATE PATIENT_DATA.tbHospitalInfo SET Seafarer = %1;\n"
                                               "UPDATE STATION.tbNurseSetup SET Value = '%2';")
                                    .arg(c.brantle ? 1 : 0)
                                    .arg(c.returns ? 1 : 0);
        open(QString::fromLatin1(c.client), fixture);
        // QStringList equality is order-sensitive, so the categories must come out in exactly the
        // listed order, not just as the same set.
        EXPECT_EQ(childKeys(*console, QStringLiteral("_0")), c.categories);
        // Whatever the client, "_1" is expected to be the selected node once loading ends.
        EXPECT_EQ(console->selectedKey(), QStringLiteral("_1"));
        EXPECT_EQ(visible("mnuStockCard"), c.stockCard);
        EXPECT_EQ(visible("mnuAutoDispense"), c.autoDispense);
        EXPECT_EQ(visible("mnuSurcharge"), c.surcharge);
        EXPECT_FALSE(enabled("mnuPending")) << "enabled only by a tree node";
        EXPECT_FALSE(console->Button(2)->isVisible());
        EXPECT_FALSE(console->menuEntry(QStringLiteral("mnuFIFO"))->isChecked());
        EXPECT_EQ(console->Sorted(), 2);
        // logLines counts log lines with exactly this text: one login line per load, so a load
        // that logs in twice fails here.
        EXPECT_EQ(logLines(QStringLiteral("Login User : ANNA REYES")), 1);
        // Stations: one node each under "_1.2"; JUV also lists them for unit dose.
        EXPECT_EQ(childKeys(*console, QStringLiteral("_1.2")), (QStringList{"@01", "@02", "@03", "@21"}));
        // Only the third row's client expects stations under "_3.2", keyed with "*" where "_1.2"
        // uses "@"; every other client expects that node to have no children.
        const QStringList unitDoseStations =
            QString::fromLatin1(c.client) == QLatin1String("JUV") ? QStringList{"*01", "*02", "*03", "*21"} : QStringList{};
        EXPECT_EQ(childKeys(*console, QStringLiteral("_3.2")), unitDoseStations);
    }
}

// Makes the station component refuse to connect only while open() runs; faults are cleared
// straight after so the later calls in this test are not affected.
TEST_F(ConsoleTest, StationComponentThatCannotConnectLeavesTheTreeEmpty) {
    ComponentFaults::failConnect(QStringLiteral("libStation.clsStation"));
    open();
    ComponentFaults::clear();
    EXPECT_TRUE(console->nodeKeys().isEmpty());
    // The whole message is matched, spelling included, so its wording cannot change without
    // changing this test.
    EXPECT_TRUE(messages->shown(QStringLiteral("Important component(LoadTreeView.Station) was unable to connecto to "
                                               "server.;Please contance EDP personell for assistance.")));
    // With no node selected nothing can be opened or loaded.
    console->flexMSHList_DblClick();
    console->ClickTreeView();
    EXPECT_FALSE(grid().isEnabled());
    EXPECT_EQ(endRequests, 0);
}

TEST_F(ConsoleTest, RightsFollowTheEmployeesRow) {
    open(QStringLiteral("SIRH"), QString(), QStringLiteral("1002"));
    // 1002 may process requests, post manually, list posted items and inquire; nothing else.
    EXPECT_TRUE(mdlMain.gCanProcessRequest);
    EXPECT_FALSE(mdlMain.gCanUnitDose);
    EXPECT_FALSE(enabled("mnuReport"));
    EXPECT_FALSE(enabled("mnuAdjustment"));
    EXPECT_FALSE(console->Button(7)->isEnabled());
    EXPECT_TRUE(enabled("mnuManualPosting"));

    // No row: no rights at all, the flags included.
    conn().execute(QStringLiteral("DELETE FROM tbPharmaUserSettings WHERE EmployeeID = ?"), {QStringLiteral("1002")});
    console->LoadUserSettings(QStringLiteral("1002"));
    EXPECT_FALSE(mdlMain.gCanProcessRequest);
    for (const char* e : {"mnuPending", "mnuAutoDispense", "mnuManualPosting", "mnuPostReturnedMedicines",
                          "mnuAdjustment", "mnuListOfMedicinesPosted", "mnuDrugsInquiry", "mnuVerification",
                          "mnuReport"})
        EXPECT_FALSE(enabled(e)) << e;
    // The toolbar buttons are checked by their Button() indices; each is expected disabled by the
    // same missing row.
    for (int b : {4, 5, 7, 8, 10, 11}) EXPECT_FALSE(console->Button(b)->isEnabled()) << b;
    // mnuOptionsChange is expected to stay enabled even with no rights row at all.
    EXPECT_TRUE(enabled("mnuOptionsChange"));

    // A Null right is no right (it does not end the program).
    conn().execute(QStringLiteral("INSERT INTO tbPharmaUserSettings (EmployeeID, canProcessRequest, canViewReport) "
                                  "VALUES ('1002', NULL, 1)"));
    console->LoadUserSettings(QStringLiteral("1002"));
    EXPECT_FALSE(mdlMain.gCanProcessRequest);
    EXPECT_TRUE(enabled("mnuReport"));
    EXPECT_EQ(endRequests, 0);
}

TEST_F(ConsoleTest, TakeOverAtTheLockScreenLoadsTheNewEmployeesRights) {
    open();
    EXPECT_TRUE(mdlMain.gCanUnitDose);
    // The frmLogOff handler checks it was opened with Entered false, switches the session to
    // employee 1002 and answers Entered true, so the console is expected to load 1002's rights
    // afterwards.
    registerWindow(QStringLiteral("frmLogOff"), [](const QVariantMap& p) {
        EXPECT_FALSE(p.value(QStringLiteral("Entered")).toBool());
        mdlMain.gEmployeeCode = QStringLiteral("1002");
        mdlMain.gEmployeeName = QStringLiteral("BEN TOLENTINO");
        WindowResult r;
        r.values.insert(QStringLiteral("Entered"), true);
        return r;
    });
    console->mnuLogOff_Click();
    EXPECT_FALSE(mdlMain.gCanUnitDose);
    EXPECT_FALSE(enabled("mnuReport"));
    // Panel 1 shows the employee's name followed by one space; the trailing space is part of the
    // expected text.
    EXPECT_EQ(console->Panel(1)->text(), QStringLiteral("BEN TOLENTINO "));
    // mLockEntered is expected to take the Entered value the lock window returned.
    EXPECT_TRUE(console->mLockEntered);
}

struct NodeClickCase {
    const char* node;
    bool pending, autoDispense;
};

TEST_F(ConsoleTest, NodeClickSetsProcessingCommandsByNodeAndRights) {
    registerWindow(QStringLiteral("frmCommEntry"), [](const QVariantMap&) { return WindowResult{}; });
    registerWindow(QStringLiteral("frmUDEntry"), [](const QVariantMap&) { return WindowResult{}; });
    // The fixture adds one unit-dose line at station '01', so the unit-dose branch has an order to
    // show when its nodes are selected.
    open(QStringLiteral("KELSY"), QStringLiteral("INSERT INTO STATION.tbNurseUnitDose (IDNum, DrugCode, Quantity, "
                                                 "StationID, OrderDate) VALUES ('2026000101', '10001', 4, '01', "
                                                 "'2026-12-12 06:00:00');"));
    // Each row: node key, then whether Pending (menu and Button(1) together) and Auto-Dispense
    // should be enabled; "_1.1", "@01" and "_2.1" enable processing, only "_3.1" enables
    // auto-dispense, and "_0", "_1", "_4.1" enable neither.
    const NodeClickCase cases[] = {
        {"_0", false, false},  {"_1.1", true, false}, {"@01", true, false}, {"_3.1", false, true},
        {"_4.1", false, false}, {"_1", false, false}, {"_2.1", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        // ASSERT ends the case if the key is missing, since the checks after it would read a stale
        // selection.
        ASSERT_TRUE(console->selectNode(QString::fromLatin1(c.node)));
        EXPECT_EQ(enabled("mnuPending"), c.pending);
        EXPECT_EQ(console->Button(1)->isEnabled(), c.pending);
        EXPECT_EQ(enabled("mnuAutoDispense"), c.autoDispense);
    }
    // Without the right, a request node leaves processing off.
    mdlMain.gCanProcessRequest = false;
    console->selectNode(QStringLiteral("@02"));
    EXPECT_FALSE(console->Button(1)->isEnabled());
}

TEST_F(ConsoleTest, WindowsNotBuiltLeaveTheirEntriesPresentButDisabled) {
    // Only frmEntry is registered: the in-patient entry is enabled, the out-patient one is present
    // but disabled, and Button(4) stays enabled because one of its two windows exists.
    registerWindow(QStringLiteral("frmEntry"), [](const QVariantMap&) { return WindowResult{}; });
    open();
    EXPECT_TRUE(enabled("mnuManualInPatient"));
    EXPECT_FALSE(enabled("mnuManualOutPatient"));
    EXPECT_TRUE(console->Button(4)->isEnabled()) << "one of its two windows exists";
    EXPECT_FALSE(console->Button(10)->isEnabled());
    EXPECT_TRUE(visible("mnuListInPatient"));
    EXPECT_FALSE(enabled("mnuStockCard"));
}

TEST_F(ConsoleTest, ToolbarDropDownsRememberTheirOwnChoice) {
    QStringList opened;
    for (const char* w : {"frmReturn", "frmReturnOP", "frmListPosted", "frmListPostedOP"})
        registerWindow(QString::fromLatin1(w), [&opened, w](const QVariantMap& p) {
            opened << QStringLiteral("%1:%2").arg(QString::fromLatin1(w), p.value(QStringLiteral("ReturnOrAdjustment")).toString());
            return WindowResult{};
        });
    open();
    // Button 8 first opens frmReturn with 2; choosing drop-down entry 2 opens frmReturnOP; the
    // next plain click on 8 reopens frmReturnOP; button 10 keeps its own choice and opens
    // frmListPosted with no ReturnOrAdjustment value, so its suffix is empty.
    console->tbrPharma_ButtonClick(8);
    console->tbrPharma_ButtonMenuClick(8, 2);
    console->tbrPharma_ButtonClick(8);
    console->tbrPharma_ButtonClick(10);
    EXPECT_EQ(opened, (QStringList{"frmReturn:2", "frmReturnOP:2", "frmReturnOP:2", "frmListPosted:"}));
}

TEST_F(ConsoleTest, FirstActivationAsksTheShiftOnceAndTitlesTheConsole) {
    int shown = 0;
    // The handler counts its calls and answers 4 on the first and 9 after; exactly one call is
    // expected, and the title naming the fourth shift shows the first answer was the one used.
    registerWindow(QStringLiteral("frmShift"), [&](const QVariantMap& p) {
        ++shown;
        EXPECT_EQ(p.value(QStringLiteral("Shift")).toInt(), 0);
        // The shift window takes the first choice without asking only while this flag is still set.
        EXPECT_TRUE(mdlMain.gFirstActivate);
        WindowResult r;
        r.values.insert(QStringLiteral("Shift"), shown == 1 ? 4 : 9);
        return r;
    });
    open();
    mdlMain.gFirstActivate = true;
    console->Form_Activate();
    console->Form_Activate();
    EXPECT_EQ(shown, 1);
    // gFirstActivate is expected cleared by the first activation, which is why the second
    // Form_Activate asks nothing.
    EXPECT_FALSE(mdlMain.gFirstActivate);
    EXPECT_TRUE(console->windowTitle().startsWith(QStringLiteral("GIX Rivanta (Fourth Shift) v.")));
    EXPECT_EQ(mdlMain.gLocationID, QStringLiteral("20"));
}

TEST_F(ConsoleTest, ClosingAsksUnlessExitWasRequestedAndLogsOut) {
    open();
    // With vbNo answered, close() must return false, the box must carry this text and title, and
    // no logout line may be written.
    messages->answer(vbNo);
    EXPECT_FALSE(console->close());
    EXPECT_EQ(messages->boxes().back().text, QStringLiteral("Are you sure to close this program?"));
    EXPECT_EQ(messages->boxes().back().title, QStringLiteral("MESSAGE"));
    EXPECT_EQ(logLines(QStringLiteral("Logout User : ANNA REYES")), 0);

    messages->clear();
    // With gExitRequested set, closing asks nothing, logs the logout exactly once and is expected
    // to clear gPatient.
    mdlMain.gExitRequested = true;
    EXPECT_TRUE(console->close());
    EXPECT_TRUE(messages->boxes().empty());
    EXPECT_EQ(logLines(QStringLiteral("Logout User : ANNA REYES")), 1);
    EXPECT_FALSE(mdlMain.gPatient);
}

TEST_F(ConsoleTest, SplitterStaysBetweenAQuarterAndHalfOfTheWindow) {
    open();
    console->resize(1200, 700);
    console->show();
    const int outer = console->frameGeometry().width();
    // AdjustControls is asked for a width far too small, a third, and nearly the whole frame;
    // fraCategory must land between a quarter and a half of the outer width with 2 pixels of
    // slack, e.g. an outer width of 1200 allows 298 to 602.
    for (int asked : {10, outer / 3, outer - 50}) {
        console->AdjustControls(asked);
        const int left = console->findChild<QWidget*>(QStringLiteral("fraCategory"))->width();
        EXPECT_GE(left, outer / 4 - 2) << asked;
        EXPECT_LE(left, outer / 2 + 2) << asked;
    }
}

TEST_F(ConsoleTest, F5OpensTheDrugInquiryOnlyWithTheInquiryRight) {
    int inquiries = 0;
    registerWindow(QStringLiteral("DrugInquiry"), [&](const QVariantMap&) {
        ++inquiries;
        return WindowResult{};
    });
    open(QStringLiteral("SIRH"), QString(), QStringLiteral("1002"));
    // Form_KeyDown gets 116 here as the key the test name calls F5; employee 1002 holds the
    // inquiry right, so exactly one DrugInquiry window opens.
    console->Form_KeyDown(116);
    EXPECT_EQ(inquiries, 1);

    // After canDrugInquiry is set to 0 and the rights reloaded, the same key must open nothing and
    // request no end of the program.
    conn().execute(QStringLiteral("UPDATE tbPharmaUserSettings SET canDrugInquiry = 0 WHERE EmployeeID = '1002'"));
    console->LoadUserSettings(QStringLiteral("1002"));
    console->Form_KeyDown(116);
    EXPECT_EQ(inquiries, 1);
    EXPECT_EQ(endRequests, 0);
}

using rvtest::StationLock;

// While a save waits for another workstation's lock, the console's status bar says so and the window
// keeps painting; a window over the console (which covers the status bar) shows the notice on itself.
// The text goes when the wait ends.
TEST_F(ConsoleTest, AWaitForAnotherWorkstationShowsOnTheWindowThatWaits) {
    // Two rounds, the console alone and then a dialog covering it; each takes the lock from
    // another connection, runs an insert that waits on it until the 3-second timeout raises
    // AppError, and records what shows at the moment the wait text appears.
    open();
    console->show();
    QApplication::processEvents();
    auto& c = conn();
    // The wait runs into its time-out; what the windows show meanwhile is read once the notice shows.
    c.setCommandTimeout(3);
    for (const bool overConsole : {false, true}) {
        SCOPED_TRACE(overConsole ? "a window over the console" : "the console alone");
        // saving stays null in the first round, so notices() returns an empty list there.
        std::unique_ptr<QDialog> saving;
        if (overConsole) {
            saving = std::make_unique<QDialog>(console.get());
            saving->resize(console->size());
            saving->show();
            saving->activateWindow();
            QApplication::processEvents();
        }
        // The notices on the saving window that carry the waiting text and show.
        auto notices = [&] {
            QStringList shown;
            if (saving)
                for (const QLabel* l : saving->findChildren<QLabel*>())
                    if (l->isVisible()) shown << l->text();
            return shown;
        };
        // StationLock holds the lock through a second connection; if held is false the round stops
        // with its error text.
        StationLock other(*hospital);
        ASSERT_TRUE(other.held) << other.error.toStdString();
        QString during;
        QStringList onWindow;
        QImage painted;
        QObject scope;  // ends what this round left waiting
        rvtest::onceReady(&scope, [&] { return console->StatusMessage()->text() == db::lockWaitText(); }, [&] {
            // The status text is recorded only if the label is visible; an invisible label counts
            // as showing nothing.
            during = console->StatusMessage()->isVisible() ? console->StatusMessage()->text() : QString();
            onWindow = notices();
            // A non-null grab shows the console could still paint while the statement waited.
            painted = console->grab().toImage();
        });
        EXPECT_THROW(
            {
                db::Transaction t(c);
                c.execute(QStringLiteral("INSERT INTO STATION..tbNurseSetup (FIELD, Value) VALUES ('X', 'Y')"));
                t.commit();
            },
            AppError);
        EXPECT_EQ(during, db::lockWaitText());
        EXPECT_EQ(onWindow, overConsole ? QStringList{db::lockWaitText()} : QStringList());
        EXPECT_FALSE(painted.isNull());
        // Once AppError has been thrown, both the status text and the dialog's notice must be
        // gone.
        EXPECT_TRUE(console->StatusMessage()->text().isEmpty());
        EXPECT_EQ(notices(), QStringList());
    }
}

// The user switches windows while a save waits for another workstation: the console's activation (which
// reads the database) waits for the wait to end instead of failing in it and ending the program.
TEST_F(ConsoleTest, AnActivationDuringAWaitRunsWhenTheWaitEnds) {
    open();
    console->show();
    QApplication::processEvents();
    auto& c = conn();
    c.setCommandTimeout(3);
    StationLock other(*hospital);
    ASSERT_TRUE(other.held) << other.error.toStdString();
    // "not reached" remains if the callback never fires, so the later comparison with an empty
    // string fails in that case.
    QString panelDuring = QStringLiteral("not reached");
    QObject scope;
    // While the wait text shows, panel 1 is cleared and a WindowActivate event is sent; the panel
    // must still be empty afterwards, so the activation's database reads did not run during the
    // wait.
    rvtest::onceReady(&scope, [&] { return console->StatusMessage()->text() == db::lockWaitText(); }, [&] {
        console->Panel(1)->clear();
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(console.get(), &activate);
        panelDuring = console->Panel(1)->text();
    });
    // endsProgram reports whether running the block asked the program to end; a failed activation
    // inside the wait must not.
    const bool ended = rvtest::endsProgram([&] {
        EXPECT_THROW(
            {
                db::Transaction t(c);
                c.execute(QStringLiteral("INSERT INTO STATION..tbNurseSetup (FIELD, Value) VALUES ('X', 'Y')"));
                t.commit();
            },
            AppError);
    });
    EXPECT_FALSE(ended);
    EXPECT_EQ(endRequests, 0);
    EXPECT_EQ(panelDuring, QString());
    // Releasing the lock lets the deferred activation run; waitUntil pumps events until panel 1
    // fills with the name and its trailing space.
    other.release();
    EXPECT_TRUE(rvtest::waitUntil([&] {
        QApplication::processEvents();
        return !console->Panel(1)->text().isEmpty();
    }));
    EXPECT_EQ(console->Panel(1)->text(), QStringLiteral("ANNA REYES "));
}

namespace {

// The report menu's dangerous-drug command opens its parameter window.
TEST_F(ConsoleTest, DangerousDrugReportMenuOpensItsParameters) {
    open();
    QStringList shown;
    // modals->next catches the next modal dialog, records its objectName and rejects it, so the
    // test does not block on the parameter window.
    modals->next([&](QDialog& d) {
        shown << d.objectName();
        return static_cast<int>(QDialog::Rejected);
    });
    console->menuEntry(QStringLiteral("mnuPDEA"))->trigger();
    EXPECT_EQ(shown, QStringList{QStringLiteral("frmPDEA")});
}

}  // namespace
