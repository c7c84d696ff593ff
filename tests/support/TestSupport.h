#pragma once
#include "platform/MsgBox.h"
#include "platform/db/Connection.h"
#include <QDateTime>
#include <QDialog>
#include <QMap>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace rvtest {

// Thrown by the test end-program handler, so that code stops where the program would have ended.
struct ProgramEnded {};

// Records every message box and answers from a queue; with the queue empty it presses the first button.
class ScriptedMessages {
public:
    ScriptedMessages();
    ~ScriptedMessages();
    void answer(int button) { answers_.push_back(button); }
    void answerInput(const QString& text) { inputs_.push_back(text); }
    const std::vector<rv::MsgBoxCall>& boxes() const { return boxes_; }
    const std::vector<rv::InputBoxCall>& inputBoxes() const { return inputBoxes_; }
    QStringList texts() const;
    bool shown(const QString& text) const;
    void clear() { boxes_.clear(); }

private:
    std::vector<rv::MsgBoxCall> boxes_;
    std::vector<rv::InputBoxCall> inputBoxes_;
    std::deque<int> answers_;
    std::deque<QString> inputs_;
};

// Answers the next modal windows that code opens: each handler sees the loaded dialog and returns its result.
class ScriptedModals {
public:
    ScriptedModals();
    ~ScriptedModals();
    void next(std::function<int(QDialog&)> handler) { handlers_.push_back(std::move(handler)); }
    // The next window must be a T: a different window fails the running case (and is cancelled)
    // instead of a cast that crashes the whole test program.
    template <class T>
    void nextAs(std::function<int(T&)> handler) {
        next([handler = std::move(handler)](QDialog& d) {
            if (auto* w = dynamic_cast<T*>(&d)) return handler(*w);
            ADD_FAILURE() << "expected another window, got " << d.objectName().toStdString();
            return int(QDialog::Rejected);
        });
    }
    QStringList shown() const { return shown_; }

private:
    std::deque<std::function<int(QDialog&)>> handlers_;
    QStringList shown_;
};

// True when the tests run on a PostgreSQL server (RIVANTA_TEST_BACKEND=postgres) instead of embedded files.
bool onServer();
// Skips a test that is about the embedded database's files.
#define SKIP_ON_SERVER()                                                  \
    do {                                                                  \
        if (::rvtest::onServer()) GTEST_SKIP() << "embedded files only"; \
    } while (0)

// A fresh hospital: the schema, optionally the demo data, then the test's own rows. Embedded: a
// temporary folder; on a server: a database of its own copied from the template, dropped at the end.
class TempHospital {
public:
    explicit TempHospital(const QString& fixtureSql = {}, bool demo = false);
    ~TempHospital();
    const QString& folder() const { return folder_; }  // empty on a server
    QString connectionString() const;
    rv::db::Connection& conn() { return *conn_; }
    std::shared_ptr<rv::db::Connection> connPtr() { return conn_; }
    void exec(const QString& sql, const QVariantList& params = {}) { conn_->execute(sql, params); }

private:
    QTemporaryDir dir_;
    QString folder_;
    QString serverString_;
    std::shared_ptr<rv::db::Connection> conn_;
};

// A log-in role that is a member of the workstation role, as a pharmacy's workstations log on, and the
// connection string of the server hospital `hospital` for it; dropped at the end.
struct WorkstationLogin {
    explicit WorkstationLogin(TempHospital& hospital);
    ~WorkstationLogin();
    TempHospital& h;
    QString role;
    QString cs;
};

// On a server, the session's user works through a workstation log-in (a member of the workstation role)
// instead of the administrator's, as at a pharmacy's workstation; nothing on the embedded database. The
// connection is closed and the log-in dropped at the end.
struct WorkstationSession {
    explicit WorkstationSession(TempHospital& hospital);
    ~WorkstationSession();
    std::unique_ptr<WorkstationLogin> login;  // null on the embedded database
    std::shared_ptr<rv::db::Connection> conn;
};

// A test with a fresh session: state emptied, settings in a temporary folder, message boxes scripted,
// program end recorded, and a logged-on user on its own hospital.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Builds the hospital (schema + fixture rows) and logs employee `code` on to it.
    void openHospital(const QString& fixtureSql = {}, bool demo = false, const QString& code = QStringLiteral("1001"),
                      const QString& name = QStringLiteral("TEST USER"));
    rv::db::Connection& conn() { return hospital->conn(); }
    // Answers the next item or patient picker: types the text and searches, then OK (or Esc when cancel).
    void answerPicker(const QString& typed, bool cancel = false);

    std::unique_ptr<TempHospital> hospital;
    std::unique_ptr<ScriptedMessages> messages;
    std::unique_ptr<ScriptedModals> modals;
    int endRequests = 0;
    QTemporaryDir settingsDir;
};

// A session on a hospital of the test's own rows (no demo data) whose server clock stands still at `now`.
class FixedClockHospitalTest : public SessionTest {
protected:
    FixedClockHospitalTest(QString rows, QDateTime now) : rows_(std::move(rows)), now_(std::move(now)) {}
    void SetUp() override;

private:
    QString rows_;
    QDateTime now_;
};

// Makes every insert into `table` (of the named database `schema`) fail with `message`, or only those of
// the item `itemId` when one is given, as a full disk or a broken file would; stopFailingInserts ends it.
void failInserts(rv::db::Connection& c, const QString& schema, const QString& table, const QString& message,
                 const QString& itemId = {});
void stopFailingInserts(rv::db::Connection& c, const QString& schema, const QString& table);

// A path inside the checkout (sourcePath("Reports") is the shipped report folder), whatever the
// test's working folder.
QString sourcePath(const QString& relative);

// Runs the body, expecting it to end the program (the end handler throws ProgramEnded).
bool endsProgram(const std::function<void()>& body);

// An employee unlocks the lock screen with the demo's password and takes the session over.
void takeOverAtLockScreen(const char* employee);

// A test that waits for another process or thread waits for a state it can see, never for a time: polls
// `ready` until it holds or `deadlineMs` (far beyond any load) passes; true when it held.
bool waitUntil(const std::function<bool()>& ready, int deadlineMs = 120000);

// Runs `act` once from the event loop as soon as `ready` holds (checked at each pass while `context`
// lives): what a test does while code waits happens when the wait shows, not after a time.
void onceReady(QObject* context, std::function<bool()> ready, std::function<void()> act);

// Names and contents (a hash each) of every file in `folder`: what a refused start must leave as it was.
QMap<QString, QByteArray> folderSnapshot(const QString& folder);

}  // namespace rvtest

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
