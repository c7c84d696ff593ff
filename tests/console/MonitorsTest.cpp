/*
 * Tests ConsoleMonitors, the console's polling side: request indicators, blink and colour timers,
 * stock and expiry alerts, failed polls, the idle lock, the two assistant agents, discharge
 * clearing, return confirmations, package requests and the open-line count kept in the database.
 * MonitorsTest builds a bare root widget holding a ctlIndicators and a refill box, and records
 * every ConsoleHooks call (status texts, opened lists, lock screens) in its own fields. It creates
 * ConsoleMonitors lazily on the first monitors() call, so a test can change mdlMain or the tables
 * before the monitors exist. The server clock is fixed at kNow, and tests call the timer handlers
 * directly, so each test sets the exact order of polls. DischargeTest, ReturnsTest and PackageTest
 * add their own rows and frmView handlers; MonitorsOnConsoleTest runs on the full console fixture
 * instead.
 */
#include "ConsoleFixture.h"
#include "TestSupport.h"
#include "common/mdlMain.h"
#include "console/ConsoleMonitors.h"
#include "platform/WindowRegistry.h"
#include "console/ctlIndicators.h"
#include "console/frmClearPatient.h"
#include "console/frmDischargeNotice.h"
#include "console/ConsoleWindows.h"
#include "console/frmListPharmaCommunication.h"
#include "console/frmRequestKVRT.h"
#include "database/HospitalDatabase.h"
#include "database/procedures/MonitorProcedures.h"
#include "platform/AgentCharacter.h"
#include "platform/FlexGrid.h"
#include "platform/IdleTime.h"
#include "platform/Modal.h"
#include "platform/db/Procedures.h"
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace rv;

namespace {

// Two admissions, an out-patient and an emergency-room patient; request lines are added per test.
const QString kPatients = QStringLiteral(R"(
INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName) VALUES ('H1', 'DELA CRUZ', 'JUAN', 'P');
INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName) VALUES ('H2', 'O''BRIEN', 'MARY', 'K');
INSERT INTO PATIENT_DATA..tbPatient (IDNum, HospNum, AdmDate, RoomID, StationID, DoctorID) VALUES ('1001', 'H1', '2026-12-01 08:00:00', '201', '01', 'D1');
INSERT INTO PATIENT_DATA..tbPatient (IDNum, HospNum, AdmDate, RoomID, StationID, DoctorID) VALUES ('1002', 'H2', '2026-12-02 09:00:00', '305', '02', 'D1');
INSERT INTO PATIENT_DATA..tbOutPatient (IDNum, HospNum, ERNum, PatientType) VALUES ('500A', 'H1', 0, 'O');
INSERT INTO PATIENT_DATA..tbOutPatient (IDNum, HospNum, ERNum, PatientType) VALUES ('600E', 'H2', 1, 'E');
INSERT INTO PATIENT_DATA..tbHospitalInfo (ClientName, PHCSRIdleTime) VALUES ('TEST HOSPITAL', NULL);
INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName) VALUES ('D1', 'SANTOS', 'ANA');
)");

// Fixed server time: request lines and notices are dated earlier the same day, and the expiry
// check counts 90 days from here, so 2027-03-12 is inside and 2027-03-13 outside.
const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 0, 0));

// Adds one request line with revenue 'PH', status 'R', no IssuedDate and no ChargeSlip, the shape
// the in-patient and out-patient checks treat as open; item defaults to 10001.
void addLine(db::Connection& c, const QString& id, const QString& item = QStringLiteral("10001")) {
    c.execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (IDNum, RevenueID, ItemID, Quantity, "
                             "RequestDate, RecordStatus) VALUES (?, 'PH', ?, 1, '2026-12-12 08:00:00', 'R')"),
              {id, item});
}

class MonitorsTest : public rvtest::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // The clock is fixed before the hospital is opened and seeded, so every read in the test
        // sees kNow.
        db::setServerClock([] { return kNow; });
        openHospital(kPatients);
        // The refill box stands on the console itself; a stand-in here.
        root = std::make_unique<QWidget>();
        auto* lay = new QHBoxLayout(root.get());
        lay->addWidget(new ctlIndicators(root.get()));
        auto* refill = new QWidget(root.get());
        refill->setObjectName(QStringLiteral("pctRefill"));
        auto* button = new QPushButton(QStringLiteral("Refill Request"), refill);
        button->setObjectName(QStringLiteral("cmdRefill"));
        auto* count = new QLabel(QStringLiteral("0"), refill);
        count->setObjectName(QStringLiteral("lblRCount"));
        lay->addWidget(refill);
        // The hooks only record: status texts in order, "in", "out" or "er" for the three list
        // commands, and a count of lock screens, after which onLock runs so a test can act while
        // the lock screen is up.
        hooks.status = [this](const QString& s) { statusTexts << s; };
        hooks.mnuInpatient_Click = [this] { opened << QStringLiteral("in"); };
        hooks.mnuOutPatient_Click = [this] { opened << QStringLiteral("out"); };
        hooks.mnuERpatient_Click = [this] { opened << QStringLiteral("er"); };
        hooks.showLockScreen = [this] {
            ++locks;
            if (onLock) onLock();
        };
    }
    void TearDown() override {
        // mon is destroyed before root so the monitors never outlive the widgets they were given;
        // the idle source is cleared so one test's idle time does not reach the next.
        mon.reset();
        root.reset();
        setIdleSource({});
        clearWindows();
        SessionTest::TearDown();
    }
    // Builds ConsoleMonitors on the first call only; changes to mdlMain or tables made before that
    // call shape its construction, and mon.reset() forces a new one.
    ConsoleMonitors& monitors() {
        if (!mon) mon = std::make_unique<ConsoleMonitors>(root.get(), hooks);
        return *mon;
    }
    // isHidden rather than isVisible, because root is never shown and isVisible would be false for
    // every child.
    bool visible(const QString& name) { return !monitors().control(name)->isHidden(); }
    QString caption(const QString& name) { return monitors().label(name)->text(); }
    bool on(const QString& timer) { return monitors().timer(timer).Enabled(); }
    void sql(const QString& s, const QVariantList& p = {}) { conn().execute(s, p); }

    std::unique_ptr<QWidget> root;
    std::unique_ptr<ConsoleMonitors> mon;
    ConsoleHooks hooks;
    QStringList statusTexts, opened;
    int locks = 0;
    std::function<void()> onLock;
};

// ---- Request indicators.

TEST_F(MonitorsTest, InPatientIndicatorGoesPendingWithCountAndTreeClickQuietsIt) {
    // With no lines, the first tick shows the blue label, hides the badge and keeps timerDetect
    // running.
    monitors().timerDetect_Timer();
    EXPECT_TRUE(visible("lblPendingBlueIn"));
    EXPECT_FALSE(visible("lblPendingBlackIn"));
    EXPECT_FALSE(visible("Picture4"));  // count 0 hides the badge
    EXPECT_TRUE(on("timerDetect"));

    // Three in-patient lines over two admissions plus one out-patient line: the expected count is
    // 2, distinct admitted patients, not 3 lines or 4.
    addLine(conn(), "1001");
    addLine(conn(), "1001", "10002");
    addLine(conn(), "1002");
    addLine(conn(), "500A");  // an out-patient: not counted here
    monitors().timerDetect_Timer();
    EXPECT_TRUE(visible("lblPendingBlackIn"));
    EXPECT_FALSE(visible("lblPendingBlueIn"));
    EXPECT_EQ(caption("lblCountInReq"), "2");  // patients, not lines
    EXPECT_TRUE(visible("Picture4"));
    // Once pending is found, timerDetect stops and timerB runs instead, so the indicator stays
    // latched until ResetRequestIndicators.
    EXPECT_FALSE(on("timerDetect"));
    EXPECT_TRUE(on("timerB"));

    // ResetRequestIndicators undoes the latch: blue label back, timerDetect on, timerB off.
    monitors().ResetRequestIndicators();
    EXPECT_TRUE(visible("lblPendingBlueIn"));
    EXPECT_FALSE(visible("lblPendingBlackIn"));
    EXPECT_TRUE(on("timerDetect"));
    EXPECT_FALSE(on("timerB"));

    // Served lines are no longer pending.
    sql("UPDATE STATION..tbNurseCommunicationFile SET IssuedDate = '2026-12-12 09:00:00'");
    monitors().timerDetect_Timer();
    EXPECT_TRUE(visible("lblPendingBlueIn"));
    EXPECT_FALSE(visible("Picture4"));
}

TEST_F(MonitorsTest, ATickReadsAgainOnlyWhenTheRequestsChanged) {
    SKIP_ON_SERVER();  // the server does not tell what changed: every tick reads
    // Counts how often the in-patient count is read.
    const db::Procedure original = *db::Procedures::instance().find(QStringLiteral("PharmaCsr_Check_Communication_In_Count"));
    int reads = 0;
    db::Procedure counted = original;
    counted.body = [&](db::Connection& c, db::ProcArgs& a) {
        ++reads;
        return original.body(c, a);
    };
    db::Procedures::instance().add(counted);
    struct Restore {
        db::Procedure p;
        ~Restore() { db::Procedures::instance().add(p); }
    } restore{original};

    // Two ticks with no write in between: only the first reads, the second keeps its answer.
    monitors().timerDetect_Timer();
    monitors().timerDetect_Timer();
    EXPECT_EQ(reads, 1);  // nothing changed: the first answer stands
    EXPECT_TRUE(visible("lblPendingBlueIn"));

    // Another workstation's request line.
    auto other = db::Connection::open(hospital->connectionString() + QStringLiteral(";Workstation=B"));
    addLine(*other, "1001");
    monitors().timerDetect_Timer();
    EXPECT_EQ(reads, 2);
    EXPECT_TRUE(visible("lblPendingBlackIn"));
    EXPECT_EQ(caption("lblCountInReq"), "1");

    // This workstation's own change, and a change to the patients.
    addLine(conn(), "1002");
    monitors().timerDetect_Timer();
    EXPECT_EQ(caption("lblCountInReq"), "2");
    sql("DELETE FROM PATIENT_DATA..tbPatient WHERE IDNum = '1002'");
    monitors().timerDetect_Timer();
    EXPECT_EQ(caption("lblCountInReq"), "1");
    EXPECT_EQ(reads, 4);
    other->close();
}

// The check decides whether requests are pending and the count only fills the badge: a check that finds
// lines while the count answers 0 blinks the indicator without a badge; a count that answers while the
// check finds nothing does not.
TEST_F(MonitorsTest, TheCheckDecidesPendingAndTheCountOnlyTheBadge) {
    struct Case {
        // Only the named procedure's body is replaced; the other one keeps its real body and reads
        // the real lines.
        const char* replaced;  // the procedure that answers otherwise
        bool pending;
        bool badge;
    };
    const Case cases[] = {
        {"PharmaCsr_Check_Communication_In_Count", true, false},   // lines pending, count says 0
        {"PharmaCsr_Check_Communication_In", false, true},        // no lines by the check, count says 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replaced);
        // Each case deletes every line first, so the two cases never see each other's rows.
        sql("DELETE FROM STATION..tbNurseCommunicationFile");
        const QString name = QString::fromLatin1(c.replaced);
        const db::Procedure original = *db::Procedures::instance().find(name);
        db::Procedure standIn = original;
        const bool count = name.endsWith(QStringLiteral("_Count"));
        // A replaced count answers reqCount 0; a replaced check returns no row at all because its
        // WHERE 1 = 0 never holds.
        standIn.body = [&](db::Connection& conn, db::ProcArgs&) {
            return conn.query(count ? QStringLiteral("SELECT 0 AS reqCount") : QStringLiteral("SELECT 1 AS IDNum WHERE 1 = 0"));
        };
        db::Procedures::instance().add(standIn);
        struct Restore {
            db::Procedure p;
            ~Restore() { db::Procedures::instance().add(p); }
        } restore{original};
        // Count case: one real line so the real check finds pending; check case: two admissions so
        // the real count answers 2.
        if (count) addLine(conn(), "1001");
        else {
            for (const char* id : {"1001", "1002"}) addLine(conn(), id);
        }
        // Resetting first keeps a latch left by the previous case from deciding this one.
        monitors().ResetRequestIndicators();
        monitors().timerDetect_Timer();
        EXPECT_EQ(visible("lblPendingBlackIn"), c.pending);
        EXPECT_EQ(on("timerB"), c.pending);
        EXPECT_EQ(visible("Picture4"), c.badge);
        if (c.badge) { EXPECT_EQ(caption("lblCountInReq"), "2"); }
    }
}

// The polls run every few seconds on every workstation over all open lines: the open-line test must be
// answered from the open lines' index alone (a condition on a column the index lacks made a tick on a
// large hospital take twice as long).
TEST_F(MonitorsTest, OpenLinesAreFoundFromTheirIndexAlone) {
    SKIP_ON_SERVER();  // the embedded planner's own report
    // EXPLAIN QUERY PLAN lists the embedded planner's steps; their detail texts are joined with
    // '|' and must name a covering use of ixNurseCommOpen, so no table row is read to test the
    // condition.
    db::Recordset plan = conn().query(
        QStringLiteral("EXPLAIN QUERY PLAN SELECT DISTINCT c.IDNum FROM STATION..tbNurseCommunicationFile c WHERE ") +
            database::procedures::openRequestLineCondition(),
        {QStringLiteral("PH")});
    QStringList steps;
    for (; !plan.EOF_(); plan.MoveNext()) steps << plan.value(QStringLiteral("detail")).toString();
    EXPECT_TRUE(steps.join(u'|').contains(QStringLiteral("COVERING INDEX ixNurseCommOpen"))) << steps.join(u'|').toStdString();
}

TEST_F(MonitorsTest, EmergencyRoomIndicatorLatchesOnlyWhenSeparateER) {
    // With gSeparateER off, CheckPendingRequest3 is expected to find nothing even though an
    // emergency-room line exists.
    addLine(conn(), "600E");
    mdlMain.gSeparateER = false;
    EXPECT_FALSE(monitors().CheckPendingRequest3("PH"));

    mdlMain.gSeparateER = true;
    // TimerOut counts the emergency-room patient among out-patients; TimerER then latches its own
    // indicator, shows its count of 1 and turns itself off.
    monitors().TimerOut_Timer();
    EXPECT_EQ(caption("lblCountOutReq"), "1");  // the emergency-room patient is an out-patient too
    monitors().TimerER_Timer();
    EXPECT_TRUE(visible("lblPendingBlackER"));
    EXPECT_TRUE(visible("lblCountOutReqER"));
    EXPECT_EQ(caption("lblCountOutReqER"), "1");
    EXPECT_FALSE(on("TimerER"));

    // Unlike the in-patient indicator, the emergency-room latch survives closed lines and
    // ResetRequestIndicators: the label stays shown and TimerER stays off.
    sql("UPDATE STATION..tbNurseCommunicationFile SET IssuedDate = '2026-12-12 09:00:00'");
    monitors().ResetRequestIndicators();
    EXPECT_TRUE(visible("lblPendingBlackER"));
    EXPECT_FALSE(on("TimerER"));
}

TEST_F(MonitorsTest, ColourClockStepsSixShadesAndIndicatorsCopyIt) {
    QWidget* clock = monitors().control("lblPendingRed");
    // Seven ticks: six distinct values and then the first again, so the cycle is six long and
    // wraps to its start.
    const std::vector<quint32> expected{12632319, 8421631, 255, 192, 128, 64, 12632319};
    std::vector<quint32> seen;
    for (size_t i = 0; i < expected.size(); ++i) {
        monitors().TimerColor_Timer();
        seen.push_back(backColor(clock));
    }
    EXPECT_EQ(seen, expected);
    // timerB and tmrKVRTB copy the clock's current colour onto their own indicators, so both match
    // the clock's value after the seventh tick.
    monitors().timerB_Timer();
    monitors().tmrKVRTB_Timer();
    EXPECT_EQ(backColor(monitors().control("lblPendingBlackIn")), 12632319u);
    EXPECT_EQ(backColor(monitors().control("lblKVRT")), 12632319u);

    // A colour outside the cycle stays.
    setBackColor(clock, 4242);
    monitors().TimerColor_Timer();
    EXPECT_EQ(backColor(clock), 4242u);
}

TEST_F(MonitorsTest, BlinkSequencesOfRefillCashAlertsAndReturnButton) {
    struct Case {
        const char* control;
        void (ConsoleMonitors::*step)();
        quint32 start;
        std::vector<quint32> sequence;
    };
    // Each row: control, step handler, starting colour and the colours expected after each step;
    // the refill button alternates between two values and moves 255 to 64, while the cash and
    // expire labels keep a colour outside their pair.
    const std::vector<Case> cases{
        {"cmdRefill", &ConsoleMonitors::tmrRefillBlink_Timer, 64, {8388608, 64, 8388608}},
        {"cmdRefill", &ConsoleMonitors::tmrRefillBlink_Timer, 255, {64, 8388608}},
        {"lblCashPatient", &ConsoleMonitors::tmrCashBlink_Timer, 8388608, {64, 8388608}},
        {"lblCashPatient", &ConsoleMonitors::tmrCashBlink_Timer, 255, {255}},
        {"lblCriticalStocks", &ConsoleMonitors::tmrBlinkCritical_Timer, 8388608, {192, 8388608}},
        {"lblExpiringDrugs", &ConsoleMonitors::tmrBlinkExpire_Timer, 8388608, {192, 8388608}},
        {"lblExpiringDrugs", &ConsoleMonitors::tmrBlinkExpire_Timer, 64, {64}},
    };
    for (const Case& c : cases) {
        QWidget* w = monitors().control(QString::fromLatin1(c.control));
        setBackColor(w, c.start);
        std::vector<quint32> seen;
        for (size_t i = 0; i < c.sequence.size(); ++i) {
            (monitors().*c.step)();
            seen.push_back(backColor(w));
        }
        EXPECT_EQ(seen, c.sequence) << c.control << " from " << c.start;
    }

    // The return button pulses through twelve values and starts over.
    std::vector<quint32> pulse;
    // Thirteen ticks: six values down, the lowest repeated, six back up, and the thirteenth
    // starting over at the first value.
    for (int i = 0; i < 13; ++i) {
        monitors().Timer2_Timer();
        pulse.push_back(backColor(monitors().control("cmdCommunication")));
    }
    const std::vector<quint32> expected{12648447, 8454143, 65535, 49344, 32896, 16448, 16448,
                                        32896,    49344,   65535, 8454143, 12648447, 12648447};
    EXPECT_EQ(pulse, expected);
}

TEST_F(MonitorsTest, AlertChecksFollowTheirQueries) {
    // A low item at location '21' is ignored and lblCriticalStocks keeps kNavy; at '20', on-hand 5
    // equal to minimum 5 starts tmrBlinkCritical.
    sql("INSERT INTO tbInvent (ItemID, LocationID, OnHand, MinStockLevel, ItemStatus) VALUES ('A', '21', 2, 5, 0)");
    monitors().tmrCriticalStocks_Timer();
    EXPECT_FALSE(on("tmrBlinkCritical"));  // another location does not count
    EXPECT_EQ(backColor(monitors().control("lblCriticalStocks")), wincolor::kNavy);
    sql("INSERT INTO tbInvent (ItemID, LocationID, OnHand, MinStockLevel, ItemStatus) VALUES ('A', '20', 5, 5, 0)");
    monitors().tmrCriticalStocks_Timer();
    EXPECT_TRUE(on("tmrBlinkCritical"));  // on-hand equal to the minimum

    monitors().tmrExpiringDrugs_Timer();
    EXPECT_FALSE(on("tmrBlinkExpire"));
    // No lots: no blink; a lot expiring exactly 90 days after kNow blinks, and moving it to 91
    // days stops the blink.
    sql("INSERT INTO tbInvLotExpiry (ItemID, LocationID, ExpiryDate, Quantity) VALUES ('A', '20', '2027-03-12', 4)");
    monitors().tmrExpiringDrugs_Timer();
    EXPECT_TRUE(on("tmrBlinkExpire"));  // 90 days from the server's date
    sql("UPDATE tbInvLotExpiry SET ExpiryDate = '2027-03-13'");
    monitors().tmrExpiringDrugs_Timer();
    EXPECT_FALSE(on("tmrBlinkExpire"));
}

// ---- Failed polls.

TEST_F(MonitorsTest, DatabaseOutageKeepsEveryIndicatorAndRetriesNextTick) {
    addLine(conn(), "1001");
    mdlMain.gPharmaPackageRequest = true;
    // Pending is found once and then reset, so the outage starts from the reset state with
    // timerDetect running.
    monitors().timerDetect_Timer();  // pending before the outage
    ASSERT_TRUE(visible("lblPendingBlackIn"));
    monitors().ResetRequestIndicators();

    // The tables the polls read are gone (the database cannot answer).
    sql("ALTER TABLE STATION..tbNurseCommunicationFile RENAME TO tbGone");
    sql("ALTER TABLE STATION..tbNurseCommOpenLines RENAME TO tbGone5");
    sql("ALTER TABLE STATION..tbNurseDischargeNotice RENAME TO tbGone2");
    sql("ALTER TABLE tbPharmaCommunication RENAME TO tbGone3");
    sql("ALTER TABLE tbPharmaPackageRequest RENAME TO tbGone4");
    mdlMain.gSeparateER = true;
    const bool ended = rvtest::endsProgram([&] {
        monitors().timerDetect_Timer();
        monitors().TimerOut_Timer();
        monitors().TimerER_Timer();
        monitors().tmrRefill_Timer();
        monitors().tmrNotice_Timer();
        monitors().tmrPeedyNotice_Timer();
        monitors().Timer1_Timer();
        monitors().tmrDetectKVRT_Timer();
    });
    EXPECT_FALSE(ended);
    // After the failures: indicators keep their reset state, detection timers stay armed to try
    // again, neither agent is given anything, the last status text is kUnreachable and no box
    // opens.
    EXPECT_TRUE(visible("lblPendingBlueIn"));
    EXPECT_FALSE(visible("lblPendingBlackIn"));
    EXPECT_FALSE(visible("lblPendingBlackER"));
    EXPECT_FALSE(visible("lblKVRT"));
    EXPECT_TRUE(on("timerDetect"));
    EXPECT_TRUE(on("TimerER"));
    EXPECT_TRUE(on("tmrDetectKVRT"));
    EXPECT_TRUE(on("tmrNotice"));
    EXPECT_TRUE(on("tmrPeedyNotice"));
    EXPECT_FALSE(on("tmrMerlin"));
    EXPECT_FALSE(on("Timer2"));
    EXPECT_TRUE(monitors().Agent1->requests().isEmpty());
    EXPECT_TRUE(monitors().agtPeedy->requests().isEmpty());
    ASSERT_FALSE(statusTexts.isEmpty());
    EXPECT_EQ(statusTexts.last(), ConsoleMonitors::kUnreachable);
    EXPECT_TRUE(messages->boxes().empty());

    // Restoring just the two request tables is enough for timerDetect: pending latches again, the
    // status is cleared with an empty text and reachable() is true.
    sql("ALTER TABLE STATION..tbGone RENAME TO tbNurseCommunicationFile");
    sql("ALTER TABLE STATION..tbGone5 RENAME TO tbNurseCommOpenLines");
    monitors().timerDetect_Timer();
    EXPECT_TRUE(visible("lblPendingBlackIn"));
    EXPECT_EQ(statusTexts.last(), QString());
    EXPECT_TRUE(monitors().reachable());
}

TEST_F(MonitorsTest, EveryFailedTickSaysAgainThatTheDatabaseCannotBeReached) {
    sql("ALTER TABLE STATION..tbNurseCommunicationFile RENAME TO tbGone");
    sql("ALTER TABLE STATION..tbNurseCommOpenLines RENAME TO tbGone2");
    // The first failed tick writes kUnreachable exactly once.
    monitors().timerDetect_Timer();
    ASSERT_EQ(statusTexts, QStringList{ConsoleMonitors::kUnreachable});
    // Something else wrote over the status bar (a menu's tip); the next failed tick puts the message back.
    statusTexts.clear();
    // The list is cleared as if another text had replaced the message; a failed tick of a
    // different poll must write kUnreachable again.
    monitors().TimerOut_Timer();
    EXPECT_EQ(statusTexts, QStringList{ConsoleMonitors::kUnreachable});

    sql("ALTER TABLE STATION..tbGone RENAME TO tbNurseCommunicationFile");
    sql("ALTER TABLE STATION..tbGone2 RENAME TO tbNurseCommOpenLines");
    statusTexts.clear();
    // Two successful ticks after recovery give a single empty text.
    monitors().timerDetect_Timer();
    monitors().TimerOut_Timer();
    EXPECT_EQ(statusTexts, QStringList{QString()});  // cleared once, other messages left alone afterwards
}

// A station file found damaged while polling is told as damaged, naming the file, not as out of reach.
TEST_F(MonitorsTest, AFailedPollOnADamagedFileSaysTheFileIsDamaged) {
    SKIP_ON_SERVER();
    // The embedded STATION database lives in its own file in the hospital folder; after checking
    // the page size is 4096, every page from the second onward is overwritten with one fixed byte,
    // leaving the first page's header to be read.
    const QString station = QDir(hospital->folder()).filePath(QStringLiteral("STATION.db"));
    {
        QFile f(station);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 pageSize = 4096;
        ASSERT_EQ(conn().scalar(QStringLiteral("PRAGMA STATION.page_size")).toInt(), pageSize);
        for (qint64 at = pageSize; at < f.size(); at += pageSize) {
            f.seek(at);
            f.write(QByteArray(pageSize, '\x44'));
        }
        // A new change counter, as another program's write leaves it, so that the pages are read again.
        f.seek(24);
        f.write(QByteArray("\x7f\x7f\x7f\x7f", 4));
    }
    // The poll must name the damaged file by its native path in the status text, open no box and
    // leave the pending indicator off.
    monitors().timerDetect_Timer();
    ASSERT_FALSE(statusTexts.isEmpty());
    EXPECT_TRUE(statusTexts.last().contains(QStringLiteral("\"%1\" is damaged").arg(QDir::toNativeSeparators(station))))
        << statusTexts.last().toStdString();
    EXPECT_TRUE(messages->boxes().empty());
    EXPECT_FALSE(visible("lblPendingBlackIn"));
}

// ---- Idle lock.

TEST_F(MonitorsTest, IdleLockBoundaryAndLimit) {
    struct Case {
        // A null PHCSRIdleTime means the default limit of 59 seconds.
        QVariant stored;  // PHCSRIdleTime
        qint64 idleMs;
        bool locks;
    };
    // Label2 shows idle milliseconds rounded half up to seconds and a lock comes only above the
    // limit: 59'499 gives 59, no lock; 59'500 gives 60, lock; with 30, 30'000 gives 30 and does
    // not lock.
    const std::vector<Case> cases{
        {QVariant(), 59'499, false},  // shown 59 = the default limit
        {QVariant(), 59'500, true},   // shown 60
        {30, 30'000, false},
        {30, 31'000, true},
        {1200, 1'199'000, false},     // limits of 1000 s and more compare as numbers
        {1200, 1'201'000, true},
        {59, 3'000'000'000LL, true},  // weeks of idle time stay exact
    };
    for (const Case& c : cases) {
        sql("UPDATE PATIENT_DATA..tbHospitalInfo SET PHCSRIdleTime = ?", {c.stored});
        locks = 0;
        // The monitors object lives across cases, so mIdleLimit is reloaded from IdleTime() by
        // hand after each UPDATE.
        monitors().mIdleLimit = monitors().IdleTime();
        const qint64 ms = c.idleMs;
        setIdleSource([ms] { return ms; });
        monitors().TimerAutoLock_Timer();
        EXPECT_EQ(locks, c.locks ? 1 : 0) << c.stored.toString().toStdString() << " " << c.idleMs;
        EXPECT_EQ(caption("Label2"), QString::number((c.idleMs + 500) / 1000));
    }
}

TEST_F(MonitorsTest, LockScreenIsNeverStackedAndNoRowMeansDefaultLimit) {
    sql("DELETE FROM PATIENT_DATA..tbHospitalInfo");
    // With no hospital info row, IdleTime is expected to fall back to 59.
    EXPECT_EQ(monitors().IdleTime(), 59);
    monitors().mIdleLimit = 59;
    setIdleSource([] { return 120'000; });
    // The lock screen's event loop keeps the timer ticking.
    onLock = [this] {
        EXPECT_TRUE(monitors().locked());
        monitors().TimerAutoLock_Timer();
        monitors().TimerAutoLock_Timer();
    };
    monitors().TimerAutoLock_Timer();
    EXPECT_EQ(locks, 1);
    EXPECT_FALSE(monitors().locked());
}

TEST_F(MonitorsTest, LoadSetUpFollowsClientOptionsAndSwitches) {
    struct Case {
        const char* client;
        bool separateER, package, switch7;
        bool autoLock, er, kvrt, critical, cash;
    };
    const std::vector<Case> cases{
        {"KELSY", true, true, true, true, true, true, true, true},
        {"WOXEN", false, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        // A fresh ConsoleMonitors per row so Form_Load runs on a new object, not one already set
        // up by the previous client.
        mon.reset();
        mdlMain.gClientCode = QString::fromLatin1(c.client);
        mdlMain.gSeparateER = c.separateER;
        mdlMain.gPharmaPackageRequest = c.package;
        sql("DELETE FROM tbPharmaSwitch");
        if (c.switch7) sql("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('7', 1)");
        monitors().Form_Load();
        EXPECT_EQ(on("TimerAutoLock"), c.autoLock) << c.client;
        EXPECT_EQ(on("TimerER"), c.er) << c.client;
        EXPECT_EQ(visible("Picture3"), c.er) << c.client;
        EXPECT_EQ(on("tmrDetectKVRT"), c.kvrt) << c.client;
        EXPECT_EQ(visible("lblKVRTBlue"), c.kvrt) << c.client;
        EXPECT_EQ(on("tmrCriticalStocks"), c.critical) << c.client;
        EXPECT_EQ(visible("lblCriticalStocks"), c.critical) << c.client;
        EXPECT_EQ(on("tmrCash"), c.cash) << c.client;
        EXPECT_FALSE(on("tmrExpiringDrugs")) << c.client;
        // mIdleLimit is 59 for both rows, as no PHCSRIdleTime is stored, and tmrRefill's Interval
        // is 600 in both.
        EXPECT_EQ(monitors().mIdleLimit, 59);
        EXPECT_EQ(monitors().timer("tmrRefill").Interval(), 600);
    }
}

// ---- Assistant characters.

const QStringList kMerlinScript{"Show", "Play announce", "Speak You have a discharge notice!",
                                "Speak Double Click on the wizard.", "Play idle1_1"};
// The exact request lists each agent queues for one announcement; the notice tests compare the
// queued requests against them.
const QStringList kPeedyScript{"Show", "Play announce", "Speak Hi i'm Peedy. You have pending requests!",
                               "Speak To process requests, double click me!", "Play idle1_1"};

TEST_F(MonitorsTest, MerlinAnnouncesNoticesAndRepeatsUntilNoneAreLeft) {
    // With no notice, Agent1 is only asked to Hide, tmrMerlin stays off and tmrNotice keeps
    // running.
    monitors().tmrNotice_Timer();
    EXPECT_EQ(monitors().Agent1->requests(), QStringList{"Hide"});
    EXPECT_FALSE(on("tmrMerlin"));
    EXPECT_TRUE(on("tmrNotice"));

    sql("INSERT INTO STATION..tbNurseDischargeNotice (IDNum, RevenueID, NoticeDate, DischargeNurse) VALUES "
        "('1001', 'PH', '2026-12-12 09:00:00', 'NURSE A')");
    monitors().Agent1->clearRequests();
    // One PH notice for admission 1001 queues the script and arms tmrMerlin; a tmrMerlin tick
    // queues it again, doubling the list, and flush leaves the last spoken text in the balloon.
    monitors().tmrNotice_Timer();
    EXPECT_EQ(monitors().Agent1->requests(), kMerlinScript);
    EXPECT_TRUE(on("tmrMerlin"));
    monitors().tmrMerlin_Timer();
    EXPECT_EQ(monitors().Agent1->requests().size(), 2 * kMerlinScript.size());
    monitors().Agent1->flush();
    EXPECT_TRUE(monitors().Agent1->shown());
    EXPECT_EQ(monitors().Agent1->balloon(), "Double Click on the wizard.");

    // Cleared notices are not announced.
    sql("INSERT INTO tbPharmaClearance (IDNum, DepartmentID, UserID, ClearDate) VALUES ('1001', 'PH', '1001', '2026-12-12')");
    monitors().tmrNotice_Timer();
    monitors().Agent1->flush();
    EXPECT_FALSE(monitors().Agent1->shown());
    EXPECT_FALSE(on("tmrMerlin"));
}

TEST_F(MonitorsTest, PeedyAnnouncesPendingRequestsAndHidesWhenServed) {
    // With no lines, agtPeedy's timer stays off while the notice check keeps running.
    monitors().tmrPeedyNotice_Timer();
    EXPECT_FALSE(on("tmrPeedy"));
    EXPECT_TRUE(on("tmrPeedyNotice"));

    // One out-patient line makes the check queue kPeedyScript, arm tmrPeedy and also refresh
    // lblCountOutReq.
    addLine(conn(), "500A");
    monitors().agtPeedy->clearRequests();
    monitors().tmrPeedyNotice_Timer();
    EXPECT_EQ(monitors().agtPeedy->requests(), kPeedyScript);
    EXPECT_TRUE(on("tmrPeedy"));
    EXPECT_EQ(caption("lblCountOutReq"), "1");  // the check refreshes the badge
    monitors().agtPeedy->flush();
    ASSERT_TRUE(monitors().agtPeedy->shown());

    sql("UPDATE STATION..tbNurseCommunicationFile SET IssuedDate = '2026-12-12 09:00:00'");
    // A speech is queued after the lines close; the check must hide agtPeedy and leave nothing
    // pending even so.
    monitors().agtPeedy->Speak("still queued");
    monitors().tmrPeedyNotice_Timer();
    EXPECT_FALSE(monitors().agtPeedy->shown());  // hidden although the queue was stopped
    EXPECT_EQ(monitors().agtPeedy->pending(), 0);
    EXPECT_FALSE(on("tmrPeedy"));

    // Switch 14 silences peedy for good: nothing asked, nothing re-armed.
    addLine(conn(), "1001");
    sql("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('14', 1)");
    // tmrPeedyNotice is turned off by hand first, so finding it still off afterwards shows the
    // check did not re-arm it.
    monitors().timer("tmrPeedyNotice").setEnabled(false);
    monitors().agtPeedy->clearRequests();
    monitors().tmrPeedyNotice_Timer();
    EXPECT_TRUE(monitors().agtPeedy->requests().isEmpty());
    EXPECT_FALSE(on("tmrPeedyNotice"));
}

TEST_F(MonitorsTest, PeedyDoubleClickOpensTheFirstListWithWork) {
    struct Case {
        QStringList lines;
        bool separateER;
        QString opens;
    };
    // In-patient work is opened before out-patient work; an emergency-room line with separate ER
    // opens the out-patient list; no lines opens nothing.
    const std::vector<Case> cases{
        {{"1001", "500A"}, false, "in"},
        {{"500A"}, false, "out"},
        {{"600E"}, true, "out"},  // the emergency-room patient is an out-patient too
        {{}, true, ""},
    };
    for (const Case& c : cases) {
        sql("DELETE FROM STATION..tbNurseCommunicationFile");
        for (const QString& id : c.lines) addLine(conn(), id);
        mdlMain.gSeparateER = c.separateER;
        opened.clear();
        // The notice timer is switched off before each double-click and must be on after it,
        // showing the check ran afterwards.
        monitors().timer("tmrPeedyNotice").setEnabled(false);
        monitors().agtPeedy_DblClick();
        EXPECT_EQ(opened.join(","), c.opens) << c.lines.join(",").toStdString();
        EXPECT_TRUE(on("tmrPeedyNotice"));  // the check ran afterwards
    }
}

// ---- Discharge notices.

class DischargeTest : public MonitorsTest {
protected:
    void SetUp() override {
        MonitorsTest::SetUp();
        // Two notices: 1001 with time, nurse and remarks, and 1002 with a NULL NoticeDate for the
        // empty-cell check.
        sql("INSERT INTO STATION..tbNurseDischargeNotice (IDNum, RevenueID, NoticeDate, OrderedDate, DischargeNurse, "
            "Remarks) VALUES ('1001', 'PH', '2026-12-12 09:00:00', '2026-12-12 08:30:00', 'NURSE A', 'home today')");
        sql("INSERT INTO STATION..tbNurseDischargeNotice (IDNum, RevenueID, NoticeDate, DischargeNurse) VALUES "
            "('1002', 'PH', NULL, 'NURSE B')");
    }
    // Makes current the row whose third column holds the admission number, then clicks cmdSelect;
    // with no match the current row is left as it was.
    static void choose(QDialog& d, const QString& admission) {
        auto* list = d.findChild<QTreeWidget*>("lvwRequest");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(2) == admission) list->setCurrentItem(list->topLevelItem(i));
        d.findChild<QPushButton*>("cmdSelect")->click();
    }
};

TEST_F(DischargeTest, ClearingAPatientRunsTheWholeSequence) {
    // tmrMerlin is turned on first so the test can see it switched off while the list and the
    // clear window are open.
    monitors().timer("tmrMerlin").setEnabled(true);
    bool timersOffInList = false, timersOffInClear = false;
    QStringList rows;
    // The first modal is the notice list: each row's five cells are recorded joined with '|' and
    // 1001 is chosen.
    modals->next([&](QDialog& d) {
        timersOffInList = !on("tmrNotice") && !on("tmrMerlin");
        auto* list = d.findChild<QTreeWidget*>("lvwRequest");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < 5; ++c) cells << list->topLevelItem(i)->text(c);
            rows << cells.join("|");
        }
        choose(d, "1001");
        return d.result();
    });
    // The second modal is the clear window: its fields are checked, remarks containing an
    // apostrophe are typed and Save is clicked.
    modals->next([&](QDialog& d) {
        timersOffInClear = !on("tmrNotice") && !on("tmrMerlin");
        EXPECT_EQ(d.findChild<QLineEdit*>("txtSname")->text(), "DELA CRUZ");
        EXPECT_EQ(d.findChild<QLineEdit*>("txtDoctor")->text(), "SANTOS, ANA");
        EXPECT_EQ(d.findChild<QLineEdit*>("txtClearedBy")->text(), "(1001) TEST USER");
        EXPECT_EQ(d.findChild<QLineEdit*>("txtClearDate")->text(), "For clearing");
        d.findChild<QPlainTextEdit*>("txtClearRemarks")->setPlainText("O'BRIEN's meds returned");
        d.findChild<QPushButton*>("cmdSave")->click();
        return d.result();
    });
    monitors().Load_Discharge_Notice();

    EXPECT_TRUE(timersOffInList);
    EXPECT_TRUE(timersOffInClear);
    ASSERT_EQ(rows.size(), 2);
    // The notice time is shown month/day/year with a 12-hour clock; the NULL time of the second
    // row shows as an empty cell.
    EXPECT_EQ(rows[0], "DELA CRUZ, JUAN P|201|1001|NURSE A|12/12/2026 09:00:00 AM");
    EXPECT_EQ(rows[1], "O'BRIEN, MARY K|305|1002|NURSE B|");  // a Null notice time shows empty
    EXPECT_TRUE(messages->shown("Patient has been cleared for discharge."));
    const db::Recordset cl = conn().query("SELECT UserID, ClearRemarks FROM tbPharmaClearance WHERE IDNum = '1001'");
    ASSERT_EQ(cl.RecordCount(), 1);
    EXPECT_EQ(cl.text("UserID"), "1001");
    EXPECT_EQ(cl.text("ClearRemarks"), "O'BRIEN's meds returned");
    // The closing notice check: one notice left, merlin announces again.
    EXPECT_TRUE(on("tmrNotice"));
    EXPECT_TRUE(on("tmrMerlin"));
    // The last five queued requests equal the script, so the closing check announced again for the
    // notice still left.
    EXPECT_EQ(monitors().Agent1->requests().mid(monitors().Agent1->requests().size() - 5), kMerlinScript);
}

TEST_F(DischargeTest, PendingRequestsOrCreditMemosRefuseTheClearing) {
    // A pending line for 1001 makes Valid() false: one "With Pending" box, no clear window,
    // tmrNotice back on, and closing leaves IDNum empty.
    addLine(conn(), "1001");
    modals->next([&](QDialog& d) {
        choose(d, "1001");
        auto& notice = static_cast<frmDischargeNotice&>(d);
        EXPECT_FALSE(notice.Valid());
        d.findChild<QPushButton*>("cmdClose")->click();
        EXPECT_EQ(notice.IDNum(), "");
        return d.result();
    });
    monitors().Load_Discharge_Notice();
    ASSERT_EQ(messages->boxes().size(), 1u);
    EXPECT_EQ(messages->boxes()[0].text,
              "Sorry, but you cannot clear patient with pending requests.\r\nPlease process the request/s first.");
    EXPECT_EQ(messages->boxes()[0].title, "With Pending");
    EXPECT_EQ(modals->shown().size(), 1);  // no clear window
    EXPECT_TRUE(on("tmrNotice"));

    // An unposted station return of the patient stops the save.
    sql("INSERT INTO tbPharmaCommunication (IDNum, RevenueID, isPosted, RecordStatus, CreditMemo) VALUES "
        "('1002', 'PC', 0, NULL, 'CM1')");
    messages->clear();
    frmClearPatient clear("1002", &monitors());
    clear.findChild<QPushButton*>("cmdSave")->click();
    EXPECT_EQ(messages->texts(), QStringList{"Patient has pending credit memo request."});
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbPharmaClearance").toInt(), 0);
}

TEST_F(DischargeTest, ClearWindowIsReadOnlyWhenClearedOrWithoutRecord) {
    sql("INSERT INTO tbPharmaClearance (IDNum, DepartmentID, UserID, ClearDate, ClearRemarks) VALUES "
        "('1001', 'PH', '2002', '2026-12-12 09:30:00', 'done')");
    // An already cleared record: Save disabled, Ignore relabelled "&Close", cleared-by showing the
    // stored UserID as it is, remarks read-only.
    frmClearPatient cleared("1001", &monitors());
    EXPECT_FALSE(cleared.findChild<QPushButton*>("cmdSave")->isEnabled());
    EXPECT_EQ(cleared.findChild<QPushButton*>("cmdIgnore")->text(), "&Close");
    EXPECT_EQ(cleared.findChild<QLineEdit*>("txtClearedBy")->text(), "2002");
    EXPECT_EQ(cleared.findChild<QPlainTextEdit*>("txtClearRemarks")->toPlainText(), "done");
    EXPECT_TRUE(cleared.findChild<QPlainTextEdit*>("txtClearRemarks")->isReadOnly());

    // An admission with no notice: hasRecord() is false and Save opens no box and writes no row.
    frmClearPatient none("9999", &monitors());
    EXPECT_FALSE(none.hasRecord());
    none.cmdSave_Click();
    EXPECT_TRUE(messages->boxes().empty());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbPharmaClearance WHERE IDNum <> '1001'").toInt(), 0);

    // WarningNotice is true for 1002, which has a notice, and false for an out-patient with none.
    EXPECT_TRUE(monitors().WarningNotice("1002"));
    EXPECT_FALSE(monitors().WarningNotice("500A"));
}

// ---- Return confirmations.

class ReturnsTest : public MonitorsTest {
protected:
    void SetUp() override {
        MonitorsTest::SetUp();
        // Three 'PC' rows on credit memo CM7 for 1001, each issued 3 and returned 1, status ''
        // (unconfirmed); employee 1001 gets canReturned, and frmView records
        // "WhatReport:CreditMemo".
        for (const char* item : {"10001", "10002", "10004"})
            sql("INSERT INTO tbPharmaCommunication (IDNum, RevenueID, CreditMemo, ItemID, QtyIssued, QtyReturned, "
                "RequestDate, RecordStatus) VALUES ('1001', 'PC', 'CM7', ?, 3, 1, '2026-12-12 07:00:00', '')",
                {QString::fromLatin1(item)});
        sql("INSERT INTO tbPharmaUserSettings (EmployeeID, canReturned) VALUES ('1001', 1)");
        registerWindow("frmView", [this](const QVariantMap& p) {
            reports << p.value("WhatReport").toString() + ":" + p.value("CreditMemo").toString();
            return WindowResult{};
        });
    }
    QStringList reports;
    QString lastBox;
};

TEST_F(ReturnsTest, PollPulsesWhileConfirmationsWait) {
    // Unconfirmed rows make Timer1 arm the pulse Timer2; once every row is 'C', Timer1 turns it
    // off and the button goes back to kButtonFace.
    monitors().Timer1_Timer();
    EXPECT_TRUE(on("Timer2"));
    sql("UPDATE tbPharmaCommunication SET RecordStatus = 'C'");
    monitors().Timer2_Timer();
    monitors().Timer1_Timer();
    EXPECT_FALSE(on("Timer2"));
    EXPECT_EQ(backColor(monitors().control("cmdCommunication")), wincolor::kButtonFace);
}

TEST_F(ReturnsTest, ConfirmingStampsEveryRowOnceAndPrintsTheCreditMemo) {
    frmListPharmaCommunication list;
    // A heading row plus three lines; confirming row 2 stamps all three CM7 rows with 'C',
    // employee 1001 and kNow, prints report 57 once and reloads to the heading alone.
    ASSERT_EQ(list.grid()->Rows(), 4);
    list.grid()->setRow(2);
    EXPECT_EQ(list.grid()->TextMatrix(2, 3), "CM7");
    list.cmdConfirm_Click();
    EXPECT_EQ(messages->texts(), (QStringList{"Are you sure you want to confirm this transaction?",
                                              "Transaction successfully confirmed."}));
    EXPECT_EQ(reports, QStringList{"57:CM7"});
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbPharmaCommunication WHERE RecordStatus = 'C' AND ProcessBy = '1001' "
                            "AND ProcessDate = '2026-12-12 10:00:00'").toInt(), 3);
    EXPECT_EQ(list.grid()->Rows(), 1);  // reloaded: nothing unconfirmed left
}

// An employee with no rights row (a take-over at the lock screen, the list left open) confirms nothing,
// and the console's roads do not open the list for them.
TEST_F(ReturnsTest, AnEmployeeWithoutRightsConfirmsNothing) {
    frmListPharmaCommunication list;
    list.grid()->setRow(1);
    // Employee 1099 has no rights row: even answering yes, nothing is stamped or printed, and
    // opening the list through registerConsoleWindows shows the same refusal and no modal.
    mdlMain.gEmployeeCode = "1099";
    messages->answer(vbYes);
    list.cmdConfirm_Click();
    EXPECT_EQ(messages->texts().last(), "You are not allowed to confirm returned medicines.");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbPharmaCommunication WHERE RecordStatus = 'C'").toInt(), 0);
    EXPECT_TRUE(reports.isEmpty());
    registerConsoleWindows();
    messages->clear();
    openWindow("frmListPharmaCommunication");
    EXPECT_EQ(messages->texts(), QStringList{"You are not allowed to confirm returned medicines."});
    EXPECT_TRUE(modals->shown().isEmpty());
}

TEST_F(ReturnsTest, AnotherWorkstationConfirmingFirstIsReportedNotStampedAgain) {
    // Both workstations have the request on screen.
    frmListPharmaCommunication mine;
    mine.grid()->setRow(1);
    // The other workstation confirms while this one asks its question.
    setMsgBoxHandler([this](const MsgBoxCall& call) {
        if (call.text.startsWith("Are you sure")) {
            sql("UPDATE tbPharmaCommunication SET RecordStatus = 'C', ProcessBy = '2002', ProcessDate = '2026-12-12 09:59:00' "
                "WHERE CreditMemo = 'CM7'");
            return int(vbYes);
        }
        lastBox = call.text;
        return int(vbOK);
    });
    mine.cmdConfirm_Click();
    // messages is rebuilt so the second part starts with an empty record of boxes.
    messages.reset();
    messages = std::make_unique<rvtest::ScriptedMessages>();
    // The refusal names the memo and its first item; the three rows keep 2002's stamp and nothing
    // is printed.
    EXPECT_EQ(lastBox, "(CM7) 10001- \r\nis already confirmed.");
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbPharmaCommunication WHERE ProcessBy = '2002' AND "
                            "ProcessDate = '2026-12-12 09:59:00'").toInt(), 3);

    // Asked again later, it says so before asking.
    frmListPharmaCommunication later;
    // optAll lists confirmed rows too; confirming one then shows the refusal alone, before any
    // question.
    later.findChild<QRadioButton*>("optAll")->click();
    later.grid()->setRow(1);
    later.cmdConfirm_Click();
    EXPECT_EQ(messages->texts(), QStringList{"(CM7) 10001- \r\nis already confirmed."});
}

// ---- Package requests.

class PackageTest : public MonitorsTest {
protected:
    void SetUp() override {
        MonitorsTest::SetUp();
        // One package request PK1 for admission 1002 with one detail line; frmView records
        // "WhatReport:Chargeslip" and package requests are switched on.
        sql("INSERT INTO tbPharmaPackageRequest (ChargeSlip, RevenueID, HospNum, IDNum, Company, RequestDate) VALUES "
            "('PK1', 'PH', 'H2', '1002', 'ACME', '2026-12-12 08:00:00')");
        sql("INSERT INTO tbPharmaPackageRequestDetail (ChargeSlip, ItemID, Quantity, Amount) VALUES ('PK1', '10001', 2, 50)");
        registerWindow("frmView", [this](const QVariantMap& p) {
            reports << p.value("WhatReport").toString() + ":" + p.value("Chargeslip").toString();
            return WindowResult{};
        });
        mdlMain.gPharmaPackageRequest = true;
    }
    QStringList reports;
};

TEST_F(PackageTest, IndicatorLatchesOnTheFirstRequestOfTheDay) {
    // CheckKVRT_Request answers false with package requests off, and for 12/11/2026, a day with no
    // request.
    mdlMain.gPharmaPackageRequest = false;
    EXPECT_FALSE(monitors().CheckKVRT_Request("12/12/2026"));
    mdlMain.gPharmaPackageRequest = true;
    EXPECT_FALSE(monitors().CheckKVRT_Request("12/11/2026"));

    // The detection tick latches: lblKVRT and picKVRT shown, the blue label hidden, detection off
    // and tmrKVRTB blinking.
    monitors().tmrDetectKVRT_Timer();
    EXPECT_TRUE(visible("lblKVRT"));
    EXPECT_TRUE(visible("picKVRT"));
    EXPECT_FALSE(visible("lblKVRTBlue"));
    EXPECT_FALSE(on("tmrDetectKVRT"));
    EXPECT_TRUE(on("tmrKVRTB"));
}

TEST_F(PackageTest, ARequestIsProcessedOnceEvenFromTwoWorkstations) {
    // Both windows load PK1 before either processes it; a No answer processes nothing.
    frmRequestKVRT mine, theirs;
    ASSERT_EQ(mine.header()->Rows(), 2);
    EXPECT_EQ(mine.header()->TextMatrix(1, 2), "O'BRIEN, MARY K");
    EXPECT_EQ(mine.details()->TextMatrix(1, 2), "10001");

    // Declining the question processes nothing.
    messages->answer(vbNo);
    mine.cmdProcess_Click();
    EXPECT_TRUE(reports.isEmpty());

    // The second Process prints report 72 for PK1 and reloads with only the heading row.
    mine.cmdProcess_Click();
    EXPECT_EQ(reports, QStringList{"72:PK1"});
    EXPECT_EQ(mine.header()->Rows(), 1);  // reloaded: no longer pending

    messages->clear();
    // theirs still lists PK1; its Process must print nothing, show as its second box one starting
    // "The package request could not be processed.", and leave ProcessBy as 1001.
    theirs.cmdProcess_Click();
    EXPECT_EQ(reports, QStringList{"72:PK1"});
    ASSERT_EQ(messages->boxes().size(), 2u);
    EXPECT_TRUE(messages->boxes()[1].text.startsWith("The package request could not be processed."));
    EXPECT_EQ(theirs.header()->Rows(), 1);
    EXPECT_EQ(conn().scalar("SELECT ProcessBy FROM tbPharmaPackageRequest").toString(), "1001");

    // "Show all" still lists it.
    theirs.findChild<QRadioButton*>("optPending_1")->click();
    EXPECT_EQ(theirs.header()->Rows(), 2);
    EXPECT_EQ(theirs.details()->TextMatrix(1, 6), "PROCESSED");
}

TEST_F(MonitorsTest, BlinkingKeepsTheIndicatorsTextColour) {
    QLabel* l = monitors().label(QStringLiteral("lblCriticalStocks"));
    // Each of three blink ticks must keep the label's text colour in its style sheet, while the
    // back colour after the third is kRed192.
    for (int i = 0; i < 3; ++i) {
        monitors().tmrBlinkCritical_Timer();
        EXPECT_TRUE(l->styleSheet().contains(QStringLiteral("color: #ffff80;"))) << l->styleSheet().toStdString();
    }
    EXPECT_EQ(backColor(l), wincolor::kRed192);
}

// ---- The monitors on the console itself.

class MonitorsOnConsoleTest : public ConsoleTest {};

// The in-patient count read straight from the open lines, as the count is defined.
int countFromLines(db::Connection& c) {
    // The in-patient count by definition: distinct IDNums of open PH lines that join an admitted
    // patient, for comparison with the stored count.
    return static_cast<int>(
        c.query(QStringLiteral("SELECT COUNT(*) AS n FROM (SELECT DISTINCT c.IDNum AS IDNum FROM STATION..tbNurseCommunicationFile c "
                               "WHERE ") +
                    database::procedures::openRequestLineCondition() +
                    QStringLiteral(") x JOIN PATIENT_DATA..tbPatient p ON p.IDNum = x.IDNum"),
                {QStringLiteral("PH")})
            .number("n"));
}
// Calls the stored count procedure for department 'PH' and reads its reqCount.
int inCount(db::Connection& c) {
    return static_cast<int>(c.call(QStringLiteral("PharmaCsr_Check_Communication_In_Count"), {QStringLiteral("PH")}).number("reqCount"));
}

TEST_F(MonitorsTest, InPatientCountFollowsEveryWriteThatOpensOrClosesALine) {
    addLine(conn(), "1001");
    // Open lines: status 'R' or NULL, no IssuedDate, no ChargeSlip, not a refill, revenue PH in
    // any case, admitted patient; so '1002 ' with 'ph' counts, 'XR' and NULL do not, status 'X' or
    // 'C' closes, and moving a line to 500A removes it.
    const struct {
        const char* write;
        int expected;
    } steps[] = {
        {"INSERT INTO STATION..tbNurseCommunicationFile (IDNum, RevenueID, ItemID, RecordStatus) VALUES ('1001', 'PH', 'B', 'R')", 1},
        {"INSERT INTO STATION..tbNurseCommunicationFile (IDNum, RevenueID, ItemID, RecordStatus) VALUES ('1002 ', 'ph', 'A', 'R')", 2},
        {"INSERT INTO STATION..tbNurseCommunicationFile (IDNum, RevenueID, ItemID) VALUES ('1002', 'XR', 'C')", 2},
        {"INSERT INTO STATION..tbNurseCommunicationFile (IDNum, RevenueID, ItemID) VALUES ('1002', NULL, 'D')", 2},
        {"INSERT INTO STATION..tbNurseCommunicationFile (IDNum, RevenueID, ItemID) VALUES ('500A', 'PH', 'E')", 2},
        {"UPDATE STATION..tbNurseCommunicationFile SET IssuedDate = '2026-12-12 09:00:00' WHERE IDNum = '1001'", 1},
        {"UPDATE STATION..tbNurseCommunicationFile SET IssuedDate = NULL WHERE IDNum = '1001' AND ItemID = 'B'", 2},
        {"UPDATE STATION..tbNurseCommunicationFile SET ChargeSlip = 'CS1' WHERE ItemID = 'B'", 1},
        {"UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = 'X' WHERE ItemID = 'A'", 0},
        {"UPDATE STATION..tbNurseCommunicationFile SET RevenueID = 'PH' WHERE ItemID = 'C'", 1},
        {"UPDATE STATION..tbNurseCommunicationFile SET IDNum = '500A' WHERE ItemID = 'C'", 0},
        {"UPDATE STATION..tbNurseCommunicationFile SET IDNum = '1001' WHERE ItemID = 'C'", 1},
        {"UPDATE STATION..tbNurseCommunicationFile SET isRefill = 1 WHERE ItemID = 'C'", 0},
        {"UPDATE STATION..tbNurseCommunicationFile SET isRefill = 0, Quantity = 3 WHERE ItemID = 'C'", 1},
        {"UPDATE STATION..tbNurseCommunicationFile SET RevenueID = 'PH' WHERE ItemID = 'D'", 2},
        {"DELETE FROM STATION..tbNurseCommunicationFile WHERE ItemID IN ('C', 'D')", 0},
        {"UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = 'C', ChargeSlip = NULL WHERE ItemID = 'B'", 0},
        {"UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = NULL WHERE ItemID = 'B'", 1},
    };
    // Every write is checked twice: against the expected number and against countFromLines, so the
    // stored count and the definition cannot drift apart.
    for (const auto& step : steps) {
        sql(QString::fromLatin1(step.write));
        EXPECT_EQ(inCount(conn()), step.expected) << step.write;
        EXPECT_EQ(inCount(conn()), countFromLines(conn())) << step.write;
    }
    // One row per department and patient: served patients leave no row behind.
    EXPECT_EQ(conn().query(QStringLiteral("SELECT COUNT(*) AS n FROM STATION..tbNurseCommOpenLines")).number("n"), 2);
}

TEST_F(MonitorsTest, AHospitalFromBeforeTheOpenLineCountsGetsThemFilledWhenOpened) {
    // Lines are added, the open-line table and its triggers dropped, then more writes made that no
    // trigger sees; trigger names differ between the server and the embedded database.
    addLine(conn(), "1001");
    addLine(conn(), "1002", QStringLiteral("20002"));
    if (rvtest::onServer()) {
        sql("DROP TRIGGER trnursecommopenlines ON STATION..tbNurseCommunicationFile");
    } else {
        for (const char* t : {"Insert", "Delete", "UpdateOld", "UpdateNew"})
            sql(QStringLiteral("DROP TRIGGER STATION..trNurseCommOpen%1").arg(QString::fromLatin1(t)));
    }
    sql("DROP TABLE STATION..tbNurseCommOpenLines");
    sql("UPDATE STATION..tbNurseCommunicationFile SET IssuedDate = '2026-12-12 09:00:00' WHERE IDNum = '1002'");
    addLine(conn(), "1002", QStringLiteral("20003"));
    addLine(conn(), "500A");

    // A new connection must find count 2: 1001's line and 1002's new one, 1002's earlier line
    // closed and 500A an out-patient.
    auto later = db::Connection::open(hospital->connectionString() + QStringLiteral(";Workstation=LATER"));
    EXPECT_EQ(inCount(*later), 2);
    // And kept from then on, whoever writes.
    sql("UPDATE STATION..tbNurseCommunicationFile SET IssuedDate = '2026-12-12 09:00:00' WHERE IDNum = '1001'");
    EXPECT_EQ(inCount(*later), 1);
    EXPECT_EQ(inCount(*later), countFromLines(*later));
    later->close();
}

// A hospital built by an earlier version: the tables, views and columns it lacks are added when it is
// opened, its rows kept; a hospital that lacks nothing is left as it is.
TEST_F(MonitorsTest, AHospitalFromAnEarlierVersionGetsTheTablesAndColumnsItLacksWhenOpened) {
    // Reads a table's column names from a query that returns no rows and lowercases them, so
    // server and embedded spellings compare alike.
    const auto columnsOf = [](db::Connection& c, const char* db, const char* table) {
        return c.query(QStringLiteral("SELECT * FROM %1..%2 WHERE 1 = 0").arg(QLatin1String(db), QLatin1String(table)))
            .columns()
            .join(u',')
            .toLower()
            .split(u',');
    };
    // The row with MacDiscAmount is written before MacDiscPercent is dropped, so opening must keep
    // it and add the column back as NULL.
    sql("INSERT INTO tbInvent (ItemID, LocationID, OnHand, MacDiscAmount) VALUES ('10001', '20', 7, 1.25)");
    sql("ALTER TABLE INVENTORY..tbInvent DROP COLUMN MacDiscPercent");
    sql("ALTER TABLE INVENTORY..tbHospitalInfo DROP COLUMN GSISMember");
    sql("DROP TABLE INVENTORY..tbPharmaCardPurchase");
    sql("DROP VIEW INVENTORY..vwInvSaleLine");
    ASSERT_FALSE(columnsOf(conn(), "INVENTORY", "tbInvent").contains("macdiscpercent"));

    // Opening a new connection is what is expected to add the missing column, table, view and
    // index.
    auto later = db::Connection::open(hospital->connectionString() + QStringLiteral(";Workstation=LATER"));
    EXPECT_TRUE(columnsOf(*later, "INVENTORY", "tbInvent").contains("macdiscpercent"));
    EXPECT_TRUE(columnsOf(*later, "INVENTORY", "tbHospitalInfo").contains("gsismember"));
    const db::Recordset kept = later->query(QStringLiteral("SELECT OnHand, MacDiscAmount, MacDiscPercent FROM tbInvent"));
    ASSERT_EQ(kept.RecordCount(), 1);
    EXPECT_EQ(kept.number("OnHand"), 7);
    EXPECT_EQ(kept.number("MacDiscAmount"), 1.25);
    EXPECT_TRUE(kept.value("MacDiscPercent").isNull());
    later->execute(QStringLiteral("INSERT INTO tbPharmaCardPurchase (CardNum, CardTypeID, ItemID, Quantity, RefNum, PurchaseDate) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                   {QStringLiteral("C-1"), 1, QStringLiteral("10001"), 2, QStringLiteral("SI1"), QStringLiteral("2026-12-01")});
    // The re-added card purchase table must accept a row and sum its Quantity, 2.
    EXPECT_EQ(later->query(QStringLiteral("SELECT SUM(Quantity) AS n FROM tbPharmaCardPurchase WHERE CardNum = ?"),
                           {QStringLiteral("C-1")})
                  .number("n"),
              2);
    // The reports' reading of the stock card's lines is back, over the rows there are.
    sql("INSERT INTO tbInvStockCard (IdNum, ItemID, Quantity, Amount, Discount, NetAmount, SummaryCode, PostOrReturn) "
        "VALUES ('CASH', '10001', 2, 8.00, 2.00, 8.00, 'PH', 1)");
    // For this row the view's Amount is expected to be 10: the stock card's Amount 8.00 plus its
    // Discount 2.00.
    EXPECT_EQ(later->query(QStringLiteral("SELECT v.Amount AS Amount FROM vwInvSaleLine v JOIN tbInvStockCard s "
                                          "ON s.SequenceNumber = v.SequenceNumber WHERE s.ItemID = '10001' AND s.IdNum = 'CASH'"))
                  .number("Amount"),
              10);
    // The table's index came with it.
    const QString index = rvtest::onServer()
                              ? QStringLiteral("SELECT COUNT(*) AS n FROM pg_indexes WHERE schemaname = 'inventory' AND "
                                               "indexname = 'ixpharmacardpurchase'")
                              : QStringLiteral("SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'index' AND name = "
                                               "'ixPharmaCardPurchase'");
    // Exactly one matching index: looked up in pg_indexes under lower-case names on the server, in
    // sqlite_master on the embedded database.
    EXPECT_EQ(later->query(index).number("n"), 1);
    // On the server the new table belongs to the schemas' owner, like the rest of the hospital.
    if (rvtest::onServer()) {
        EXPECT_EQ(later->query(QStringLiteral("SELECT COUNT(*) AS n FROM pg_class r JOIN pg_namespace s ON s.oid = r.relnamespace "
                                              "WHERE s.nspname = 'inventory' AND r.relname = 'tbpharmacardpurchase' AND "
                                              "r.relowner = s.nspowner"))
                      .number("n"),
                  1);
    }
    later->close();
}

TEST_F(MonitorsOnConsoleTest, ReturnButtonOpensThePostReturnsNodeWhenStationsReturnThroughIt) {
    // With NoDirectReturnSupplies '1', cmdCommunication selects "_7.1.1" and opens no window; with
    // '0' it opens frmListPharmaCommunication as a modal.
    open(QStringLiteral("SIRH"), QStringLiteral("UPDATE STATION.tbNurseSetup SET Value = '1' WHERE FIELD = 'NoDirectReturnSupplies';"));
    auto* button = console->findChild<QPushButton*>(QStringLiteral("cmdCommunication"));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_TRUE(modals->shown().isEmpty());
    EXPECT_EQ(console->selectedKey(), QStringLiteral("_7.1.1"));

    conn().execute(QStringLiteral("UPDATE STATION..tbNurseSetup SET Value = '0' WHERE FIELD = 'NoDirectReturnSupplies'"));
    button->click();
    EXPECT_EQ(modals->shown(), QStringList{QStringLiteral("frmListPharmaCommunication")});
}

// ---- Cost of the polls on a large hospital.

// Each poll answers on the large demo (bench_poll times them).
TEST(MonitorPollCost, EachPollAnswersOnTheLargeDemo) {
    rvtest::TempHospital h;
    // 2000 extra admitted patients and 20000 extra pending lines; every poll must run without
    // throwing, Pharma_ConfirmReturnMeds with no argument and the others with 'PH'.
    database::DemoOptions large;
    large.extraAdmittedPatients = 2000;
    large.extraPendingRequestLines = 20000;
    database::fillDemo(h.conn(), large);
    const QStringList polls{"PharmaCsr_Check_Communication_In", "PharmaCsr_Check_Communication_In_Count",
                            "PharmaCsr_Check_Communication_Out", "PharmaCsr_Check_Communication_Out_Count",
                            "PharmaCsr_Check_Communication_Out_ER", "PharmaCsr_Check_Communication_Out_Count_ER",
                            "Pharma_LoadDischargeNoticeCount", "Pharma_ConfirmReturnMeds"};
    for (const QString& p : polls) {
        if (p == "Pharma_ConfirmReturnMeds")
            EXPECT_NO_THROW(h.conn().call(p)) << p.toStdString();
        else
            EXPECT_NO_THROW(h.conn().call(p, {QStringLiteral("PH")})) << p.toStdString();
    }
    EXPECT_EQ(h.conn().call("PharmaCsr_Check_Communication_In_Count", {QStringLiteral("PH")}).number("reqCount"),
              2000 + 3);  // the demo's own admissions with requests too
}

}  // namespace

TEST_F(MonitorsTest, CashCountShowsTheUnpaidAssessmentsAndHidesAtNone) {
    // Two unpaid PH assessments show lblCashNum "2" and start tmrCashBlink; giving them an OR
    // number marks them paid, so the count is 0, the number hides and the blink stops.
    db::setServerClock([] { return kNow; });
    sql("INSERT INTO BILLING..tbCashAssessment (RefNum, RevenueID, Name, Amount, TransDate) VALUES "
        "('A1', 'PH', 'X', 10, '2026-12-12 08:00:00'), ('A2', 'PH', 'Y', 5, '2026-12-12 09:00:00')");
    monitors().tmrCash_Timer();
    EXPECT_TRUE(visible("lblCashNum"));
    EXPECT_EQ(caption("lblCashNum"), QStringLiteral("2"));
    EXPECT_TRUE(on("tmrCashBlink"));
    sql("UPDATE BILLING..tbCashAssessment SET ORNumber = 'OR1'");
    monitors().tmrCash_Timer();
    EXPECT_FALSE(visible("lblCashNum")) << "a count of 0 is not shown";
    EXPECT_FALSE(on("tmrCashBlink"));
}
