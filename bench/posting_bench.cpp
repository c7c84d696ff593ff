// A 50-line charge slip posted through the shared routines, beside the same rows written by plain
// SQLite inserts on the same files with the same durability (rollback journal, synchronous FULL).
// The two run in pairs, alternating which goes first; the result is the median of the pairs' ratios.
// An optional argument sets the number of pairs (default 21).
//
// Server mode: bench_posting --server "Provider=PostgreSQL;Host=...;User=..." [seconds] builds a hospital in
// the database rivanta_bench (dropped first) and runs 1, 4 and 16 posting processes for `seconds` each
// (default 10), each posting 10-line charge slips for its own patient and items: first with a series per
// patient (pharmacy switch 22 on), then with the hospital's one series (switch 22 off); it prints documents
// per second for each and the server's durability settings.
#include "charging/DocumentPoster.h"
#include "common/mdlMain.h"
#include "components/clsCurrentUser.h"
#include "components/libDrug.h"
#include "database/HospitalDatabase.h"
#include "platform/AppError.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include "platform/db/Postgres.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

using namespace rv;

namespace {

// Number of lines on one slip. The constructor seeds one tbInvent row per line (I0 to I49 at
// location 20), and both posters touch exactly those rows.
constexpr int kLines = 50;

// A fresh hospital in a temporary folder, plus the session globals that the posting routines read.
// dir is declared first, so its path already exists when the constructor body builds folder from
// it.
struct Hospital {
    QTemporaryDir dir;
    QString folder;
    std::shared_ptr<db::Connection> conn;
    Hospital() {
        folder = dir.path() + QStringLiteral("/db");
        database::createHospital(folder, false);
        conn = db::Connection::open(db::Connection::sqliteConnectionString(folder));
        // The plain poster subtracts one unit of each item per post. With the default 21 pairs
        // plus the warm-up it posts 22 slips, leaving OnHand at 999978.
        for (int i = 0; i < kLines; ++i)
            conn->execute(QStringLiteral("INSERT INTO tbInvent (ItemID, LocationID, OnHand) VALUES (?, '20', 1000000)"),
                          {QStringLiteral("I%1").arg(i)});
        // The globals set here feed postThroughRoutines (employee code, host ID), and PlainPoster
        // writes the same values as literals ('1001', 'WS-BENCH'). Keep both in step if either
        // changes.
        auto user = std::make_shared<Volmar_User::clsCurrentUser>();
        user->setSession(conn, QStringLiteral("1001"), QStringLiteral("BENCH"), QStringLiteral("Pharmacist"), false);
        mdlMain.gUser = user;
        mdlMain.gEmployeeCode = QStringLiteral("1001");
        mdlMain.gHostID = QStringLiteral("WS-BENCH");
        mdlMain.gDrug = std::make_shared<libDrug::clsDrug>();
        mdlMain.gDrug->InitConnection(conn->ConnectionString());
    }
    ~Hospital() {
        // Session globals are reset before the connection they were set up with is closed, which
        // reverses the constructor's order.
        ResetSessionState();
        conn->close();
    }
};

// Each field here matches a literal in PlainPoster's statements: patient H1001/1001, quantity 1,
// amount 12.5, location 20, revenue PH, and description "ITEM i". This keeps the two posters
// writing comparable rows.
std::vector<PostingLine> slipLines() {
    std::vector<PostingLine> lines;
    for (int i = 0; i < kLines; ++i) {
        PostingLine l;
        l.card.HospNum = QStringLiteral("H1001");
        l.card.IdNum = QStringLiteral("1001");
        l.card.ItemID = QStringLiteral("I%1").arg(i);
        l.card.Quantity = 1;
        l.card.Amount = Currency::fromDouble(12.5);
        l.card.LocationID = QStringLiteral("20");
        l.card.RevenueID = l.card.SummaryCode = QStringLiteral("PH");
        l.print.Description = QStringLiteral("ITEM %1").arg(i);
        l.print.Quantity = QStringLiteral("1");
        l.print.Amount = l.card.Amount;
        lines.push_back(l);
    }
    return lines;
}

// Builds a new PostingPolicy, document and DocumentPoster on every call, so their construction
// counts in the timing. logText receives the slip number the poster assigns and yields the same
// text PlainPoster logs.
void postThroughRoutines(const std::vector<PostingLine>& lines) {
    PostingPolicy policy;
    PostingDocument doc;
    doc.session.employeeCode = mdlMain.gEmployeeCode;
    doc.session.hostId = mdlMain.gHostID;
    doc.seriesKey = QStringLiteral("1001");
    doc.stagingOwner = mdlMain.gEmployeeCode;
    doc.lines = lines;
    doc.logText = [](const QString& slip) { return QStringLiteral("Saved charge slip ") + slip; };
    DocumentPoster(policy).post(std::move(doc));
}

// step returns SQLITE_DONE for plain inserts and SQLITE_ROW for the RETURNING statements, so both
// count as success. Any other code throws with the handle's current error message.
void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

// The same rows: stock-card line with its balance, on-hand, staging line, counter, number register, log.
class PlainPoster {
public:
    // Opens INVENTORY.db directly through the SQLite C API, beside the hospital's own connection.
    // The 30-second busy timeout lets it wait out that connection's locks instead of failing at
    // once.
    explicit PlainPoster(const QString& folder) {
        const QByteArray file = (folder + QStringLiteral("/INVENTORY.db")).toUtf8();
        check(sqlite3_open(file.constData(), &db), db);
        sqlite3_busy_timeout(db, 30000);
        // Registers HOSPTEXT under the same name as the data layer, comparing through
        // db::compareHospitalText. SQLite refuses any statement that needs a collation it does not
        // know.
        sqlite3_create_collation(db, "HOSPTEXT", SQLITE_UTF8, nullptr, [](void*, int n1, const void* a, int n2, const void* b) {
            return db::compareHospitalText(QString::fromUtf8(static_cast<const char*>(a), n1),
                                           QString::fromUtf8(static_cast<const char*>(b), n2));
        });
        // These are the same journal and sync settings buildFile in HospitalDatabase applies when
        // it makes each file, so commits here pay the same fsyncs.
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
        // RETURNING hands back the new on-hand in the same step, so no second read is needed. That
        // value becomes the stock-card Balance; for example, I0's first post returns 999999.
        check(sqlite3_prepare_v2(db, "UPDATE tbInvent SET OnHand = OnHand - ? WHERE ItemID = ? AND LocationID = '20' RETURNING OnHand", -1, &onhand, nullptr), db);
        check(sqlite3_prepare_v2(db, "INSERT INTO tbInvStockCard (SummaryCode, HospNum, IdNum, ItemID, TransDate, RevenueID, RefNum, "
                                     "Quantity, Amount, UserID, LocationID, Sequence, Balance) VALUES ('PH', 'H1001', '1001', ?, "
                                     "'2026-04-02 10:00:00', 'PH', ?, 1, 12.5, '1001', '20', 'WS-BENCH', ?)", -1, &card, nullptr), db);
        check(sqlite3_prepare_v2(db, "INSERT INTO tbPharmaChargePrint (UserID, RefNum, Description, Quantity, Amount, IdNum, ItemID) "
                                     "VALUES ('1001', ?, ?, 1, 12.5, '1001', ?)", -1, &stage, nullptr), db);
        // The first step inserts series CS with Counter 2; every later step adds one to that row.
        check(sqlite3_prepare_v2(db, "INSERT INTO tbPharmaDocumentCounter (Series, Counter) VALUES ('CS', 2) "
                                     "ON CONFLICT(Series) DO UPDATE SET Counter = Counter + 1 RETURNING Counter", -1, &counter, nullptr), db);
        check(sqlite3_prepare_v2(db, "INSERT INTO tbPharmaIssuedNumber (Series, Number) VALUES ('CS', ?)", -1, &reg, nullptr), db);
        check(sqlite3_prepare_v2(db, "INSERT INTO tbInvUserLog (EmployeeID, Module, LogText, LogDate) VALUES ('1001', 'Pharmacy', ?, "
                                     "'2026-04-02 10:00:00')", -1, &log, nullptr), db);
        // A separate series row, ZZ, so commitOneRow's single-row commit never moves the CS
        // counter that post() uses.
        check(sqlite3_prepare_v2(db, "INSERT INTO tbPharmaDocumentCounter (Series, Counter) VALUES ('ZZ', 1) "
                                     "ON CONFLICT(Series) DO UPDATE SET Counter = Counter + 1", -1, &one, nullptr), db);
    }
    // All seven statements are finalized before closing, because sqlite3_close refuses a handle
    // that still has unfinalized statements.
    ~PlainPoster() {
        for (sqlite3_stmt* s : {onhand, card, stage, counter, reg, log, one}) sqlite3_finalize(s);
        sqlite3_close(db);
    }

    void post() {
        // BEGIN IMMEDIATE takes the write lock up front, so every row of the slip lands in one
        // transaction, and only COMMIT pays for the journal and fsyncs.
        check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
        // n starts at 0, so the first slip is P1, the next P2, and so on for the life of this
        // object.
        const std::string slip = "P" + std::to_string(++n);
        sqlite3_bind_text(reg, 1, slip.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(reg), db);
        // reset readies the statement for its next step but keeps its bindings, which is why each
        // value is bound again before every step.
        sqlite3_reset(reg);
        for (int i = 0; i < kLines; ++i) {
            const std::string item = "I" + std::to_string(i);
            sqlite3_bind_double(onhand, 1, 1);
            sqlite3_bind_text(onhand, 2, item.c_str(), -1, SQLITE_TRANSIENT);
            check(sqlite3_step(onhand), db);
            // The balance must be read before the reset, because reset discards the current row.
            const double balance = sqlite3_column_double(onhand, 0);
            sqlite3_reset(onhand);
            sqlite3_bind_text(card, 1, item.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(card, 2, slip.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(card, 3, balance);
            check(sqlite3_step(card), db);
            sqlite3_reset(card);
            const std::string desc = "ITEM " + std::to_string(i);
            sqlite3_bind_text(stage, 1, slip.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stage, 2, desc.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(stage, 3, item.c_str(), -1, SQLITE_TRANSIENT);
            check(sqlite3_step(stage), db);
            sqlite3_reset(stage);
            // The counter is bumped once per slip, not once per line.
            if (i == 0) {
                check(sqlite3_step(counter), db);
                sqlite3_reset(counter);
            }
        }
        const std::string text = "Saved charge slip " + slip;
        sqlite3_bind_text(log, 1, text.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(log), db);
        sqlite3_reset(log);
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    }

    // One row changed and committed: the cost of the journal and its fsyncs alone.
    void commitOneRow() {
        check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
        check(sqlite3_step(one), db);
        sqlite3_reset(one);
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    }

private:
    sqlite3* db = nullptr;
    sqlite3_stmt *onhand = nullptr, *card = nullptr, *stage = nullptr, *counter = nullptr, *reg = nullptr,
                 *log = nullptr, *one = nullptr;
    // Count of posts so far, used only to number the slips.
    long long n = 0;
};

// Measures with nanosecond resolution and returns milliseconds as a double, so sub-millisecond
// work keeps its precision: 2,345,678 ns gives 2.345678 ms.
template <class F>
double millis(F&& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// Sorts a copy and takes the element at size/2. That is the true median for an odd count (index 10
// of 21) and the upper middle for an even one (index 2 of 4). An empty list gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Lines per server slip. runServer seeds 16 × 10 items, one set for each possible poster index.
constexpr int kServerLines = 10;

QString benchDatabase(const QString& server) { return server + QStringLiteral(";Database=rivanta_bench"); }

// One poster: its own patient and items, charge slips for `seconds`; prints the documents it posted.
int runPoster(const QString& cs, int index, int seconds) {
    // Each poster is its own process, so it must register procedures and the open hook itself. A
    // repeated call is a no-op because of the static flag.
    database::registerProcedures();
    auto conn = db::Connection::open(cs);
    auto user = std::make_shared<Volmar_User::clsCurrentUser>();
    user->setSession(conn, QStringLiteral("1001"), QStringLiteral("BENCH"), QStringLiteral("Pharmacist"), false);
    mdlMain.gUser = user;
    mdlMain.gEmployeeCode = QStringLiteral("1001");
    // The host ID differs per process (WS-0, WS-1, …). Since it is also the staging owner, each
    // poster's staging rows are its own.
    mdlMain.gHostID = QStringLiteral("WS-%1").arg(index);
    mdlMain.gDrug = std::make_shared<libDrug::clsDrug>();
    mdlMain.gDrug->InitConnection(cs);
    const QString patient = QStringLiteral("P%1").arg(index);
    std::vector<PostingLine> lines;
    for (int i = 0; i < kServerLines; ++i) {
        PostingLine l;
        l.card.HospNum = QStringLiteral("H") + patient;
        l.card.IdNum = patient;
        l.card.ItemID = QStringLiteral("I%1_%2").arg(index).arg(i);
        l.card.Quantity = 1;
        l.card.Amount = Currency::fromDouble(12.5);
        l.card.LocationID = QStringLiteral("20");
        l.card.RevenueID = l.card.SummaryCode = QStringLiteral("PH");
        l.print.Description = QStringLiteral("ITEM %1").arg(i);
        l.print.Quantity = QStringLiteral("1");
        l.print.Amount = l.card.Amount;
        lines.push_back(l);
    }
    QElapsedTimer t;
    t.start();
    int posted = 0;
    // 1000LL keeps the product from overflowing int. The document in progress at the deadline
    // still finishes and is counted, so the window runs slightly past seconds.
    while (t.elapsed() < seconds * 1000LL) {
        PostingDocument doc;
        doc.session.employeeCode = mdlMain.gEmployeeCode;
        doc.session.hostId = mdlMain.gHostID;
        doc.seriesKey = patient;
        doc.stagingOwner = mdlMain.gHostID;
        doc.lines = lines;
        doc.logText = [](const QString& slip) { return QStringLiteral("Saved charge slip ") + slip; };
        DocumentPoster(PostingPolicy()).post(std::move(doc));
        ++posted;
    }
    // The count must be the only thing this process writes to stdout. The parent parses it with
    // toLong, which yields 0 for anything non-numeric.
    std::printf("%d\n", posted);
    ResetSessionState();
    conn->close();
    return 0;
}

int runServer(const QString& server, int seconds) {
    const QString cs = benchDatabase(server);
    // Dropped first, so every run starts from a newly built hospital.
    db::pg::dropDatabase(cs);
    database::createServerHospital(cs, false);
    {
        auto conn = db::Connection::open(cs);
        // All 160 item rows go in one transaction before any poster starts.
        db::Transaction t(*conn);
        for (int p = 0; p < 16; ++p)
            for (int i = 0; i < kServerLines; ++i)
                conn->execute(QStringLiteral("INSERT INTO tbInvent (ItemID, LocationID, OnHand) VALUES (?, '20', 1000000)"),
                              {QStringLiteral("I%1_%2").arg(p).arg(i)});
        t.commit();
        std::printf("server: fsync %s, synchronous_commit %s\n",
                    qPrintable(conn->scalar(QStringLiteral("SHOW fsync")).toString()),
                    qPrintable(conn->scalar(QStringLiteral("SHOW synchronous_commit")).toString()));
        conn->close();
    }
    const struct {
        const char* name;
        int switch22;
    } series[] = {{"per-patient series (switch 22 on)", 1}, {"hospital-wide series (switch 22 off)", 0}};
    for (const auto& s : series) {
        {
            auto conn = db::Connection::open(cs);
            // Delete-then-insert leaves exactly one switch 22 row with this pass's value, whatever
            // an earlier pass left.
            conn->execute(QStringLiteral("DELETE FROM tbPharmaSwitch WHERE IDKey = '22'"));
            conn->execute(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('22', ?)"), {s.switch22});
            conn->close();
        }
        std::printf("%s\n", s.name);
        // Holds the one-poster rate of the current pass, which the 4- and 16-poster lines are
        // divided by.
        double one = 0;
        for (const int n : {1, 4, 16}) {
            std::vector<std::unique_ptr<QProcess>> posters;
            for (int i = 0; i < n; ++i) {
                auto p = std::make_unique<QProcess>();
                // Each child's stderr goes straight to the terminal, while its stdout stays
                // captured for the count.
                p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
                // Relaunches this same executable in --poster mode. Indexes run 0 to n−1, so at 16
                // posters every seeded item set is in use.
                p->start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--poster"), cs, QString::number(i), QString::number(seconds)});
                posters.push_back(std::move(p));
            }
            long total = 0;
            for (auto& p : posters) {
                // All children are started before the first wait, so they run at the same time. A
                // wait of -1 has no timeout.
                p->waitForFinished(-1);
                total += QString::fromLatin1(p->readAllStandardOutput()).trimmed().toLong();
            }
            // For example, 1200 documents over 10 s is 120 documents per second; against a
            // one-poster rate of 50/s, that prints 2.40x.
            const double rate = double(total) / seconds;
            if (n == 1) one = rate;
            std::printf("  %2d posters: %ld documents in %d s, %.1f documents/s (%.2fx one poster)\n", n, total, seconds, rate,
                        one > 0 ? rate / one : 0.0);
            std::fflush(stdout);
        }
    }
    db::pg::dropDatabase(cs);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    try {
        // The --poster form is tested first. The try covers only the two server modes; the local
        // benchmark below runs outside it.
        if (args.size() >= 5 && args[1] == QStringLiteral("--poster")) return runPoster(args[2], args[3].toInt(), args[4].toInt());
        if (args.size() >= 3 && args[1] == QStringLiteral("--server"))
            return runServer(args[2], args.size() > 3 ? std::max(1, args[3].toInt()) : 10);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(describe(e)));
        return 1;
    }
    // At least one pair. A non-numeric argument gives atoi 0, which clamps to 1.
    const int pairs = argc > 1 ? std::max(1, atoi(argv[1])) : 21;
    Hospital h;
    PlainPoster plain(h.folder);
    const std::vector<PostingLine> lines = slipLines();
    postThroughRoutines(lines);  // warm-up: statements prepared, files cached
    plain.post();
    std::vector<double> routines, inserts, ratios, commits;
    // Even pairs time the routines first and odd pairs the plain inserts first, so the advantage
    // of running second is shared equally.
    for (int i = 0; i < pairs; ++i) {
        double r = 0, p = 0;
        if (i % 2 == 0) {
            r = millis([&] { postThroughRoutines(lines); });
            p = millis([&] { plain.post(); });
        } else {
            p = millis([&] { plain.post(); });
            r = millis([&] { postThroughRoutines(lines); });
        }
        routines.push_back(r);
        inserts.push_back(p);
        // One ratio per pair, so the printed figure is the median of the pair ratios rather than a
        // ratio of the two medians.
        ratios.push_back(r / p);
        // Timed after each pair, giving the floor cost of a durable commit alongside the slip
        // timings.
        commits.push_back(millis([&] { plain.commitOneRow(); }));
    }
    std::printf("%d-line slip, %d pairs: routines median %.3f ms, plain inserts median %.3f ms\n", kLines, pairs,
                median(routines), median(inserts));
    std::printf("one fsync'd commit (one row): %.3f ms\n", median(commits));
    std::printf("posting/plain ratio: %.2f\n", median(ratios));
    return 0;
}
