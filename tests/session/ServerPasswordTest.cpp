#include "SessionWindowsSupport.h"
#include "components/clsCurrentUser.h"
#include "components/frmLogin.h"
#include "platform/Settings.h"
#include "platform/db/Postgres.h"
#include "session/frmDeletePassword.h"
#include "session/frmLogOff.h"
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace rvtest;
using rv::frmDeletePassword;
using rv::frmLogOff;
using rv::mdlMain;

namespace {

const QString kPassword = QStringLiteral("QUOKKA731");

// Another workstation's session, of the same log-in role, reading the server's list of statements (what
// any workstation may read) over and over until it has seen the statement that calls `function`, or the
// typed password. When `lockedTable` is given, a third session holds that table until then, so that the
// call waits where it can be seen; it lets go once the call was seen, or at a generous deadline.
class Onlooker {
public:
    Onlooker(const QString& workstation, const QString& administrator, const QString& function,
             const QString& lockedTable = {})
        : function_(function) {
        std::promise<void> ready;
        auto readyFuture = ready.get_future();
        thread_ = std::thread([=, this, ready = std::move(ready)]() mutable {
            try {
                run(workstation, administrator, lockedTable, ready);
            } catch (const std::exception& e) {
                seen_ << QStringLiteral("(the onlooker failed: %1)").arg(QString::fromUtf8(e.what()));
                try {
                    ready.set_value();
                } catch (const std::future_error&) {
                }
            }
        });
        readyFuture.wait();
    }
    ~Onlooker() {
        if (thread_.joinable()) thread_.join();
    }
    // Waits for the onlooker to finish; the texts of the other sessions' statements it saw.
    QStringList seen() {
        if (thread_.joinable()) thread_.join();
        return seen_;
    }
    // Whether it saw the call with its values apart from the text ("$3").
    bool sawCall() {
        for (const QString& q : seen())
            if (isCall(q) && q.contains(QStringLiteral("$3"))) return true;
        return false;
    }

private:
    // A statement that calls the function; a prepared statement's definition ("PREPARE ... AS") is not
    // its call.
    bool isCall(const QString& q) const {
        return q.contains(function_) && !q.trimmed().startsWith(QStringLiteral("PREPARE"), Qt::CaseInsensitive);
    }
    void run(const QString& workstation, const QString& administrator, const QString& lockedTable,
             std::promise<void>& ready) {
        static std::atomic<int> counter{0};
        const QString watchName = QStringLiteral("onlooker-%1").arg(++counter);
        const QString lockName = watchName + QStringLiteral("-lock");
        QSqlDatabase watch, lock;
        rv::db::pg::openDriver(watch, watchName, rv::db::pg::parseAddress(workstation));
        if (!lockedTable.isEmpty()) {
            rv::db::pg::openDriver(lock, lockName, rv::db::pg::parseAddress(administrator));
            QSqlQuery(lock).exec(QStringLiteral("BEGIN"));
            QSqlQuery(lock).exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(lockedTable));
        }
        ready.set_value();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!sawCall_ && std::chrono::steady_clock::now() < deadline) {
            QSqlQuery list(watch);
            list.exec(QStringLiteral("SELECT query FROM pg_stat_activity WHERE pid <> pg_backend_pid() "
                                     "AND usename = current_user AND query <> ''"));
            while (list.next()) {
                const QString q = list.value(0).toString();
                if (!seen_.contains(q)) seen_ << q;
                if (isCall(q) || q.contains(kPassword, Qt::CaseInsensitive)) sawCall_ = true;
            }
        }
        if (lock.isValid()) {
            QSqlQuery(lock).exec(QStringLiteral("COMMIT"));
            lock.close();
        }
        watch.close();
        watch = lock = QSqlDatabase();
        QSqlDatabase::removeDatabase(watchName);
        if (!lockedTable.isEmpty()) QSqlDatabase::removeDatabase(lockName);
    }

    QString function_;
    std::thread thread_;
    QStringList seen_;
    std::atomic<bool> sawCall_{false};
};

class ServerPasswordTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        if (!onServer()) GTEST_SKIP() << "needs the server";
        frmLogOff::setEntered(true);
        openHospital();
        addEmployee(conn(), QStringLiteral("2001"), QStringLiteral("15"), QStringLiteral("ANNA REYES"), kPassword);
        addEmployee(conn(), QStringLiteral("2002"), QStringLiteral("15"), QStringLiteral("BEN TOLENTINO"), kPassword);
        addEmployee(conn(), QStringLiteral("9001"), QStringLiteral("00"), QStringLiteral("CORA LIM"), kPassword, {},
                    QStringLiteral("A"), QStringLiteral("S"));
    }
    // The log-on window answered with the employee's code and password; its message when refused.
    QString logOnThroughTheWindow(rv::Volmar_User::clsCurrentUser& user, const QString& code, const QString& password) {
        rv::Volmar_User::frmLogin dlg(user);
        type(dlg, "txtEmployeeCode", code);
        type(dlg, "txtPassword", password);
        click(dlg, "cmdOK");
        return dlg.result() == QDialog::Accepted ? QString() : child<QLabel>(dlg, "lblMessage")->text();
    }
};

// A typed password never shows in the server's list of statements, which every workstation can read:
// the log-on, the lock screen's unlock and a supervisor's approval are each seen there by a second
// workstation session while they run (or as the session's last statement), with "$3" in its place.
TEST_F(ServerPasswordTest, AnotherWorkstationNeverSeesATypedPassword) {
    WorkstationLogin login(*hospital);
    rv::SaveSetting(QStringLiteral("Rivanta"), QStringLiteral("Database"), QStringLiteral("ConnectionString"), login.cs);
    const QString admin = hospital->connectionString();
    QStringList seen;
    const auto checkSeen = [&](Onlooker& onlooker, const char* what) {
        SCOPED_TRACE(what);
        const QStringList texts = onlooker.seen();
        EXPECT_TRUE(onlooker.sawCall()) << texts.join(u'\n').toStdString();
        for (const QString& t : texts) EXPECT_FALSE(t.contains(kPassword, Qt::CaseInsensitive)) << t.toStdString();
        seen << texts;
    };

    auto user = std::make_shared<rv::Volmar_User::clsCurrentUser>();
    {
        Onlooker onlooker(login.cs, admin, QStringLiteral("password.log_on("), QStringLiteral("rivanta_private.logon_session"));
        EXPECT_EQ(logOnThroughTheWindow(*user, QStringLiteral("2001"), kPassword), QString());
        checkSeen(onlooker, "log-on");
    }
    ASSERT_TRUE(user->Connected());
    EXPECT_EQ(user->SQLConnection().ConnectionString(), login.cs);
    mdlMain.gUser = user;
    {
        Onlooker onlooker(login.cs, admin, QStringLiteral("password.log_on("), QStringLiteral("rivanta_private.logon_session"));
        frmLogOff::setEntered(false);
        frmLogOff f;
        type(f, "txtEmplNo", QStringLiteral("2002"));
        type(f, "txtPassword", kPassword);
        f.Image1_Click(0);
        EXPECT_TRUE(frmLogOff::Entered());
        checkSeen(onlooker, "lock screen");
    }
    EXPECT_EQ(mdlMain.gEmployeeCode, QStringLiteral("2002"));
    {
        // The approval is the dialog's last statement: it stays in the list until the next one.
        Onlooker onlooker(login.cs, admin, QStringLiteral("password.check_password("));
        frmDeletePassword d;
        type(d, "txtUserID", QStringLiteral("9001"));
        type(d, "txtPassword", kPassword);
        click(d, "cmdEnter");
        EXPECT_TRUE(d.OKCharge());
        checkSeen(onlooker, "supervisor");
    }
    EXPECT_TRUE(messages->boxes().empty());
    user->SQLConnection().close();
}

// A password with blanks at either end is taken as typed by all three windows that ask for one: the
// log-on opens the session, the lock screen unlocks and the supervisor approves with it, and none of them
// with the password trimmed.
TEST_F(ServerPasswordTest, APasswordWithBlanksAtItsEndsWorksInEveryWindow) {
    const QString password = QStringLiteral(" QUOKKA 731 ");
    addEmployee(conn(), QStringLiteral("2003"), QStringLiteral("15"), QStringLiteral("DAN SY"), password, {}, QStringLiteral("A"),
                QStringLiteral("S"));
    WorkstationLogin login(*hospital);
    rv::SaveSetting(QStringLiteral("Rivanta"), QStringLiteral("Database"), QStringLiteral("ConnectionString"), login.cs);
    for (const QString& typed : {password.trimmed(), password}) {
        const bool exact = typed == password;
        SCOPED_TRACE(exact ? "as set" : "trimmed");
        messages->clear();
        auto user = std::make_shared<rv::Volmar_User::clsCurrentUser>();
        EXPECT_EQ(logOnThroughTheWindow(*user, QStringLiteral("2003"), typed).isEmpty(), exact);
        EXPECT_EQ(user->Connected(), exact);
        if (user->Connected()) user->SQLConnection().close();

        frmLogOff::setEntered(false);
        frmLogOff f;
        type(f, "txtEmplNo", QStringLiteral("2003"));
        type(f, "txtPassword", typed);
        f.Image1_Click(0);
        EXPECT_EQ(frmLogOff::Entered(), exact);

        frmDeletePassword d;
        type(d, "txtUserID", QStringLiteral("2003"));
        type(d, "txtPassword", typed);
        click(d, "cmdEnter");
        EXPECT_EQ(d.OKCharge(), exact);
        EXPECT_EQ(messages->boxes().size(), exact ? 0u : 2u) << messages->texts().join(u'|').toStdString();
    }
}

// An entry of an earlier version opens nothing; the log-on window and the lock screen say that the
// password has to be set again, where a wrong password is told as before.
TEST_F(ServerPasswordTest, AnEntryOfAnEarlierVersionIsToldToBeSetAgain) {
    const QString stored = rv::db::hashPassword(kPassword);
    conn().execute(QStringLiteral("UPDATE PASSWORD..tbpasswordmain SET Password = ? WHERE EmployeeId = '2002'"), {stored});
    const QString setAgain = QStringLiteral("Your password has to be set again by an employee with the User Setting right!");
    rv::Volmar_User::clsCurrentUser user;
    for (const QString& typed : {kPassword, stored})
        EXPECT_EQ(logOnThroughTheWindow(user, QStringLiteral("2002"), typed), setAgain);
    EXPECT_EQ(logOnThroughTheWindow(user, QStringLiteral("2001"), QStringLiteral("WRONG1")),
              QStringLiteral("Invalid employee code or password."));
    EXPECT_FALSE(user.Connected());

    const struct {
        const char* employee;
        QString told;
    } unlocks[] = {{"2002", setAgain}, {"2001", QStringLiteral("Invalid identification entry!")}};
    for (const auto& u : unlocks) {
        messages->clear();
        frmLogOff::setEntered(false);
        frmLogOff f;
        type(f, "txtEmplNo", QString::fromLatin1(u.employee));
        type(f, "txtPassword", u.told == setAgain ? kPassword : QStringLiteral("WRONG1"));
        f.Image1_Click(0);
        EXPECT_FALSE(frmLogOff::Entered());
        ASSERT_EQ(messages->boxes().size(), 1u);
        EXPECT_EQ(messages->boxes()[0].text, u.told);
        EXPECT_EQ(messages->boxes()[0].title, QStringLiteral("MESSAGE"));
        EXPECT_TRUE(child<QLineEdit>(f, "txtPassword")->text().isEmpty());
    }
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Password FROM PASSWORD..tbpasswordmain WHERE EmployeeId = '2002'")).toString(),
              stored);
}

// A hospital built by an earlier version, opened by a workstation whose role may not add what it lacks:
// the log-on window names what is missing and that the administrator runs the set-up once; the server's
// own words go to the log only, and nothing is added.
TEST_F(ServerPasswordTest, AnOlderHospitalTellsTheWorkstationWhatItLacks) {
    conn().execute(QStringLiteral("DROP VIEW INVENTORY..vwInvSaleLine"));
    WorkstationLogin login(*hospital);
    rv::SaveSetting(QStringLiteral("Rivanta"), QStringLiteral("Database"), QStringLiteral("ConnectionString"), login.cs);
    static QStringList logged;
    logged.clear();
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { logged << m; });
    rv::Volmar_User::clsCurrentUser user;
    const QString told = logOnThroughTheWindow(user, QStringLiteral("2001"), kPassword);
    qInstallMessageHandler(before);
    EXPECT_EQ(told, QStringLiteral("The hospital's database was built by an earlier version of the program and lacks "
                                   "INVENTORY..vwInvSaleLine, which this version needs. No workstation of this version can "
                                   "log on until the administrator runs rivanta-createdb once: it adds what is missing and "
                                   "keeps the hospital's data."));
    EXPECT_FALSE(user.Connected());
    EXPECT_TRUE(logged.join(u'\n').contains(QStringLiteral("permission denied"))) << logged.join(u'\n').toStdString();
    EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT to_regclass('inventory.vwinvsaleline') IS NULL")).toBool());
}

}  // namespace
