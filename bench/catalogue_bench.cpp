// Every report of the catalogue opened through the report window on the demo hospital (with its report
// postings) for the demo period, and its PDF written: the write timed, over several rounds. Prints each
// code's median and ends with "slowest report median: T ms (code C)". Run with QT_QPA_PLATFORM=offscreen.
#include "BenchSession.h"
#include "support/DemoPeriod.h"
#include "platform/report/ReportObject.h"
#include "printing/ReportSetup.h"
#include "printing/frmView.h"
#include "reports/ReportCatalogue.h"
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

using namespace rv;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The first argument sets the number of rounds. atoi gives 0 for a word or "0", which max
    // turns into 1. No argument gives 5.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    rvbench::unattended();
    QTemporaryDir dir;
    auto conn = rvbench::logOnToEmptyHospital(dir);
    database::DemoOptions demo;
    demo.reportPostings = true;
    // The empty hospital gets the demo rows with report postings before any report opens, so every
    // round reads the same data.
    database::fillDemo(*conn, demo);
    mdlMain.gEmployeeName = QStringLiteral("ANNA REYES");
    mdlMain.gCompanyName = QStringLiteral("SAN ISIDRO RIVERSIDE HOSPITAL");
    mdlMain.gCompanyAddress = QStringLiteral("14 Mabini Street, Riverside");
    mdlMain.gLocationID = QStringLiteral("20");
    mdlMain.gPHECartLocID = QStringLiteral("20");
    setProgramFolder(QStringLiteral(RIVANTA_SOURCE_DIR));
    registerReportCatalogue();

    const QVariantMap request = demoRequest();
    QTemporaryDir out;
    std::map<int, std::vector<double>> ms;
    for (int r = 0; r < rounds; ++r)
        for (const auto& e : reportCatalogue()) {
            QVariantMap req = request;
            // Only these two codes take one extra field in their request; every other code uses
            // the demo request as it is.
            if (e.code == 10) req.insert(QStringLiteral("AdmNum"), QStringLiteral("500001B"));
            if (e.code == 32) req.insert(QStringLiteral("StartDate"), QStringLiteral("12/12/2026"));
            // The report window is shown through the modal handler, so this handler takes the
            // place of its exec. It times only the PDF write of the report the window holds, and
            // returns 0 so openReport returns at once. When the window holds no report, nothing is
            // timed and that code gets no entry in ms.
            setModalHandler([&](QDialog&) {
                if (auto report = frmView::Instance().CurrentReport()) {
                    QElapsedTimer t;
                    t.start();
                    report->writePdf(out.filePath(QString::number(e.code) + QStringLiteral(".pdf")));
                    ms[e.code].push_back(t.nsecsElapsed() / 1e6);
                }
                return 0;
            });
            openReport(e.code, req);
        }
    // Put back to the default handler before the report window and the session are reset below.
    setModalHandler({});
    double slowest = 0;
    int slowestCode = 0;
    std::printf("SQLite, demo hospital with report postings; %d rounds\n", rounds);
    for (auto& [code, times] : ms) {
        std::sort(times.begin(), times.end());
        // The upper middle of the sorted times: with 5 rounds, index 2, the third of five.
        const double median = times[times.size() / 2];
        std::printf("  code %d: median %.1f ms, max %.1f ms\n", code, median, times.back());
        // When no report was timed, the last line prints 0 ms and code 0.
        if (median > slowest) {
            slowest = median;
            slowestCode = code;
        }
    }
    std::printf("slowest report median: %.1f ms (code %d)\n", slowest, slowestCode);
    frmView::ResetInstance();
    ResetSessionState();
    conn->close();
    return 0;
}
