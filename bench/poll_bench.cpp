// Times the console's request-monitor tick (the in-patient, out-patient and E.R. checks with their
// counts) on the large demo hospital: 2,000 admitted patients with 20,000 pending request lines.
// Each measured tick follows a change that another workstation committed, so every check reads the
// database again; ticks over unchanged data are shown beside them. Run with QT_QPA_PLATFORM=offscreen.
// With RIVANTA_TEST_PG_SERVER set (or a connection string as the second argument) it runs on that
// PostgreSQL server, in a database of its own that it drops at the end.
#include "common/mdlMain.h"
#include "components/clsCurrentUser.h"
#include "console/ConsoleMonitors.h"
#include "console/ctlIndicators.h"
#include "database/HospitalDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Postgres.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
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
    QString server = argc > 2 ? QString::fromLocal8Bit(argv[2]) : qEnvironmentVariable("RIVANTA_TEST_PG_SERVER");
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/db");
    QString cs;
    if (!server.isEmpty()) {
        if (!server.contains(QStringLiteral("Database="), Qt::CaseInsensitive))
            server += QStringLiteral(";Database=rivanta_bench_poll");
        cs = server;
        db::pg::dropDatabase(cs);
        database::createServerHospital(cs, false);
    } else {
        database::createHospital(folder, false);
        cs = db::Connection::sqliteConnectionString(folder);
    }
    {
        auto builder = db::Connection::open(cs);
        database::fillDemo(*builder, {2000, 20000});
        // The server plans from its statistics, which its autovacuum gathers soon after a bulk load.
        if (!server.isEmpty()) builder->execute(QStringLiteral("ANALYZE"));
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
    const QString touchSql = QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET Quantity = Quantity + 1 WHERE "
                                            "LineID = (SELECT MAX(LineID) FROM STATION..tbNurseCommunicationFile)");
    {
        // Its own connection, as another program would hold one.
        auto other = db::Connection::open(cs + QStringLiteral(";Workstation=bench-other"));
        auto touch = [&] { other->execute(touchSql); };
        tick();  // warm-up
        std::vector<double> changed, unchanged;
        for (int i = 0; i < ticks; ++i) {
            touch();
            changed.push_back(tick());
            unchanged.push_back(tick());
        }
        std::printf("%s, large demo: 2000 admitted patients, 20000 pending lines; %d ticks each\n",
                    server.isEmpty() ? "SQLite" : "PostgreSQL", ticks);
        // Where a tick's time goes: each poll the console runs, read again (a poll that scans without its
        // index takes seconds here).
        for (const char* procedure : {"PharmaCsr_Check_Communication_In", "PharmaCsr_Check_Communication_In_Count",
                                      "PharmaCsr_Check_Communication_Out", "PharmaCsr_Check_Communication_Out_Count",
                                      "PharmaCsr_Check_Communication_Out_ER", "PharmaCsr_Check_Communication_Out_Count_ER",
                                      "Pharma_LoadDischargeNoticeCount", "Pharma_ConfirmReturnMeds"}) {
            const QString name = QString::fromLatin1(procedure);
            std::vector<double> times;
            for (int i = 0; i < ticks; ++i) {
                QElapsedTimer t;
                t.start();
                if (name == QLatin1String("Pharma_ConfirmReturnMeds"))
                    conn->call(name);
                else
                    conn->call(name, {QStringLiteral("PH")});
                times.push_back(t.nsecsElapsed() / 1e6);
            }
            std::printf("  %s median: %.3f ms\n", procedure, median(times));
        }
        std::printf("tick over unchanged data median: %.3f ms\n", median(unchanged));
        std::printf("poll tick median: %.3f ms\n", median(changed));
        other->close();
    }
    mdlMain.gUser.reset();
    conn->close();
    if (!server.isEmpty()) db::pg::dropDatabase(cs);
    return 0;
}
