#include "PostingFixture.h"
#include "TestSupport.h"
#include "components/clsCurrentUser.h"
#include "components/libDrug.h"
#include "database/HospitalDatabase.h"
#include "platform/db/Postgres.h"
#include "platform/db/Procedures.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <csignal>
#include <cstdio>
#include <tuple>
#include <utility>

using namespace rv;
using rvtest::Family;

namespace {

const char* kFamilyNames[] = {"CS", "KQV", "CM", "AS"};
const int kLinesPerDocument = 3;

const char* kItems = R"SQL(
INSERT INTO tbInvent (ItemID, LocationID, OnHand) VALUES ('A1', '20', 1000), ('B1', '20', 1000), ('C1', '20', 1000);
)SQL";

// The child's items: RIVANTA_CHILD_ITEMS ("D1,E1,F1") or A1, B1 and C1.
std::vector<rvtest::PostedLine> documentLines() {
    const QStringList items = qEnvironmentVariableIsEmpty("RIVANTA_CHILD_ITEMS")
                                  ? QStringList{QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("C1")}
                                  : qEnvironmentVariable("RIVANTA_CHILD_ITEMS").split(u',');
    std::vector<rvtest::PostedLine> lines;
    for (int i = 0; i < items.size(); ++i) lines.push_back({items[i], double(i + 1), 10.0 * (i + 1)});
    return lines;
}

// One document spanning three files: its stock-card, staging and log rows in INVENTORY, the request
// lines it serves in STATION and its charge lines forwarded to BILLING, all in one transaction.
QString postSpanningDocument(Family family, const QString& tag) {
    auto& c = SessionConnection();
    db::Transaction t(c);
    const QString number = rvtest::postDocument(family, QStringLiteral("1001"), documentLines(), tag);
    for (const auto& l : documentLines()) {
        c.execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (IDNum, ItemID, Quantity, RecordStatus, "
                                 "ChargeSlip, IssuedQty, Remarks) VALUES ('1001', ?, ?, 'S', ?, ?, ?)"),
                  {l.item, l.quantity, number, l.quantity, tag});
        c.execute(QStringLiteral("INSERT INTO BILLING..tbBillingDiscount (IDNum, RefNum, ItemID, Quantity, Amount, RequestDocID) "
                                 "VALUES ('1001', ?, ?, ?, ?, ?)"),
                  {number, l.item, l.quantity, l.amount, tag});
    }
    t.commit();
    return number;
}

// Run by the parent tests as a separate process: posts RIVANTA_CHILD_DOCS documents (or until killed
// when it is 0) of one family on the hospital the parent names. With RIVANTA_CHILD_ACK each committed
// document is reported on standard output ("ACK <tag>") once its commit has returned.
TEST(ChildPoster, Run) {
    if (qEnvironmentVariableIsEmpty("RIVANTA_CHILD_POSTER")) return;
    const QString cs = qEnvironmentVariable("RIVANTA_CHILD_DB");
    const int family = qEnvironmentVariableIntValue("RIVANTA_CHILD_FAMILY");
    const int docs = qEnvironmentVariableIntValue("RIVANTA_CHILD_DOCS");
    const QString tag = qEnvironmentVariable("RIVANTA_CHILD_TAG");
    ResetSessionState();
    database::registerProcedures();
    if (!qEnvironmentVariableIsEmpty("RIVANTA_CHILD_IDLE")) db::setIdleTransactionTimeout(qEnvironmentVariableIntValue("RIVANTA_CHILD_IDLE"));
    auto c = db::Connection::open(cs);
    c->setCommandTimeout(120);
    auto user = std::make_shared<Volmar_User::clsCurrentUser>();
    const QString employee = family == 1 ? QStringLiteral("7777") : QStringLiteral("1001");
    user->setSession(c, employee, QStringLiteral("POSTER"), QStringLiteral("Pharmacist"), false);
    mdlMain.gUser = user;
    mdlMain.gEmployeeCode = employee;
    mdlMain.gHostID = tag;
    mdlMain.gClientCode = family == 1 ? QStringLiteral("KQV") : QStringLiteral("SIRH");
    mdlMain.gDrug = std::make_shared<libDrug::clsDrug>();
    ASSERT_TRUE(mdlMain.gDrug->InitConnection(cs));
    const bool ack = !qEnvironmentVariableIsEmpty("RIVANTA_CHILD_ACK");
    if (ack) {
        // The parent times its kill from here, not from the start, which a loaded machine can stretch.
        std::printf("READY\n");
        std::fflush(stdout);
    }
    // RIVANTA_CHILD_HOLD: one document (serving RIVANTA_CHILD_REQUEST when set) whose transaction is held
    // open after its rows are written: "stop" suspends the process there, a number of milliseconds waits
    // before the commit. Prints HELD, then SERVED or REFUSED.
    // RIVANTA_CHILD_HOLD=lines: the first document stops (SIGSTOP) while it writes its lines, at its first
    // staging row, before its number is issued; it prints HELD there.
    if (qEnvironmentVariable("RIVANTA_CHILD_HOLD") == QStringLiteral("lines")) {
        db::Procedure staging = *db::Procedures::instance().find(QStringLiteral("Pharma_AppendCharge"));
        staging.body = [body = staging.body](db::Connection& conn, db::ProcArgs& a) {
            static bool held = false;
            if (!std::exchange(held, true)) {
                std::printf("HELD\n");
                std::fflush(stdout);
                std::raise(SIGSTOP);
            }
            return body(conn, a);
        };
        db::Procedures::instance().add(staging);
    } else if (!qEnvironmentVariableIsEmpty("RIVANTA_CHILD_HOLD")) {
        const QString hold = qEnvironmentVariable("RIVANTA_CHILD_HOLD");
        try {
            db::Transaction t(*c);
            rvtest::postDocument(static_cast<Family>(family), QStringLiteral("1001"), documentLines(), tag,
                                 qEnvironmentVariable("RIVANTA_CHILD_REQUEST"));
            std::printf("HELD\n");
            std::fflush(stdout);
            if (hold == QStringLiteral("stop")) std::raise(SIGSTOP);
            else QThread::msleep(hold.toULong());
            t.commit();
            std::printf("SERVED\n");
        } catch (const std::exception& e) {
            std::printf("REFUSED %s\n", e.what());
        }
        std::fflush(stdout);
        ResetSessionState();
        return;
    }
    for (int i = 0; docs == 0 || i < docs; ++i) {
        const QString docTag = QStringLiteral("%1|%2|%3").arg(QString::fromLatin1(kFamilyNames[family]), tag).arg(i);
        if (!ack) {
            rvtest::postDocument(static_cast<Family>(family), QStringLiteral("1001"), documentLines(), docTag);
            continue;
        }
        postSpanningDocument(static_cast<Family>(family), docTag);
        std::printf("ACK %s\n", docTag.toUtf8().constData());
        std::fflush(stdout);
    }
    ResetSessionState();
}

std::unique_ptr<QProcess> startChild(const QString& cs, int family, int docs, const QString& tag, bool ack = false,
                                     const QList<QPair<QString, QString>>& extra = {}) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [k, v] : extra) env.insert(k, v);
    env.insert(QStringLiteral("RIVANTA_CHILD_POSTER"), QStringLiteral("1"));
    env.insert(QStringLiteral("RIVANTA_CHILD_DB"), cs);
    env.insert(QStringLiteral("RIVANTA_CHILD_FAMILY"), QString::number(family));
    env.insert(QStringLiteral("RIVANTA_CHILD_DOCS"), QString::number(docs));
    env.insert(QStringLiteral("RIVANTA_CHILD_TAG"), tag);
    if (ack) env.insert(QStringLiteral("RIVANTA_CHILD_ACK"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ChildPoster.Run")});
    return p;
}

// What every posting must leave behind, whatever ran at the same time or was cut off.
void checkConsistency(db::Connection& c) {
    for (const QString& schema : rvtest::onServer() ? QStringList() : db::namedDatabases()) {
        const QString s = schema == QStringLiteral("INVENTORY") ? QStringLiteral("main") : schema;
        EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA %1.integrity_check").arg(s)).toString(), QStringLiteral("ok")) << s.toStdString();
    }
    // A document is whole: all its lines, all its staging rows and its log line, under one tag.
    const db::Recordset docs = c.query(QStringLiteral(
        "SELECT CASE WHEN SummaryCode = 'PC' THEN CreditMemoNum ELSE RefNum END AS Doc, COUNT(*) AS Lines, "
        "COUNT(DISTINCT Remarks) AS Tags, MIN(Remarks) AS Tag FROM tbInvStockCard GROUP BY Doc"));
    for (int i = 0; i < docs.RecordCount(); ++i) {
        const QString doc = docs.at(i, QStringLiteral("Doc")).toString();
        EXPECT_FALSE(doc.isEmpty());
        EXPECT_EQ(docs.at(i, QStringLiteral("Lines")).toInt(), kLinesPerDocument) << doc.toStdString();
        EXPECT_EQ(docs.at(i, QStringLiteral("Tags")).toInt(), 1) << doc.toStdString();
        const QString tag = docs.at(i, QStringLiteral("Tag")).toString();
        const int staged = c.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM tbPharmaChargePrint WHERE Description = ?) + "
                                                   "(SELECT COUNT(*) FROM tbPharmaCMPrint WHERE Description = ?)"),
                                    {tag, tag})
                               .toInt();
        EXPECT_EQ(staged, kLinesPerDocument) << tag.toStdString();
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLog WHERE LogText = ?"), {QStringLiteral("Saved ") + doc + " | " + tag})
                      .toInt(),
                  1)
            << tag.toStdString();
    }
    // Every document's number was handed out once, and no handed-out number lacks its document.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbPharmaIssuedNumber")).toInt(), docs.RecordCount());
    // On-hand equals the start less the issues plus the returns, and the last balance agrees.
    for (const char* item : {"A1", "B1", "C1"}) {
        const QString id = QString::fromLatin1(item);
        const double moved = c.scalar(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN SummaryCode = 'PC' THEN Quantity ELSE -Quantity END), 0) "
                                                     "FROM tbInvStockCard WHERE ItemID = ?"),
                                      {id})
                                 .toDouble();
        const double onHand = c.scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = ? AND LocationID = '20'"), {id}).toDouble();
        EXPECT_EQ(onHand, 1000 + moved) << item;
        const QVariant last = c.scalar(QStringLiteral("SELECT Balance FROM tbInvStockCard WHERE ItemID = ? ORDER BY SequenceNumber DESC LIMIT 1"), {id});
        if (!last.isNull()) {
            EXPECT_EQ(last.toDouble(), onHand) << item;
        }
    }
}

TEST(Concurrency, SeveralProcessesPostEachFamilyAtOnce) {
    rvtest::TempHospital h(QString::fromUtf8(kItems));
    const int childrenPerFamily = 3, docsPerChild = 8;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int f = 0; f < 4; ++f)
        for (int k = 0; k < childrenPerFamily; ++k)
            children.push_back(startChild(h.connectionString(), f, docsPerChild, QStringLiteral("W%1%2").arg(f).arg(k)));
    for (auto& p : children) {
        ASSERT_TRUE(p->waitForFinished(180000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().right(2000).toStdString();
    }
    auto& c = h.conn();
    checkConsistency(c);
    const int perFamily = childrenPerFamily * docsPerChild;
    for (int f = 0; f < 4; ++f) {
        const bool ret = f >= 2;
        const int documents = c.scalar(QStringLiteral("SELECT COUNT(DISTINCT %1) FROM tbInvStockCard WHERE Remarks LIKE ?")
                                           .arg(ret ? QStringLiteral("CreditMemoNum") : QStringLiteral("RefNum")),
                                       {QString::fromLatin1(kFamilyNames[f]) + QStringLiteral("|%")})
                                  .toInt();
        EXPECT_EQ(documents, perFamily) << kFamilyNames[f];
    }
    // Each series moved on exactly once per document.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Counter FROM tbPharmaDocumentCounter WHERE Series = 'CS'")).toInt(), perFamily + 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Counter FROM tbPharmaDocumentCounter WHERE Series = 'CM'")).toInt(), perFamily + 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Counter FROM tbPharmaDocumentCounter WHERE Series = 'AS'")).toInt(), perFamily + 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT ChargeSlip FROM tbChargeSlipTerminal WHERE UserID = '7777'")).toInt(), perFamily + 1);
}

// Numbers of one series that were never issued between its lowest and highest, and numbers that
// two documents share.
struct NumberAudit {
    qint64 documents = 0, gaps = 0, duplicates = 0;
};
NumberAudit auditNumbers(db::Connection& c, const QString& numberExpr, const QString& where) {
    const QString docs = QStringLiteral("SELECT %1 AS N, Remarks FROM tbInvStockCard WHERE %2 GROUP BY %1, Remarks").arg(numberExpr, where);
    NumberAudit a;
    const db::Recordset rs = c.query(QStringLiteral("SELECT COUNT(*) AS Docs, COUNT(DISTINCT N) AS Numbers, MIN(N) AS Lo, MAX(N) AS Hi FROM (%1) AS d").arg(docs));
    a.documents = rs.value(QStringLiteral("Docs")).toLongLong();
    const qint64 numbers = rs.value(QStringLiteral("Numbers")).toLongLong();
    a.duplicates = a.documents - numbers;
    if (numbers > 0)
        a.gaps = rs.value(QStringLiteral("Hi")).toLongLong() - rs.value(QStringLiteral("Lo")).toLongLong() + 1 - numbers;
    return a;
}

// Several posters, each writing documents that span INVENTORY, STATION and BILLING, killed (SIGKILL) at
// random moments round after round. A document a poster reported committed is found whole in every
// file; no document is half there in any file; no number is issued twice or skipped. A short run by
// default; RIVANTA_SOAK_SECONDS=n keeps killing for n seconds. RIVANTA_KILL_RANDOM=n repeats a run.
TEST(Concurrency, PostersKilledAtRandomMomentsLeaveEveryDocumentWholeInEveryFile) {
    rvtest::TempHospital h(QString::fromUtf8(kItems));
    const quint32 start = qEnvironmentVariableIsSet("RIVANTA_KILL_RANDOM") ? quint32(qEnvironmentVariableIntValue("RIVANTA_KILL_RANDOM"))
                                                                            : QRandomGenerator::global()->generate();
    SCOPED_TRACE(QStringLiteral("repeat with RIVANTA_KILL_RANDOM=%1").arg(start).toStdString());
    QRandomGenerator rng(start);
    const int soakSeconds = qEnvironmentVariableIntValue("RIVANTA_SOAK_SECONDS");
    const qint64 until = QDateTime::currentMSecsSinceEpoch() + qint64(soakSeconds) * 1000;
    const int posters = 4;
    QSet<QString> acknowledged;
    int kills = 0, rounds = 0;
    // A loaded machine may kill every poster of the first rounds before its first commit: more rounds
    // then, until one was acknowledged (within a guard far beyond any load).
    QElapsedTimer guard;
    guard.start();
    for (; rounds < 3 || QDateTime::currentMSecsSinceEpoch() < until || (acknowledged.isEmpty() && guard.elapsed() < 300000);
         ++rounds) {
        std::vector<std::unique_ptr<QProcess>> children;
        std::vector<qint64> killAt;
        std::vector<QByteArray> output(posters);
        for (int k = 0; k < posters; ++k)
            children.push_back(startChild(h.connectionString(), (rounds + k) % 4, 0, QStringLiteral("K%1-%2").arg(rounds).arg(k), true));
        for (int k = 0; k < posters; ++k) {
            auto& p = children[size_t(k)];
            ASSERT_TRUE(p->waitForStarted());
            QElapsedTimer ready;
            ready.start();
            while (!output[size_t(k)].contains("READY\n") && p->state() == QProcess::Running && ready.elapsed() < 60000) {
                p->waitForReadyRead(100);
                output[size_t(k)] += p->readAll();
            }
            killAt.push_back(QDateTime::currentMSecsSinceEpoch() + 250 + rng.bounded(1100));
        }
        for (size_t k = 0; k < children.size(); ++k) {
            const qint64 wait = killAt[k] - QDateTime::currentMSecsSinceEpoch();
            if (wait > 0) QThread::msleep(static_cast<unsigned long>(wait));
            // A poster that ended by itself failed: its output tells why.
            ASSERT_EQ(children[k]->state(), QProcess::Running) << (output[k] + children[k]->readAll()).right(2000).toStdString();
            children[k]->kill();  // SIGKILL: no clean-up runs
            ++kills;
        }
        for (size_t k = 0; k < children.size(); ++k) {
            children[k]->waitForFinished();
            for (const QByteArray& line : (output[k] + children[k]->readAll()).split('\n'))
                if (line.startsWith("ACK ")) acknowledged.insert(QString::fromUtf8(line.mid(4)).trimmed());
        }
    }
    auto& c = h.conn();
    EXPECT_GT(acknowledged.size(), 0);
    checkConsistency(c);
    // Every acknowledged document is there whole, in each of the three files.
    int missing = 0;
    for (const QString& tag : acknowledged) {
        const int lines = c.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM tbInvStockCard WHERE Remarks = ?) * 100 + "
                                                  "(SELECT COUNT(*) FROM STATION..tbNurseCommunicationFile WHERE Remarks = ?) * 10 + "
                                                  "(SELECT COUNT(*) FROM BILLING..tbBillingDiscount WHERE RequestDocID = ?)"),
                                   {tag, tag, tag})
                              .toInt();
        if (lines != 333) ++missing;
        EXPECT_EQ(lines, 333) << tag.toStdString();
    }
    // No file holds a part of a document the others lack: STATION and BILLING rows each belong to a
    // whole document of the stock card under its number.
    const int documents = c.scalar(QStringLiteral("SELECT COUNT(DISTINCT Remarks) FROM tbInvStockCard")).toInt();
    for (const auto& [file, tagColumn, numberColumn] :
         {std::tuple{"STATION..tbNurseCommunicationFile", "Remarks", "ChargeSlip"}, std::tuple{"BILLING..tbBillingDiscount", "RequestDocID", "RefNum"}}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(file))).toInt(), documents * kLinesPerDocument);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT %2 FROM %1 GROUP BY %2 HAVING COUNT(*) <> %3) AS g")
                               .arg(QString::fromLatin1(file), QString::fromLatin1(tagColumn))
                               .arg(kLinesPerDocument))
                      .toInt(),
                  0);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 x WHERE NOT EXISTS (SELECT 1 FROM tbInvStockCard k WHERE "
                                          "k.Remarks = x.%2 AND x.%3 = CASE WHEN k.SummaryCode = 'PC' THEN k.CreditMemoNum ELSE k.RefNum END)")
                               .arg(QString::fromLatin1(file), QString::fromLatin1(tagColumn), QString::fromLatin1(numberColumn)))
                      .toInt(),
                  0);
    }
    // Numbers per series: none skipped, none issued twice.
    const struct {
        const char* series;
        const char* number;
        const char* where;
    } series[] = {{"CS", "CAST(RefNum AS INTEGER)", "SummaryCode = 'PH' AND RefNum NOT LIKE 'C%'"},
                  {"employee slips", "CAST(SUBSTR(RefNum, 2, LENGTH(RefNum) - 2) AS INTEGER)", "SummaryCode = 'PH' AND RefNum LIKE 'C%M'"},
                  {"CM", "CAST(SUBSTR(CreditMemoNum, 3) AS INTEGER)", "CreditMemoNum LIKE 'CM%'"},
                  {"AS", "CAST(SUBSTR(CreditMemoNum, 3) AS INTEGER)", "CreditMemoNum LIKE 'AS%'"}};
    qint64 gaps = 0, duplicates = 0;
    for (const auto& s : series) {
        const NumberAudit a = auditNumbers(c, QString::fromLatin1(s.number), QString::fromLatin1(s.where));
        EXPECT_EQ(a.gaps, 0) << s.series;
        EXPECT_EQ(a.duplicates, 0) << s.series;
        gaps += a.gaps;
        duplicates += a.duplicates;
    }
    std::printf("[ kill run ] %d rounds, %d posters killed, %d documents committed, %d acknowledged, %d acknowledged not found, "
                "%lld number gaps, %lld duplicate numbers (RIVANTA_KILL_RANDOM=%u)\n",
                rounds, kills, documents, int(acknowledged.size()), missing, gaps, duplicates, start);
    // The series are at or beyond every number used.
    const qint64 highestSlip = c.scalar(QStringLiteral("SELECT COALESCE(MAX(CAST(RefNum AS INTEGER)), 0) FROM tbInvStockCard WHERE SummaryCode = 'PH' "
                                                        "AND RefNum NOT LIKE 'C%'"))
                                   .toLongLong();
    EXPECT_GE(c.scalar(QStringLiteral("SELECT COALESCE(MAX(Counter), 1) FROM tbPharmaDocumentCounter WHERE Series = 'CS'")).toLongLong(),
              highestSlip);
    const qint64 highestEmployee = c.scalar(QStringLiteral("SELECT COALESCE(MAX(CAST(SUBSTR(RefNum, 2, LENGTH(RefNum) - 2) AS INTEGER)), 0) "
                                                            "FROM tbInvStockCard WHERE RefNum LIKE 'C%M'"))
                                       .toLongLong();
    EXPECT_GE(c.scalar(QStringLiteral("SELECT COALESCE(MAX(ChargeSlip), 0) FROM tbChargeSlipTerminal")).toLongLong(), highestEmployee);
    for (const char* series : {"CM", "AS"}) {
        const qint64 highest = c.scalar(QStringLiteral("SELECT COALESCE(MAX(CAST(SUBSTR(CreditMemoNum, 3) AS INTEGER)), 0) FROM tbInvStockCard "
                                                        "WHERE CreditMemoNum LIKE ?"),
                                        {QString::fromLatin1(series) + u'%'})
                                   .toLongLong();
        EXPECT_GE(c.scalar(QStringLiteral("SELECT COALESCE(MAX(Counter), 1) FROM tbPharmaDocumentCounter WHERE Series = ?"),
                           {QString::fromLatin1(series)})
                      .toLongLong(),
                  highest)
            << series;
    }
}

}  // namespace

namespace {

bool waitForLine(QProcess& p, const QByteArray& line, int ms) {
    QElapsedTimer t;
    t.start();
    QByteArray seen;
    while (t.elapsed() < ms) {
        p.waitForReadyRead(100);
        seen += p.readAll();
        if (seen.contains(line)) return true;
        if (p.state() == QProcess::NotRunning) return false;
    }
    return false;
}

// Sessions of the hospital's database that hold a transaction open with no statement running: a
// suspended poster's, until the server ends it.
int heldTransactions(db::Connection& c) {
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                                   "state = 'idle in transaction'"))
        .toInt();
}

const char* kMoreItems = "INSERT INTO tbInvent (ItemID, LocationID, OnHand) VALUES ('D1', '20', 1000), ('E1', '20', 1000), ('F1', '20', 1000);\n";

}  // namespace

// Writers wait only for the rows they touch: while one workstation is suspended inside a charge slip,
// another posts credit memos of other items at once, and one posting the same items and series waits
// only until the server ends the suspended session, then posts; the suspended document is not saved.
TEST(Concurrency, ASuspendedPosterHoldsOnlyItsRowsAndOnlyUntilTheServerEndsIt) {
    if (!rvtest::onServer()) GTEST_SKIP() << "the embedded files take one writer at a time";
    rvtest::TempHospital h(QString::fromUtf8(kItems) + QString::fromLatin1(kMoreItems));
    const QString cs = h.connectionString();
    // The other poster must be done before the server ends the suspended session: a margin far beyond
    // the few seconds it takes on a loaded machine.
    const int idle = 60;
    auto holder = startChild(cs, 0, 1, QStringLiteral("HOLD"), false,
                             {{QStringLiteral("RIVANTA_CHILD_HOLD"), QStringLiteral("stop")},
                              {QStringLiteral("RIVANTA_CHILD_IDLE"), QString::number(idle)}});
    ASSERT_TRUE(waitForLine(*holder, "HELD", 120000));
    auto& c = h.conn();
    auto other = startChild(cs, 2, 2, QStringLiteral("OTHER"), false, {{QStringLiteral("RIVANTA_CHILD_ITEMS"), QStringLiteral("D1,E1,F1")}});
    ASSERT_TRUE(other->waitForFinished(120000));
    EXPECT_EQ(other->exitCode(), 0) << other->readAll().right(2000).toStdString();
    EXPECT_EQ(heldTransactions(c), 1) << "a poster of other rows waited for the suspended one";
    // The same rows: it waits until the server ends the suspended session (or its own lock time-out of
    // two minutes, which fails it).
    auto same = startChild(cs, 0, 1, QStringLiteral("SAME"));
    ASSERT_TRUE(same->waitForFinished(180000));
    EXPECT_EQ(same->exitCode(), 0) << same->readAll().right(2000).toStdString();
    EXPECT_EQ(heldTransactions(c), 0);
    ::kill(static_cast<pid_t>(holder->processId()), SIGKILL);
    holder->waitForFinished(10000);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE Remarks LIKE 'HOLD%'")).toInt(), 0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(DISTINCT RefNum) FROM tbInvStockCard WHERE Remarks LIKE 'CS|SAME%'")).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(DISTINCT CreditMemoNum) FROM tbInvStockCard WHERE Remarks LIKE 'CM|OTHER%'")).toInt(), 2);
    checkConsistency(c);
}

// Two processes serve the same open request line at once: one posts it, the other is refused and
// writes nothing.
TEST(Concurrency, TwoProcessesServingOneRequestPostItOnce) {
    rvtest::TempHospital h(QString::fromUtf8(kItems) + QString::fromLatin1(kMoreItems) +
                           QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (IDNum, ItemID, Quantity, RecordStatus, RequestNum) "
                                          "VALUES ('1001', 'A1', 1, 'P', 'R-77');\n"));
    const QString cs = h.connectionString();
    const QList<QPair<QString, QString>> serve{{QStringLiteral("RIVANTA_CHILD_HOLD"), QStringLiteral("700")},
                                               {QStringLiteral("RIVANTA_CHILD_REQUEST"), QStringLiteral("R-77")},
                                               {QStringLiteral("RIVANTA_CHILD_ITEMS"), QStringLiteral("A1")}};
    auto first = startChild(cs, 0, 1, QStringLiteral("ONE"), false, serve);
    ASSERT_TRUE(waitForLine(*first, "HELD", 120000));
    auto second = startChild(cs, 0, 1, QStringLiteral("TWO"), false, serve);
    ASSERT_TRUE(first->waitForFinished(180000));
    ASSERT_TRUE(second->waitForFinished(180000));
    const QByteArray a = first->readAll(), b = second->readAll();
    EXPECT_TRUE(a.contains("SERVED")) << a.right(2000).toStdString();
    EXPECT_TRUE(b.contains("REFUSED") && b.contains("no longer pending")) << b.right(2000).toStdString();
    auto& c = h.conn();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE RequestNumber = 'R-77'")).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE Remarks = 'TWO'")).toInt(), 0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = 'A1'")).toDouble(), 999);
}

// Two workstations write the first movement of an item at a location at once: the second waits for the
// first and adds to the row it made instead of failing on the row's key.
TEST(Concurrency, TheFirstStockRowOfAnItemWrittenTwiceAtOnce) {
    if (!rvtest::onServer()) GTEST_SKIP() << "the embedded files take one writer at a time";
    rvtest::TempHospital h;
    database::registerProcedures();
    // The other workstation makes the row and holds it uncommitted; it commits only once this side is seen
    // waiting for it, so the order does not depend on how fast either side runs.
    QSqlDatabase other;
    db::pg::openDriver(other, QStringLiteral("first-row-writer"), db::pg::parseAddress(h.connectionString()));
    const auto otherExec = [&](const QString& sql) {
        QSqlQuery q(other);
        const bool ok = q.exec(sql);
        EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return ok;
    };
    ASSERT_TRUE(otherExec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(otherExec(QStringLiteral("INSERT INTO inventory.tbinvent (itemid, locationid, onhand) VALUES ('NEW1', '77', 3)")));
    auto& c = h.conn();
    c.setCommandTimeout(120);  // far beyond any load: the other commits as soon as the wait shows
    bool waited = false, committed = false;
    QObject scope;
    rvtest::onceReady(&scope, [] { return db::waitingForLock(); }, [&] {
        waited = true;
        committed = otherExec(QStringLiteral("COMMIT"));
    });
    EXPECT_NO_THROW(c.callNamed(QStringLiteral("Drug_AddStockCard"),
                                {{QStringLiteral("@strSummaryCode"), QStringLiteral("PC")}, {QStringLiteral("@strItemID"), QStringLiteral("NEW1")},
                                 {QStringLiteral("@strLocationID"), QStringLiteral("77")}, {QStringLiteral("@fltQuantity"), 3},
                                 {QStringLiteral("@strRefNum"), QStringLiteral("B")}}));
    EXPECT_TRUE(waited);
    EXPECT_TRUE(committed);
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("first-row-writer"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = 'NEW1' AND LocationID = '77'")).toDouble(), 6.0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Balance FROM tbInvStockCard WHERE ItemID = 'NEW1'")).toDouble(), 6.0);
}

// The hospital-wide slip series (pharmacy switch 22 off) under posters running at once: every document
// takes the next number in the order the documents commit, none is skipped and none is taken twice.
TEST(Concurrency, PostersOfTheHospitalWideSeriesNumberGapFreeInOrderAndUnique) {
    rvtest::TempHospital h(QString::fromUtf8(kItems) + QString::fromLatin1(kMoreItems));
    const int posters = 8, docsPerPoster = 10;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int k = 0; k < posters; ++k)
        children.push_back(startChild(h.connectionString(), 0, docsPerPoster, QStringLiteral("HW%1").arg(k), false,
                                      {{QStringLiteral("RIVANTA_CHILD_ITEMS"), k % 2 ? QStringLiteral("D1,E1,F1") : QStringLiteral("A1,B1,C1")}}));
    for (auto& p : children) {
        ASSERT_TRUE(p->waitForFinished(180000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().right(2000).toStdString();
    }
    auto& c = h.conn();
    checkConsistency(c);
    // The log line is written under the number, just before the commit: its order is the commit order.
    const db::Recordset log = c.query(QStringLiteral("SELECT LogText FROM tbInvUserLog ORDER BY LogID"));
    ASSERT_EQ(log.RecordCount(), posters * docsPerPoster);
    QStringList numbers;
    for (int i = 0; i < log.RecordCount(); ++i) numbers << log.at(i, QStringLiteral("LogText")).toString().section(u' ', 1, 1);
    QStringList expected;
    for (int i = 1; i <= posters * docsPerPoster; ++i) expected << QStringLiteral("%1").arg(i, 7, 10, QChar(u'0'));
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(DISTINCT RefNum) FROM tbInvStockCard")).toInt(), posters * docsPerPoster);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Counter FROM tbPharmaDocumentCounter WHERE Series = 'CS'")).toInt(), posters * docsPerPoster + 1);
}

// A workstation suspended while it writes the lines of a slip has not taken its number yet: another
// workstation posting other items on the same hospital-wide series goes on at once, and the suspended
// document, ended by the server, leaves no number behind.
TEST(Concurrency, APosterSuspendedWhileWritingItsLinesHoldsNoNumber) {
    if (!rvtest::onServer()) GTEST_SKIP() << "the embedded files take one writer at a time";
    rvtest::TempHospital h(QString::fromUtf8(kItems) + QString::fromLatin1(kMoreItems));
    const QString cs = h.connectionString();
    const int idle = 120;
    auto holder = startChild(cs, 0, 1, QStringLiteral("HOLD"), false,
                             {{QStringLiteral("RIVANTA_CHILD_HOLD"), QStringLiteral("lines")},
                              {QStringLiteral("RIVANTA_CHILD_IDLE"), QString::number(idle)}});
    ASSERT_TRUE(waitForLine(*holder, "HELD", 120000));
    auto& c = h.conn();
    auto other = startChild(cs, 0, 2, QStringLiteral("OTHER"), false, {{QStringLiteral("RIVANTA_CHILD_ITEMS"), QStringLiteral("D1,E1,F1")}});
    ASSERT_TRUE(other->waitForFinished(120000));
    EXPECT_EQ(other->exitCode(), 0) << other->readAll().right(2000).toStdString();
    EXPECT_EQ(heldTransactions(c), 1) << "a poster of the same series waited for one still writing its lines";
    ::kill(static_cast<pid_t>(holder->processId()), SIGKILL);
    holder->waitForFinished(10000);
    const db::Recordset slips = c.query(QStringLiteral("SELECT DISTINCT RefNum FROM tbInvStockCard ORDER BY RefNum"));
    ASSERT_EQ(slips.RecordCount(), 2);
    EXPECT_EQ(slips.at(0, QStringLiteral("RefNum")).toString(), QStringLiteral("0000001"));
    EXPECT_EQ(slips.at(1, QStringLiteral("RefNum")).toString(), QStringLiteral("0000002"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE Remarks LIKE '%HOLD%'")).toInt(), 0);
}
