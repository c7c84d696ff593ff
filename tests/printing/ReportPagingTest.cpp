// Long reports are laid out and drawn a page at a time over their rows: totals, groups, page subtotals,
// running totals and kept-together groups must come out as if every row were at hand.
#include "ReportFixture.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportViewer.h"
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <random>
#include <set>

using namespace rv;
using rvtest::ReportTest;

namespace {

// Every printed text carries a tag, so that a page's texts can be read back as numbers.
const QByteArray kLedger = R"JSON({
 "title": "Issues by item and patient",
 "page": {"paper": {"width": 120, "height": 90}, "margins": [5, 5, 5, 5]},
 "tables": [{"alias": "card", "location": "Inventory.dbo.tbInvStockCard"}],
 "query": "SELECT ItemID, IdNum, RefNum, Amount, COALESCE(Remarks, '') AS Note, Remarks, SequenceNumber FROM {card} ORDER BY ItemID, IdNum, SequenceNumber",
 "bands": {
  "reportHeader": {"height": 6, "items": [
    {"type": "field", "x": 0, "y": 0, "w": 110, "h": 5, "value": "\"RH|\" & count() & \"|\" & format(sum({Amount}), \"######0.00\")"}]},
  "pageHeader": {"height": 6, "items": [
    {"type": "field", "x": 0, "y": 0, "w": 110, "h": 5, "value": "\"BF|\" & format(runningsum({Amount}), \"######0.00\")"}]},
  "groups": [
   {"by": "{ItemID}",
    "header": {"height": 5, "items": [{"type": "field", "x": 0, "y": 0, "w": 110, "h": 5, "value": "\"GH|\" & {ItemID} & \"|\" & count()"}]},
    "footer": {"height": 5, "items": [{"type": "field", "x": 0, "y": 0, "w": 110, "h": 5,
       "value": "\"GT|\" & {ItemID} & \"|\" & format(sum({Amount}), \"######0.00\") & \"|\" & count()"}]}},
   {"by": "{IdNum}", "keepTogether": true,
    "header": {"height": 5, "items": [{"type": "field", "x": 0, "y": 0, "w": 110, "h": 5, "value": "\"PH|\" & {ItemID} & \"/\" & {IdNum}"}]},
    "footer": {"height": 5, "items": [{"type": "field", "x": 0, "y": 0, "w": 110, "h": 5,
       "value": "\"PT|\" & {ItemID} & \"/\" & {IdNum} & \"|\" & format(sum({Amount}), \"######0.00\")"}]}}],
  "detail": {"height": 10, "items": [
    {"type": "field", "x": 0, "y": 0, "w": 110, "h": 5,
     "value": "\"D|\" & {RefNum} & \"|\" & format({Amount}, \"######0.00\") & \"|\" & format(runningsum({Amount}), \"######0.00\")"},
    {"type": "field", "x": 0, "y": 5, "w": 40, "h": 5, "value": "{Note}", "grow": true, "collapse": true}]},
  "reportFooter": {"height": 6, "atBottom": true, "items": [
    {"type": "field", "x": 0, "y": 0, "w": 110, "h": 5, "value": "\"GRAND|\" & count() & \"|\" & format(sum({Amount}), \"######0.00\")"}]},
  "pageFooter": {"height": 10, "items": [
    {"type": "field", "x": 0, "y": 0, "w": 110, "h": 5, "value": "\"ST|\" & format(sum({Amount}), \"######0.00\")"},
    {"type": "field", "x": 0, "y": 5, "w": 110, "h": 5, "value": "\"CF|\" & format(runningsum({Amount}), \"######0.00\") & \"|\" & PageNumber & \"/\" & TotalPages"}]}
 }})JSON";

// Lines of five items and a handful of patients each, some with remarks long enough to wrap onto several
// lines, so that groups of different sizes meet page ends everywhere.
QString ledgerRows(int rows) {
    QString sql = QStringLiteral("INSERT INTO tbInvStockCard (ItemID, IdNum, RefNum, Amount, Remarks) VALUES ");
    for (int i = 0; i < rows; ++i) {
        QString note = QStringLiteral("NULL");
        if (i % 11 == 0) note = QStringLiteral("'RETURNED UNOPENED BY THE WARD AFTER THE PATIENT WAS TRANSFERRED TO ANOTHER ROOM'");
        else if (i % 5 == 0) note = QStringLiteral("'CHECKED'");
        sql += QStringLiteral("%1('IT%2', 'P%3', 'R%4', %5.%6, %7)")
                   .arg(i ? QStringLiteral(",") : QString())
                   .arg(i % 5)
                   .arg(i / 5 * 13 % (41 + 100 * (i % 5)))
                   .arg(i, 5, 10, QChar(u'0'))
                   .arg(i * 37 % 211)
                   .arg(i * 13 % 100, 2, 10, QChar(u'0'))
                   .arg(note);
    }
    return sql;
}

QString money(double v) { return QString::number(v, 'f', 2); }

}  // namespace

TEST_F(ReportTest, PagedRenderingKeepsTotalsSubtotalsAndGroupsExactAcrossPageBreaks) {
    openHospital();
    // More rows than the engine keeps in memory at once.
    const int kRows = 2600;
    conn().execute(ledgerRows(kRows));
    auto r = ReportObject::open(writeReport(QStringLiteral("Reports/Ledger.rpt"), kLedger));
    LogOnReportTables(*r, QStringLiteral("INVENTORY"));
    const int n = r->pageCount();
    ASSERT_GT(n, 50);
    std::vector<QStringList> pages;
    for (int p = 0; p < n; ++p) pages.push_back(r->pageTexts(p));

    // A preview jumps between pages: each page reads the same whichever page was drawn before it.
    std::vector<int> order(static_cast<size_t>(n));
    for (int p = 0; p < n; ++p) order[static_cast<size_t>(p)] = p;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    order.resize(25);
    for (int p : order) EXPECT_EQ(r->pageTexts(p), pages[static_cast<size_t>(p)]) << "page " << p + 1;

    // What the database says the totals are.
    std::map<QString, std::pair<double, int>> byItem;
    std::map<QString, double> byPatient;
    std::map<QString, int> patientLines;
    double grand = 0;
    auto rs = conn().query(QStringLiteral("SELECT ItemID, IdNum, Amount FROM tbInvStockCard ORDER BY ItemID, IdNum, SequenceNumber"));
    std::vector<QString> patientOrder;
    for (const auto& row : rs.rows()) {
        const double a = row[2].toDouble();
        byItem[row[0].toString()].first += a;
        ++byItem[row[0].toString()].second;
        const QString key = row[0].toString() + u'/' + row[1].toString();
        if (!byPatient.count(key)) patientOrder.push_back(key);
        byPatient[key] += a;
        ++patientLines[key];
        grand += a;
    }

    double carried = 0;
    int details = 0;
    std::map<QString, std::set<int>> patientPages;  // the pages each patient's lines are on
    QString currentPatient;
    std::vector<QString> footersSeen;
    for (int p = 0; p < n; ++p) {
        double onPage = 0;
        bool sawSubtotal = false;
        for (const QString& t : pages[static_cast<size_t>(p)]) {
            const QStringList f = t.split(u'|');
            if (f[0] == u"BF") { EXPECT_EQ(f[1], money(carried)) << "page " << p + 1; }
            if (f[0] == u"PH") currentPatient = f[1];
            if (f[0] == u"D") {
                ++details;
                onPage += f[2].toDouble();
                // The detail's running total is the total of every line up to this one.
                EXPECT_EQ(f[3], money(carried + onPage)) << t.toStdString();
                patientPages[currentPatient].insert(p);
            }
            if (f[0] == u"PT") {
                EXPECT_EQ(f[2], money(byPatient[f[1]])) << t.toStdString();
                footersSeen.push_back(f[1]);
            }
            if (f[0] == u"GT") {
                EXPECT_EQ(f[2], money(byItem[f[1]].first)) << t.toStdString();
                EXPECT_EQ(f[3].toInt(), byItem[f[1]].second) << t.toStdString();
            }
            if (f[0] == u"GH") { EXPECT_EQ(f[2].toInt(), byItem[f[1]].second) << t.toStdString(); }
            if (f[0] == u"ST") {
                sawSubtotal = true;
                EXPECT_EQ(f[1], money(onPage)) << "page " << p + 1;
            }
            if (f[0] == u"CF") {
                EXPECT_EQ(f[1], money(carried + onPage)) << "page " << p + 1;
                EXPECT_EQ(f[2], QStringLiteral("%1/%2").arg(p + 1).arg(n));
            }
            if (f[0] == u"RH") {
                EXPECT_EQ(p, 0);
                EXPECT_EQ(f[1].toInt(), kRows);
                EXPECT_EQ(f[2], money(grand));
            }
            if (f[0] == u"GRAND") {
                EXPECT_EQ(p, n - 1);
                EXPECT_EQ(f[1].toInt(), kRows);
                EXPECT_EQ(f[2], money(grand));
            }
        }
        EXPECT_TRUE(sawSubtotal) << "page " << p + 1;
        carried += onPage;
    }
    EXPECT_EQ(details, kRows);
    EXPECT_EQ(money(carried), money(grand));
    EXPECT_EQ(footersSeen, patientOrder);
    // A patient's group that fits on one page (two lines always do) is never split over two; longer ones
    // break as usual.
    int kept = 0, broken = 0;
    for (const auto& [patient, onPages] : patientPages) {
        if (patientLines[patient] <= 2) {
            EXPECT_EQ(onPages.size(), 1u) << patient.toStdString();
            ++kept;
        }
        if (onPages.size() > 1) ++broken;
    }
    EXPECT_GT(kept, 20);
    EXPECT_GT(broken, 5);

    // The rows read back exactly as the database gave them: whole numbers whole, Nulls Null.
    const db::Recordset direct = conn().query(QStringLiteral(
        "SELECT ItemID, IdNum, RefNum, Amount, COALESCE(Remarks, '') AS Note, Remarks, SequenceNumber FROM tbInvStockCard "
        "ORDER BY ItemID, IdNum, SequenceNumber"));
    ASSERT_EQ(r->data().RecordCount(), kRows);
    for (int i = 0; i < kRows; ++i) {
        const QVariantList& a = r->data().rows()[static_cast<size_t>(i)];
        const QVariantList& b = direct.rows()[static_cast<size_t>(i)];
        ASSERT_EQ(a.size(), b.size());
        for (int c = 0; c < a.size(); ++c) {
            EXPECT_EQ(a[c].isNull(), b[c].isNull()) << i << "/" << c;
            EXPECT_EQ(a[c].metaType(), b[c].metaType()) << i << "/" << c;
            EXPECT_EQ(a[c], b[c]) << i << "/" << c;
        }
    }

    // The exports list every line once, from the same layout.
    const QString rtf = QDir(programDir.path()).filePath(QStringLiteral("ledger.rtf"));
    r->writeRtf(rtf);
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    EXPECT_EQ(text.count(QStringLiteral("D|R")), kRows);
    EXPECT_EQ(text.count(QStringLiteral("GRAND|%1|%2").arg(kRows).arg(money(grand))), 1);
}
