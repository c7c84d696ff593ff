// Renders a grouped tabular report of N rows (the argument, default 10,000) to PDF (kept where a second
// argument names a file) and prints the time and CPU taken and the peak resident memory. Run with
// QT_QPA_PLATFORM=offscreen.
#include "common/mdlMain.h"
#include "components/clsCurrentUser.h"
#include "database/HospitalDatabase.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportObject.h"
#include "printing/ReportSetup.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace rv;

namespace {


// The report is grouped by ItemID and each group footer sums Quantity and Amount. The query's
// ORDER BY ItemID keeps each item's rows together for grouping. The table alias card is bound to a
// database through LogOnReportTables in main.
const char* kDefinition = R"JSON({
 "title": "Stock card lines",
 "page": {"paper": "Letter", "margins": [10, 10, 10, 10]},
 "tables": [{"alias": "card", "location": "Inventory.dbo.tbInvStockCard"}],
 "query": "SELECT ItemID, RefNum, IdNum, TransDate, Quantity, Amount FROM {card} ORDER BY ItemID, SequenceNumber",
 "bands": {
  "pageHeader": {"height": 8, "items": [
   {"type": "text", "x": 0, "y": 0, "w": 40, "h": 6, "text": "Reference", "bold": true},
   {"type": "text", "x": 40, "y": 0, "w": 40, "h": 6, "text": "Patient", "bold": true},
   {"type": "text", "x": 80, "y": 0, "w": 50, "h": 6, "text": "Date", "bold": true},
   {"type": "text", "x": 130, "y": 0, "w": 25, "h": 6, "text": "Qty", "bold": true, "align": "right"},
   {"type": "text", "x": 160, "y": 0, "w": 35, "h": 6, "text": "Amount", "bold": true, "align": "right"},
   {"type": "line", "x": 0, "y": 7, "w": 195}]},
  "groups": [{"by": "{ItemID}",
   "header": {"height": 6, "items": [{"type": "field", "x": 0, "y": 0, "w": 100, "h": 6, "value": "\"Item \" & {ItemID}", "bold": true}]},
   "footer": {"height": 6, "items": [
    {"type": "field", "x": 130, "y": 0, "w": 25, "h": 6, "value": "sum({Quantity})", "format": "######0", "align": "right"},
    {"type": "field", "x": 160, "y": 0, "w": 35, "h": 6, "value": "sum({Amount})", "format": "#,##0.00", "align": "right", "bold": true}]}}],
  "detail": {"height": 5, "items": [
   {"type": "field", "x": 0, "y": 0, "w": 40, "h": 5, "value": "{RefNum}"},
   {"type": "field", "x": 40, "y": 0, "w": 40, "h": 5, "value": "{IdNum}"},
   {"type": "field", "x": 80, "y": 0, "w": 50, "h": 5, "value": "{TransDate}", "format": "MM/dd/yyyy hh:mm AP"},
   {"type": "field", "x": 130, "y": 0, "w": 25, "h": 5, "value": "{Quantity}", "format": "######0", "align": "right"},
   {"type": "field", "x": 160, "y": 0, "w": 35, "h": 5, "value": "{Amount}", "format": "#,##0.00", "align": "right"}]},
  "reportFooter": {"height": 8, "items": [
   {"type": "text", "x": 0, "y": 1, "w": 60, "h": 6, "text": "Grand total", "bold": true},
   {"type": "field", "x": 160, "y": 1, "w": 35, "h": 6, "value": "sum({Amount})", "format": "#,##0.00", "align": "right", "bold": true}]},
  "pageFooter": {"height": 6, "items": [{"type": "field", "x": 0, "y": 0, "w": 195, "h": 6, "value": "\"Page \" & PageNumber & \" of \" & TotalPages", "align": "right"}]}
 }})JSON";

// User plus system CPU of this process. For example, 1 s 200000 µs user and 0 s 300000 µs system
// gives 1.5 s.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// ru_maxrss is the process's high-water mark (in kilobytes on Linux). It never falls, so the later
// reading is the peak across the whole run.
long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Row count; at least 1, default 10,000.
    const int kRows = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/db");
    database::createHospital(folder, false);
    auto conn = db::Connection::open(db::Connection::sqliteConnectionString(folder));
    {
        db::Transaction t(*conn);
        // Item IDs cycle IT0000 to IT0149, so 10,000 rows form 150 groups: 100 of 67 rows and 50
        // of 66. Dates cycle days 01 to 28, quantities 1 to 9, and amounts (i % 997) × 1.25; for
        // example, row 1000 has amount 3.75.
        for (int i = 0; i < kRows; ++i)
            conn->execute(QStringLiteral("INSERT INTO tbInvStockCard (ItemID, RefNum, IdNum, TransDate, Quantity, Amount) "
                                         "VALUES (?, ?, ?, ?, ?, ?)"),
                          {QStringLiteral("IT%1").arg(i % 150, 4, 10, QChar(u'0')), QStringLiteral("CS%1").arg(i),
                           QStringLiteral("%1").arg(100000 + i % 400), QStringLiteral("2024-01-%1 10:15:00").arg(i % 28 + 1, 2, 10, QChar(u'0')),
                           i % 9 + 1, (i % 997) * 1.25});
        t.commit();
    }
    auto user = std::make_shared<Volmar_User::clsCurrentUser>();
    user->setSession(conn, QStringLiteral("1001"), QStringLiteral("BENCH"), QStringLiteral("Pharmacist"), false);
    mdlMain.gUser = user;

    // ReportObject::open takes a file path, so the definition is first written into the temporary
    // folder.
    const QString def = dir.filePath(QStringLiteral("Bench.rpt"));
    QFile f(def);
    f.open(QIODevice::WriteOnly);
    f.write(kDefinition);
    f.close();

    const long before = peakKb();
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = cpuSeconds();
    // The timer started before open, so the data-and-layout figure covers opening the definition,
    // logging on its tables and paginating.
    auto report = ReportObject::open(def);
    LogOnReportTables(*report, QStringLiteral("INVENTORY"));
    const int pages = report->pageCount();
    const qint64 laidOut = timer.elapsed();
    report->writePdf(dir.filePath(QStringLiteral("bench.pdf")));
    // The PDF is copied out only when a second argument names a file. QFile::copy does not
    // overwrite an existing destination.
    if (argc > 2) QFile::copy(dir.filePath(QStringLiteral("bench.pdf")), QString::fromLocal8Bit(argv[2]));
    // The total includes writing the PDF and the optional copy.
    const qint64 total = timer.elapsed();
    const double cpu = cpuSeconds() - cpuBefore;
    // The KiB readings are divided by 1024 to print MiB.
    std::printf("rows %d, pages %d, data and layout %lld ms, total to PDF %lld ms, PDF %lld bytes, "
                "%ld MiB before the report\n",
                kRows, pages, static_cast<long long>(laidOut), static_cast<long long>(total),
                static_cast<long long>(QFileInfo(dir.filePath(QStringLiteral("bench.pdf"))).size()), before / 1024);
    std::printf("rows %d report CPU %.0f ms\n", kRows, cpu * 1000);
    std::printf("rows %d peak MiB %ld\n", kRows, peakKb() / 1024);
    // The session user is released before main returns.
    mdlMain.gUser.reset();
    return 0;
}
