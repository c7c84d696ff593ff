// The console's lists on the large demo hospital (2,000 admitted patients, 20,000 pending request lines):
// each step (all in-patients, one station, FIFO, out-patients, back to all, a name search) switched to and
// painted, round after round. Prints each step's median and ends with "slowest step median: T ms".
// Run with QT_QPA_PLATFORM=offscreen.
#include "BenchSession.h"
#include "common/clsPharmaSwitches.h"
#include "components/libPatient.h"
#include "console/ConsoleWindows.h"
#include "console/frmPharma.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace rv;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The same rule for rounds as the other benches, with 11 by default. The first round runs cold
    // and is reported apart below.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 11;
    rvbench::unattended();
    QTemporaryDir dir;
    auto conn = rvbench::logOnToEmptyHospital(dir);
    const QString cs = conn->ConnectionString();
    // The two numbers give the large demo: 2,000 admitted patients and 20,000 pending request
    // lines.
    database::fillDemo(*conn, {2000, 20000});
    mdlMain.gClientCode = QStringLiteral("SIRH");
    // The switches and the patient component are in place before Form_Load runs on the console
    // below.
    mdlMain.gPharmaSwitches->Load(*conn);
    auto patient = std::make_shared<libPatient::Patient>();
    patient->InitConnect(cs);
    mdlMain.gPatient = patient;
    registerConsoleWindows();
    {
        frmPharma console;
        console.Form_Load();
        console.resize(1200, 700);
        console.show();
        struct Step {
            const char* name;
            std::function<void()> act;
            std::vector<double> ms;
        };
        // Each round runs the steps in this order, so every step starts from the list the one
        // before it left. "back to all" times the return from the out-patients list.
        std::vector<Step> steps{
            {"all in-patients", [&] { console.selectNode(QStringLiteral("_1.1")); }, {}},
            {"one station", [&] { console.selectNode(QStringLiteral("@02")); }, {}},
            {"FIFO", [&] { console.mnuFIFO_Click(); }, {}},
            {"out-patients", [&] { console.selectNode(QStringLiteral("_2.1")); }, {}},
            {"back to all", [&] { console.selectNode(QStringLiteral("_1.1")); }, {}},
            {"search", [&] {
                 // The search first switches to the out-patients node, so each round's search
                 // starts from the same list whatever step ran before it.
                 console.selectNode(QStringLiteral("_2.1"));
                 console.LoadPatientSearch(QStringLiteral("PATIENT12"));
             }, {}},
        };
        for (int r = 0; r < rounds; ++r)
            for (Step& s : steps) {
                QElapsedTimer t;
                t.start();
                s.act();
                // repaint paints at once instead of queueing a paint, so each time covers the
                // drawing as well as the switch.
                console.repaint();
                s.ms.push_back(t.nsecsElapsed() / 1e6);
            }
        double slowest = 0;
        std::printf("SQLite, large demo: 2000 admitted patients, 20000 pending lines; %d rounds (the first one cold)\n", rounds);
        for (Step& s : steps) {
            // Taken before the sort, this is the first round, the cold one.
            const double first = s.ms.front();
            std::sort(s.ms.begin(), s.ms.end());
            // With 11 rounds this is index 5, the sixth of eleven sorted times.
            const double median = s.ms[s.ms.size() / 2];
            std::printf("  %s: first %.1f ms, median %.1f ms\n", s.name, first, median);
            slowest = std::max(slowest, median);
        }
        std::printf("slowest step median: %.1f ms\n", slowest);
    }
    ResetSessionState();
    conn->close();
    return 0;
}
