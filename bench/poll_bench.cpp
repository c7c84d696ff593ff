// Times the console's request-monitor tick (the in-patient, out-patient and E.R. checks with their
// counts) on the large demo hospital: 2,000 admitted patients with 20,000 pending request lines.
// Each measured tick follows a change that another workstation committed, so every check reads the
// database again; ticks over unchanged data are shown beside them. Run with QT_QPA_PLATFORM=offscreen.
#include "common/mdlMain.h"
#include "components/clsCurrentUser.h"
#include "console/ConsoleMonitors.h"
#include "console/ctlIndicators.h"
#include "database/HospitalDatabase.h"
#include "platform/db/Connection.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace rv;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int ticks = argc > 1 ? std::max(1, atoi(argv[1])) : 41;
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/db");
    database::createHospital(folder, false);
    const QString cs = db::Connection::sqliteConnectionString(folder);
    {
        auto builder = db::Connection::open(cs);
        database::fillDemo(*builder, {2000, 20000});
        builder->close();
    }
    // The console's connection opens on the filled hospital, as the program does at start.
    auto conn = db::Connection::open(cs);
    auto user = std::make_shared<Volmar_User::clsCurrentUser>();
    user->setSession(conn, QStringLiteral("1001"), QStringLiteral("BENCH"), QStringLiteral("Pharmacist"), false);
    mdlMain.gUser = user;
    mdlMain.gSeparateER = true;

    QWidget root;
    auto* lay = new QHBoxLayout(&root);
    lay->addWidget(new ctlIndicators(&root));
    ConsoleMonitors monitors(&root, ConsoleHooks{});
    auto tick = [&] {
        QElapsedTimer t;
        t.start();
        monitors.timerDetect_Timer();
        monitors.TimerOut_Timer();
        monitors.TimerER_Timer();
        return t.nsecsElapsed() / 1e6;
    };

    // Another workstation: a request line's quantity changes between ticks.
    const QString otherName = QStringLiteral("bench-other");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), otherName);
        other.setDatabaseName(folder + QStringLiteral("/STATION.db"));
        other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        if (!other.open()) return 1;
        db::registerHospitalFunctions(other);
        QSqlQuery touch(other);
        touch.prepare(QStringLiteral("UPDATE tbNurseCommunicationFile SET Quantity = Quantity + 1 WHERE LineID = "
                                     "(SELECT MAX(LineID) FROM tbNurseCommunicationFile)"));
        tick();  // warm-up
        std::vector<double> changed, unchanged;
        for (int i = 0; i < ticks; ++i) {
            if (!touch.exec()) return 1;
            changed.push_back(tick());
            unchanged.push_back(tick());
        }
        std::printf("large demo: 2000 admitted patients, 20000 pending lines; %d ticks each\n", ticks);
        // Where a tick's time goes: each count the checks are answered by, read again.
        for (const char* procedure : {"PharmaCsr_Check_Communication_In_Count", "PharmaCsr_Check_Communication_Out_Count",
                                      "PharmaCsr_Check_Communication_Out_Count_ER"}) {
            std::vector<double> times;
            for (int i = 0; i < ticks; ++i) {
                QElapsedTimer t;
                t.start();
                conn->call(QString::fromLatin1(procedure), {QStringLiteral("PH")});
                times.push_back(t.nsecsElapsed() / 1e6);
            }
            std::printf("  %s median: %.3f ms\n", procedure, median(times));
        }
        std::printf("tick over unchanged data median: %.3f ms\n", median(unchanged));
        std::printf("poll tick median: %.3f ms\n", median(changed));
    }
    QSqlDatabase::removeDatabase(otherName);
    mdlMain.gUser.reset();
    conn->close();
    return 0;
}
