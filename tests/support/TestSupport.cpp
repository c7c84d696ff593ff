/*
 * Supplies the fixtures for each test: scripted message boxes and modal dialogs that answer in
 * place of the user, a throwaway hospital database on SQLite files or on a PostgreSQL server
 * chosen by RIVANTA_TEST_BACKEND, and SessionTest, which installs these hooks in SetUp and removes
 * them in TearDown. openHospital builds the hospital and logs a user on to it. Further helpers add
 * failing-insert triggers, workstation log-in roles, polling waits and folder snapshots. The
 * scripted classes install global rv handlers, so a second instance replaces the first one's
 * handler, and either destructor clears it.
 */
#include "TestSupport.h"
#include "common/mdlMain.h"
#include "components/Component.h"
#include "components/PickList.h"
#include "components/clsCurrentUser.h"
#include "database/HospitalDatabase.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/Modal.h"
#include "platform/Settings.h"
#include "platform/SingleInstance.h"
#include "session/frmLogOff.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "platform/db/PasswordVerifier.h"
#include "platform/db/Postgres.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>

namespace rvtest {

ScriptedMessages::ScriptedMessages() {
    // Each box is recorded before it is answered. With the answer queue empty, Yes/No and
    // Yes/No/Cancel get Yes, Abort/Retry/Ignore gets Abort, Retry/Cancel gets Retry, and any other
    // set gets OK.
    rv::setMsgBoxHandler([this](const rv::MsgBoxCall& call) {
        boxes_.push_back(call);
        if (!answers_.empty()) {
            const int a = answers_.front();
            answers_.pop_front();
            return a;
        }
        switch (call.buttons()) {
        case rv::vbYesNo:
        case rv::vbYesNoCancel: return int(rv::vbYes);
        case rv::vbAbortRetryIgnore: return int(rv::vbAbort);
        case rv::vbRetryCancel: return int(rv::vbRetry);
        default: return int(rv::vbOK);
        }
    });
    rv::setInputBoxHandler([this](const rv::InputBoxCall& call) {
        inputBoxes_.push_back(call);
        // An input box with nothing queued gets an empty string.
        if (inputs_.empty()) return QString();
        const QString t = inputs_.front();
        inputs_.pop_front();
        return t;
    });
}

ScriptedMessages::~ScriptedMessages() {
    // Empty handlers remove this object's lambdas, which capture this and must not outlive it.
    rv::setMsgBoxHandler({});
    rv::setInputBoxHandler({});
}

QStringList ScriptedMessages::texts() const {
    QStringList out;
    for (const auto& b : boxes_) out << b.text;
    return out;
}

bool ScriptedMessages::shown(const QString& text) const { return texts().contains(text); }

ScriptedModals::ScriptedModals() {
    // The dialog's objectName is recorded first; with no handler queued, the dialog returns
    // Rejected.
    rv::setModalHandler([this](QDialog& dlg) {
        shown_ << dlg.objectName();
        if (handlers_.empty()) return int(QDialog::Rejected);
        auto h = std::move(handlers_.front());
        handlers_.pop_front();
        return h(dlg);
    });
}

ScriptedModals::~ScriptedModals() { rv::setModalHandler({}); }

bool onServer() { return qEnvironmentVariable("RIVANTA_TEST_BACKEND") == QStringLiteral("postgres"); }

TempHospital::TempHospital(const QString& fixtureSql, bool demo) {
    rv::db::setFastPasswordHashing(true);
    if (onServer()) {
        // The process id plus a static counter keeps names apart within a run and between
        // concurrent processes; for example, process 4242's third hospital is rivanta_t4242_3.
        static int counter = 0;
        serverString_ = qEnvironmentVariable("RIVANTA_TEST_PG_SERVER") +
                        QStringLiteral(";Database=rivanta_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        rv::database::registerProcedures();
        // Any leftover database of that name is dropped before it is recreated from
        // rivanta_template.
        rv::db::pg::dropDatabase(serverString_);
        rv::db::pg::createDatabase(serverString_, QStringLiteral("rivanta_template"));
        conn_ = rv::db::Connection::open(serverString_);
        if (demo) rv::database::fillDemo(*conn_);
    } else {
        folder_ = dir_.path() + QStringLiteral("/db");
        rv::database::createHospital(folder_, demo);
        conn_ = rv::db::Connection::open(connectionString());
    }
    // Fixture rows run after the schema and the demo data.
    if (!fixtureSql.isEmpty()) rv::database::runScript(*conn_, fixtureSql);
}

TempHospital::~TempHospital() {
    // The connection is closed before the drop, because PostgreSQL will not drop a database that
    // still has open connections.
    if (conn_) conn_->close();
    if (!serverString_.isEmpty()) {
        // Drop errors are swallowed, because a destructor must not throw.
        try {
            rv::db::pg::dropDatabase(serverString_);
        } catch (const std::exception&) {
        }
    }
}

QString TempHospital::connectionString() const {
    // An empty server string marks the embedded case.
    return serverString_.isEmpty() ? rv::db::Connection::sqliteConnectionString(folder_) : serverString_;
}

void SessionTest::SetUp() {
    rv::ResetSessionState();
    rv::setSettingsFolder(settingsDir.path());
    rv::db::setFastPasswordHashing(true);
    // Clocks and the host source are reset so that a fixed clock from an earlier test does not
    // carry over; the host id matches the gHostID that openHospital sets.
    rv::db::setServerClock({});
    rv::db::setHostIdSource([] { return QStringLiteral("WS-TEST"); });
    rv::setWorkstationClock({});
    rv::setPrevInstanceCheck([] { return false; });
    rv::ComponentFaults::clear();
    messages = std::make_unique<ScriptedMessages>();
    modals = std::make_unique<ScriptedModals>();
    endRequests = 0;
    // Throwing unwinds the code under test where the program would end; endsProgram catches the
    // exception, and endRequests counts the calls.
    rv::setEndProgramHandler([this] {
        ++endRequests;
        throw ProgramEnded{};
    });
}

void SessionTest::TearDown() {
    rv::setEndProgramHandler({});
    rv::ResetSessionState();
    modals.reset();
    messages.reset();
    hospital.reset();
    rv::db::setServerClock({});
    rv::db::setHostIdSource({});
    rv::setWorkstationClock({});
    rv::setPrevInstanceCheck({});
    rv::ComponentFaults::clear();
    rv::SaveSetting(QStringLiteral("Rivanta"), QStringLiteral("Database"), QStringLiteral("ConnectionString"), QString());
}

void SessionTest::openHospital(const QString& fixtureSql, bool demo, const QString& code, const QString& name) {
    // The new hospital is built before the old one, if any, is destroyed by the assignment.
    hospital = std::make_unique<TempHospital>(fixtureSql, demo);
    rv::SaveSetting(QStringLiteral("Rivanta"), QStringLiteral("Database"), QStringLiteral("ConnectionString"),
                    hospital->connectionString());
    // The user shares the hospital's connection, and the mdlMain globals mirror the same employee
    // and host.
    auto user = std::make_shared<rv::Volmar_User::clsCurrentUser>();
    user->setSession(hospital->connPtr(), code, name, QStringLiteral("Pharmacist"), true);
    rv::mdlMain.gUser = user;
    rv::mdlMain.gEmployeeCode = code;
    rv::mdlMain.gEmployeeName = name;
    rv::mdlMain.gHostID = QStringLiteral("WS-TEST");
}

void FixedClockHospitalTest::SetUp() {
    SessionTest::SetUp();
    // The clock is set before openHospital, so anything the fixture runs already reads the fixed
    // time.
    rv::db::setServerClock([now = now_] { return now; });
    openHospital(rows_);
}

void SessionTest::answerPicker(const QString& typed, bool cancel) {
    // A window other than frmPickList fails the test and is rejected; after the OK click, the
    // dialog's own result is returned.
    modals->nextAs<rv::frmPickList>([typed, cancel](rv::frmPickList& d) {
        d.findChild<QLineEdit*>(QStringLiteral("txtSearch"))->setText(typed);
        d.search();
        if (cancel) return static_cast<int>(QDialog::Rejected);
        d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        return d.result();
    });
}

void failInserts(rv::db::Connection& c, const QString& schema, const QString& table, const QString& message,
                 const QString& itemId) {
    // Test-made failures only: the message and item are the test's own literals.
    auto quoted = [](QString s) { return u'\'' + s.replace(u'\'', QStringLiteral("''")) + u'\''; };
    if (c.backend() == rv::db::Backend::PostgreSQL) {
        // TG_ARGV[0] is the message and TG_ARGV[1] the optional item id; with only one argument,
        // every insert raises.
        c.execute(QStringLiteral(
            "CREATE OR REPLACE FUNCTION public.rvtest_fail() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF TG_NARGS < 2 THEN RAISE EXCEPTION '%', TG_ARGV[0]; END IF; "
            "IF NEW.itemid = TG_ARGV[1] THEN RAISE EXCEPTION '%', TG_ARGV[0]; END IF; RETURN NEW; END $$"));
        // With both arguments the call reads, for example, public.rvtest_fail('disk full', '5').
        c.execute(QStringLiteral("CREATE TRIGGER rvtest_fail BEFORE INSERT ON %1.%2 FOR EACH ROW EXECUTE FUNCTION "
                                 "public.rvtest_fail(%3%4)")
                      .arg(schema.toLower(), table, quoted(message),
                           itemId.isEmpty() ? QString() : QStringLiteral(", ") + quoted(itemId)));
        return;
    }
    // SQLite calls the connection's own database main, so INVENTORY maps to it; any other name is
    // used as an attached database. The WHEN clause limits the failure to one ItemID.
    const QString s = schema.compare(QStringLiteral("INVENTORY"), Qt::CaseInsensitive) == 0 ? QStringLiteral("main") : schema;
    c.execute(QStringLiteral("CREATE TRIGGER %1.rvtest_fail BEFORE INSERT ON %2 %3 BEGIN SELECT RAISE(ABORT, %4); END")
                  .arg(s, table, itemId.isEmpty() ? QString() : QStringLiteral("WHEN NEW.ItemID = ") + quoted(itemId),
                       quoted(message)));
}

void stopFailingInserts(rv::db::Connection& c, const QString& schema, const QString& table) {
    // The trigger name and schema mapping match failInserts; on PostgreSQL the function itself
    // stays in place.
    if (c.backend() == rv::db::Backend::PostgreSQL)
        c.execute(QStringLiteral("DROP TRIGGER rvtest_fail ON %1.%2").arg(schema.toLower(), table));
    else
        c.execute(QStringLiteral("DROP TRIGGER %1.rvtest_fail")
                      .arg(schema.compare(QStringLiteral("INVENTORY"), Qt::CaseInsensitive) == 0 ? QStringLiteral("main") : schema));
}

// Exceptions other than ProgramEnded propagate; a normal return gives false.
bool endsProgram(const std::function<void()>& body) {
    try {
        body();
    } catch (const ProgramEnded&) {
        return true;
    }
    return false;
}

WorkstationLogin::WorkstationLogin(TempHospital& hospital)
    : h(hospital), role(QStringLiteral("rivanta_ws_%1").arg(QCoreApplication::applicationPid())) {
    h.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
    h.exec(QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE rivanta_workstation").arg(role));
    cs = h.connectionString();
    // Only the literal User=postgres is swapped; a string without it stays unchanged.
    cs.replace(QStringLiteral("User=postgres"), QStringLiteral("User=") + role);
}

WorkstationLogin::~WorkstationLogin() { h.exec(QStringLiteral("DROP ROLE %1").arg(role)); }

WorkstationSession::WorkstationSession(TempHospital& hospital) {
    // On the embedded database login and conn stay null.
    if (!onServer()) return;
    login = std::make_unique<WorkstationLogin>(hospital);
    conn = rv::db::Connection::open(login->cs);
    // rv::mdlMain.gUser must already be set, as openHospital sets it, because its session is
    // replaced here.
    rv::mdlMain.gUser->setSession(conn, QStringLiteral("1001"), QStringLiteral("TEST USER"), QStringLiteral("Pharmacist"), true);
}

WorkstationSession::~WorkstationSession() {
    if (conn) conn->close();
}

void takeOverAtLockScreen(const char* employee) {
    // The entered flag is cleared before the form is built and again after the click, so no
    // take-over leaves it set.
    rv::frmLogOff::setEntered(false);
    rv::frmLogOff f;
    f.findChild<QLineEdit*>(QStringLiteral("txtEmplNo"))->setText(QString::fromLatin1(employee));
    f.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("rivanta"));
    f.Image1_Click(0);
    rv::frmLogOff::setEntered(false);
}

bool waitUntil(const std::function<bool()>& ready, int deadlineMs) {
    QElapsedTimer t;
    t.start();
    while (!ready()) {
        // A state that already holds returns true at once; each 10 ms sleep blocks the thread
        // without processing events.
        if (t.elapsed() > deadlineMs) return false;
        QThread::msleep(10);
    }
    return true;
}

void onceReady(QObject* context, std::function<bool()> ready, std::function<void()> act) {
    // The timer is parented to context, so destroying context stops the polling.
    auto* poll = new QTimer(context);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, ready = std::move(ready), act = std::move(act)] {
        if (!ready()) return;
        poll->stop();
        // The timer is stopped and queued for deletion before act runs, so act runs once even if
        // it spins the event loop.
        poll->deleteLater();
        act();
    });
    poll->start();
}

QString sourcePath(const QString& relative) {
    return QDir(QStringLiteral(RIVANTA_SOURCE_DIR)).filePath(relative);
}

QMap<QString, QByteArray> folderSnapshot(const QString& folder) {
    QMap<QString, QByteArray> out;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile f(fi.filePath());
        // A file that cannot be opened is kept with an empty hash, so it still shows by name;
        // subfolders are not listed.
        out.insert(fi.fileName(), f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1) : QByteArray());
    }
    return out;
}

}  // namespace rvtest
