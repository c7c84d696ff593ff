#include "PostingFixture.h"
#include "TestSupport.h"
#include "components/clsCurrentUser.h"
#include "components/libDrug.h"
#include "database/HospitalDatabase.h"
#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

using namespace rv;
using rvtest::Family;

namespace {

const char* kFamilyNames[] = {"CS", "KQV", "CM", "AS"};
const int kLinesPerDocument = 3;

const char* kItems = R"SQL(
INSERT INTO tbInvent (ItemID, LocationID, OnHand) VALUES ('A1', '20', 1000), ('B1', '20', 1000), ('C1', '20', 1000);
)SQL";

std::vector<rvtest::PostedLine> documentLines() {
    return {{QStringLiteral("A1"), 1, 10}, {QStringLiteral("B1"), 2, 20}, {QStringLiteral("C1"), 3, 30}};
}

// Run by the parent tests as a separate process: posts RIVANTA_CHILD_DOCS documents (or until killed
// when it is 0) of one family on the hospital the parent names.
TEST(ChildPoster, Run) {
    if (qEnvironmentVariableIsEmpty("RIVANTA_CHILD_POSTER")) return;
    const QString cs = qEnvironmentVariable("RIVANTA_CHILD_DB");
    const int family = qEnvironmentVariableIntValue("RIVANTA_CHILD_FAMILY");
    const int docs = qEnvironmentVariableIntValue("RIVANTA_CHILD_DOCS");
    const QString tag = qEnvironmentVariable("RIVANTA_CHILD_TAG");
    ResetSessionState();
    database::registerProcedures();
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
    for (int i = 0; docs == 0 || i < docs; ++i)
        rvtest::postDocument(static_cast<Family>(family), QStringLiteral("1001"), documentLines(),
                             QStringLiteral("%1|%2|%3").arg(QString::fromLatin1(kFamilyNames[family]), tag).arg(i));
    ResetSessionState();
}

std::unique_ptr<QProcess> startChild(const QString& cs, int family, int docs, const QString& tag) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RIVANTA_CHILD_POSTER"), QStringLiteral("1"));
    env.insert(QStringLiteral("RIVANTA_CHILD_DB"), cs);
    env.insert(QStringLiteral("RIVANTA_CHILD_FAMILY"), QString::number(family));
    env.insert(QStringLiteral("RIVANTA_CHILD_DOCS"), QString::number(docs));
    env.insert(QStringLiteral("RIVANTA_CHILD_TAG"), tag);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ChildPoster.Run")});
    return p;
}

// What every posting must leave behind, whatever ran at the same time or was cut off.
void checkConsistency(db::Connection& c) {
    for (const QString& schema : db::namedDatabases()) {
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

TEST(Concurrency, APosterKilledAtRandomMomentsLeavesNoHalfDocument) {
    rvtest::TempHospital h(QString::fromUtf8(kItems));
    QRandomGenerator rng(20260402);
    for (int round = 0; round < 6; ++round) {
        const int family = round % 4;
        auto p = startChild(h.connectionString(), family, 0, QStringLiteral("K%1").arg(round));
        ASSERT_TRUE(p->waitForStarted());
        QThread::msleep(400 + rng.bounded(900));
        p->kill();  // SIGKILL: no clean-up runs
        p->waitForFinished();
    }
    auto& c = h.conn();
    EXPECT_GT(c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")).toInt(), 0);
    checkConsistency(c);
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
