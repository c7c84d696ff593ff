/*
 * Exercises the report engine end to end against a throwaway hospital database: finding definition
 * files, handing parameter values to reports, grouping and totalling rows, rendering, exporting to
 * PDF, Excel and rich text, and the printing roads that forms use. For every test, the ReportTest
 * fixture sets up a fresh program folder with a Reports subfolder and a print sink that records
 * jobs in prints instead of printing. Most tests write a JSON definition with writeReport or
 * writeParamReport and open it with ReportObject::open or a form helper. They then check parameter
 * values, page texts, message boxes or the recorded prints. Rows come from stockCardFixture, and
 * kGrouped is reused wherever paging and group totals matter.
 */
#include <QPainter>
#include "ReportFixture.h"
#include "platform/AppError.h"
#include "platform/PrintFault.h"
#include "platform/report/ReportViewer.h"
#include "printing/DocumentSetup.h"
#include "printing/PdfPrinting.h"
#include "printing/PrinterObject.h"
#include <QBuffer>
#include <QCoreApplication>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QDirIterator>
#include <unistd.h>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace rv;
using rvtest::ReportTest;

namespace {

// Stock-card lines of three items with awkward amounts, spread so that groups cross page ends.
QString stockCardFixture(int rows) {
    // Builds one multi-row INSERT whose rows cycle through items IT0, IT1 and IT2 and all share
    // IdNum 1001, so the grouped report sees three groups.
    QString sql = QStringLiteral("INSERT INTO tbInvStockCard (ItemID, RefNum, IdNum, Quantity, Amount) VALUES ");
    // QString::arg fills the lowest-numbered placeholder first, so the six arguments land on %1 to
    // %6 in order, and %6 leads the pattern so every row after the first starts with a comma. For
    // i = 8 the row reads ,('IT2', 'R8', '1001', 2, 7.08): 8 % 3 = 2, 8 % 7 + 1 = 2, 8 * 13 % 97 =
    // 7, and 8 % 100 is padded to two digits.
    for (int i = 0; i < rows; ++i)
        sql += QStringLiteral("%6('IT%1', 'R%2', '1001', %3, %4.%5)")
                   .arg(i % 3)
                   .arg(i)
                   .arg(i % 7 + 1)
                   .arg(i * 13 % 97)
                   .arg(i % 100, 2, 10, QChar(u'0'))
                   .arg(i ? QStringLiteral(",") : QString());
    // Ends the statement so tests can append further INSERTs, such as extra rows for another
    // IdNum.
    return sql + QStringLiteral(";\n");
}

// Definition on a 100 by 80 page with 5 on each margin. It has one group per item, whose header
// names the item and whose footer shows sum({Amount}) for it. It also has a grand total in the
// report footer and PageNumber/TotalPages in the page footer. The query filters on @IDNUM, so a
// new value changes the rows read; tests feed it 90 or 120 rows to get several pages.
const QByteArray kGrouped = R"JSON({
 "title": "Issues by item",
 "page": {"paper": {"width": 100, "height": 80}, "margins": [5, 5, 5, 5]},
 "parameters": [{"name": "@IDNUM", "type": "text"}],
 "tables": [{"alias": "card", "location": "Inventory.dbo.tbInvStockCard"}],
 "query": "SELECT ItemID, RefNum, Amount FROM {card} WHERE IdNum = $(@IDNUM) ORDER BY ItemID, SequenceNumber",
 "bands": {
  "pageHeader": {"height": 6, "items": [{"type": "text", "x": 0, "y": 0, "w": 40, "h": 5, "text": "Reference", "bold": true}]},
  "groups": [{"by": "{ItemID}",
    "header": {"height": 6, "items": [{"type": "field", "x": 0, "y": 0, "w": 60, "h": 5, "value": "\"Item \" & {ItemID}"}]},
    "footer": {"height": 6, "items": [
      {"type": "field", "x": 0, "y": 0, "w": 40, "h": 5, "value": "\"Total \" & {ItemID}"},
      {"type": "field", "x": 50, "y": 0, "w": 40, "h": 5, "value": "sum({Amount})", "format": "######0.00"}]}}],
  "detail": {"height": 5, "items": [
    {"type": "field", "x": 0, "y": 0, "w": 40, "h": 5, "value": "{RefNum}"},
    {"type": "field", "x": 50, "y": 0, "w": 40, "h": 5, "value": "{Amount}", "format": "######0.00"}]},
  "reportFooter": {"height": 6, "items": [
    {"type": "text", "x": 0, "y": 0, "w": 40, "h": 5, "text": "Grand total"},
    {"type": "field", "x": 50, "y": 0, "w": 40, "h": 5, "value": "sum({Amount})", "format": "######0.00"}]},
  "pageFooter": {"height": 5, "items": [{"type": "field", "x": 0, "y": 0, "w": 90, "h": 5, "value": "PageNumber & \"/\" & TotalPages"}]}
 }})JSON";

// Logs the tables on to the INVENTORY connection, then gives @IDNUM its value. When the definition
// has no @IDNUM, parameter() yields null and no value is given.
std::shared_ptr<ReportObject> openLoggedOn(const QString& path, const QString& idnum) {
    auto r = ReportObject::open(path);
    LogOnReportTables(*r, QStringLiteral("INVENTORY"));
    if (auto* p = r->parameter(QStringLiteral("@IDNUM"))) p->AddCurrentValue(idnum);
    return r;
}

// Counts page objects in a written PDF by matching /Type /Page entries; the word boundary and
// (?!s) keep the /Type /Pages tree node out of the count. Latin-1 decoding maps each byte to one
// character, so binary streams do not break the search.
int pdfPages(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return static_cast<int>(QString::fromLatin1(f.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b(?!s)"))));
}

}  // namespace

// Each case runs in its own empty program folder: the client-code subfolder Reports/KQV wins over
// Reports, which wins over the program folder itself.
TEST_F(ReportTest, LookupPrefersTheClientFolderThenReportsThenTheProgramFolder) {
    openHospital();
    // The client code is the name of the subfolder searched first.
    mdlMain.gClientCode = QStringLiteral("KQV");
    struct Case {
        QStringList present;
        QString expected;
    };
    const Case cases[] = {
        {{"Reports/KQV/DocPrescription.rpt", "Reports/DocPrescription.rpt", "DocPrescription.rpt"}, "Reports/KQV/DocPrescription.rpt"},
        {{"Reports/DocPrescription.rpt", "DocPrescription.rpt"}, "Reports/DocPrescription.rpt"},
        {{"DocPrescription.rpt"}, "DocPrescription.rpt"},
    };
    // A new temporary folder per case keeps files from the previous case out of the lookup.
    for (const Case& c : cases) {
        QTemporaryDir dir;
        setProgramFolder(dir.path());
        for (const QString& p : c.present) {
            // Creates the parent folders; opening for writing then creates an empty file, since
            // only the file's existence matters to the lookup.
            QDir().mkpath(QFileInfo(QDir(dir.path()).filePath(p)).path());
            QFile f(QDir(dir.path()).filePath(p));
            f.open(QIODevice::WriteOnly);
        }
        EXPECT_EQ(GetReportPath(QStringLiteral("DocPrescription.rpt")), QDir(dir.path()).filePath(c.expected));
    }
}

// When no candidate exists, the error names the path in the program folder itself with native
// separators and carries a fixed error number; both are compared verbatim.
TEST_F(ReportTest, MissingReportFileRaisesTheExactText) {
    openHospital();
    mdlMain.gClientCode = QStringLiteral("KQV");
    try {
        GetReportPath(QStringLiteral("Nowhere.rpt"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, static_cast<qint32>(0x80040001u));
        EXPECT_EQ(e.Description, QStringLiteral("File ") +
                                     QDir::toNativeSeparators(QDir(programDir.path()).filePath(QStringLiteral("Nowhere.rpt"))) +
                                     QStringLiteral(" does not exists."));
    }
}

// Pins the three NameMatch modes: Standard trims and upper-cases the report's field name before
// comparing, UpperOnly upper-cases without trimming, and Exact compares as written. Under Standard
// the leading @ is not dropped, so STRREPORTDATE does not match @STRREPORTDATE.
TEST_F(ReportTest, FieldNamesMatchByMode) {
    openHospital();
    struct Case {
        QString field;
        NameMatch mode;
        QString literal;
        bool matches;
    };
    const Case cases[] = {
        {" @strreportdate ", NameMatch::Standard, "@STRREPORTDATE", true},
        {" @strreportdate ", NameMatch::UpperOnly, "@STRREPORTDATE", false},
        {" @strreportdate ", NameMatch::Exact, "@STRREPORTDATE", false},
        {"@strreportdate", NameMatch::UpperOnly, "@STRREPORTDATE", true},
        {"ReportDate", NameMatch::Exact, "ReportDate", true},
        {"ReportDate", NameMatch::Exact, "REPORTDATE", false},
        {" ReportDate", NameMatch::Exact, "ReportDate", false},
        {"ReportDate", NameMatch::Standard, "REPORTDATE", true},
        {"STRREPORTDATE", NameMatch::Standard, "@STRREPORTDATE", false},
    };
    for (const Case& c : cases) {
        // Each case rewrites M.rpt with one field; writeReport truncates, so no field from the
        // previous case remains.
        auto r = ReportObject::open(writeParamReport(QStringLiteral("Reports/M.rpt"), {c.field}));
        GiveParameters(*r, {{c.literal, [] { return QVariant(QStringLiteral("v")); }}}, c.mode);
        EXPECT_EQ(r->ParameterFields()[0].HasCurrentValue(), c.matches) << c.field.toStdString() << " / " << c.literal.toStdString();
    }
}

TEST_F(ReportTest, ValueSourceIsAskedOnlyForFieldsTheReportHas) {
    openHospital();
    auto r = ReportObject::open(writeParamReport(QStringLiteral("Reports/L.rpt"), {"@IDNUM", "other"}));
    int asked = 0;
    // The @REPORTDATE source would throw, but the report has no such field, so it must never run.
    // Of the two @IDNUM sources only the first is asked, which keeps asked at 1.
    GiveParameters(*r,
                   {{"@REPORTDATE", [&]() -> QVariant { ++asked; throw AppError(QStringLiteral("no date")); }},
                    {"@IDNUM", [&] { ++asked; return QVariant(QStringLiteral("1001")); }},
                    {"@IDNUM", [&] { ++asked; return QVariant(QStringLiteral("second")); }}},
                   NameMatch::Standard);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(r->ParameterFields()[0].CurrentValue().toString(), QStringLiteral("1001"));
    // The field "other" has no source and stays without a value.
    EXPECT_FALSE(r->ParameterFields()[1].HasCurrentValue());
}

// Positional values fill fields in order until the values run out; here the third field gets
// nothing.
TEST_F(ReportTest, ByPositionGivesOnlyAsManyFieldsAsValues) {
    openHospital();
    const QString path = writeParamReport(QStringLiteral("Reports/Pos.rpt"), {"A", "B", "C"});
    SetCrystalLogOn(path, {QStringLiteral("x"), QStringLiteral("y")});
    ASSERT_TRUE(mdlMain.gReport);
    auto& f = mdlMain.gReport->ParameterFields();
    EXPECT_EQ(f[0].CurrentValue().toString(), QStringLiteral("x"));
    EXPECT_EQ(f[1].CurrentValue().toString(), QStringLiteral("y"));
    EXPECT_FALSE(f[2].HasCurrentValue());
    // Calling again with no values yields a report in which no field has a value, so the first
    // call's values do not carry over.
    SetCrystalLogOn(path, {});
    for (auto& p : mdlMain.gReport->ParameterFields()) EXPECT_FALSE(p.HasCurrentValue());
}

// A missing file on this road is not thrown: one message box names the file and mdlMain.gReport is
// left empty.
TEST_F(ReportTest, ByPositionFailureShowsTheTextAndKeepsNoReport) {
    openHospital();
    SetCrystalLogOn(QDir(programDir.path()).filePath(QStringLiteral("Reports/Absent.rpt")), {1});
    EXPECT_FALSE(mdlMain.gReport);
    ASSERT_EQ(messages->boxes().size(), 1u);
    EXPECT_TRUE(messages->boxes()[0].text.contains(QStringLiteral("Absent.rpt")));
}

// Entries are matched to upper-cased field names and converted to each field's type.
TEST_F(ReportTest, ByNameConvertsValuesByFieldType) {
    openHospital();
    const QString path = writeParamReport(QStringLiteral("Reports/T.rpt"), {"Amount", "@Day", "Name", "@ORNumber", "Missing"},
                                          {"number", "date", "text", "text", "number"});
    // Traced: "12abc" for a number field reads as 12, "n/a" is no date so @Day gets no value, the
    // integer 5 becomes the text "5", and MISSING-NOT does not serve Missing.
    QVariantMap d{{"AMOUNT", "12abc"}, {"@DAY", "n/a"}, {"NAME", 5}, {"@ORNUMBER", "OR-1"}, {"MISSING-NOT", "x"}};
    OpenReportFileInventory(path, d);
    auto& f = mdlMain.gReport->ParameterFields();
    EXPECT_DOUBLE_EQ(f[0].CurrentValue().toDouble(), 12.0);
    EXPECT_FALSE(f[1].HasCurrentValue());
    EXPECT_EQ(f[2].CurrentValue(), QVariant(QStringLiteral("5")));
    EXPECT_EQ(f[3].CurrentValue().toString(), QStringLiteral("OR-1"));
    EXPECT_DOUBLE_EQ(f[4].CurrentValue().toDouble(), 0.0);  // a name missing from the entries reads as empty

    // Exact names: the entry "@ORNumber" does not serve a field spelled in capitals.
    const QString exact = writeParamReport(QStringLiteral("Reports/E.rpt"), {"@ORNUMBER", "@ORNumber"});
    OpenReportFile(exact, QStringLiteral("Inventory"), {{"@ORNumber", "OR-9"}, {"other", "x"}});
    // The capitalised field found no exact entry and reads as an empty string.
    EXPECT_EQ(mdlMain.gReport->ParameterFields()[0].CurrentValue().toString(), QString());
    EXPECT_EQ(mdlMain.gReport->ParameterFields()[1].CurrentValue().toString(), QStringLiteral("OR-9"));
}

// Opening by name checks the file first; the description carries the native path plus an install
// hint, and Source names the application.
TEST_F(ReportTest, OpeningAMissingFileByNameGivesTheInstallMessage) {
    openHospital();
    const QString path = QDir(programDir.path()).filePath(QStringLiteral("Reports/Gone.rpt"));
    try {
        OpenReportFileInventory(path, {});
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.Description, QStringLiteral("File not found: ") + QDir::toNativeSeparators(path) +
                                     QStringLiteral(". Contact EDP/IT/Helpdesk to install this file."));
        EXPECT_EQ(e.Source, QStringLiteral("Rivanta"));
    }
}

TEST_F(ReportTest, GroupTotalsEqualAnIndependentSum) {
    // The extra row has IdNum 2002 and Amount 500; with @IDNUM at 1001 it must stay out of the
    // item totals and the grand total.
    openHospital(stockCardFixture(120) + "INSERT INTO tbInvStockCard (ItemID, RefNum, IdNum, Amount) VALUES ('IT1', 'X', '2002', 500);");
    auto r = openLoggedOn(writeReport(QStringLiteral("Reports/G.rpt"), kGrouped), QStringLiteral("1001"));
    // 120 rows on this small page give more than three pages, so groups cross page breaks.
    ASSERT_GT(r->pageCount(), 3);
    QStringList texts;
    for (int p = 0; p < r->pageCount(); ++p) texts += r->pageTexts(p);
    // The expected totals come from the database itself, independently of the report's sum().
    const db::Recordset sums = conn().query(QStringLiteral(
        "SELECT ItemID, SUM(Amount) FROM tbInvStockCard WHERE IdNum = '1001' GROUP BY ItemID ORDER BY ItemID"));
    ASSERT_EQ(sums.RecordCount(), 3);
    for (const auto& row : sums.rows()) {
        // In page text order a footer's amount follows its "Total ITn" label, so at + 1 is the
        // printed sum. QString::number with 'f' and 2 matches the ######0.00 format; for example,
        // 12.3 prints as 12.30.
        const int at = static_cast<int>(texts.indexOf(QStringLiteral("Total ") + row[0].toString()));
        ASSERT_GE(at, 0) << row[0].toString().toStdString();
        EXPECT_EQ(texts[at + 1], QString::number(row[1].toDouble(), 'f', 2));
    }
    const QString grand =
        QString::number(conn().scalar(QStringLiteral("SELECT SUM(Amount) FROM tbInvStockCard WHERE IdNum = '1001'")).toDouble(), 'f', 2);
    EXPECT_EQ(texts[texts.indexOf(QStringLiteral("Grand total")) + 1], grand);
    // Every page's footer knows the page count.
    EXPECT_TRUE(r->pageTexts(0).contains(QStringLiteral("1/%1").arg(r->pageCount())));
    // The group tree points at the page where each item starts.
    ASSERT_EQ(r->groupTree().size(), 3u);
    // IT0 starts on the first page, and the third group starts on a later page than the second.
    EXPECT_EQ(r->groupTree()[0].page, 0);
    EXPECT_GT(r->groupTree()[2].page, r->groupTree()[1].page);
}

TEST_F(ReportTest, ReportDataFollowsParameterChanges) {
    // The doubled quote stores O'BRIEN, which must reach the page text unchanged.
    openHospital(stockCardFixture(6) + "INSERT INTO tbInvStockCard (ItemID, RefNum, IdNum, Amount) VALUES ('IT1', 'O''BRIEN', '2002', 5);");
    auto r = openLoggedOn(writeReport(QStringLiteral("Reports/G.rpt"), kGrouped), QStringLiteral("1001"));
    // Six fixture rows have IdNum 1001; the report re-reads its data after each parameter change.
    EXPECT_EQ(r->data().RecordCount(), 6);
    r->parameter(QStringLiteral("@IDNUM"))->SetCurrentValue(QStringLiteral("2002"));
    EXPECT_EQ(r->data().RecordCount(), 1);
    EXPECT_TRUE(r->pageTexts(0).contains(QStringLiteral("O'BRIEN")));
    // The whole text is matched as one IdNum value; no row has it, so the count is zero rather
    // than every row.
    r->parameter(QStringLiteral("@IDNUM"))->SetCurrentValue(QStringLiteral("' OR 1=1 --"));
    EXPECT_EQ(r->data().RecordCount(), 0);
}

TEST_F(ReportTest, PdfHasAsManyPagesAsThePreview) {
    openHospital(stockCardFixture(90));
    auto r = openLoggedOn(writeReport(QStringLiteral("Reports/G.rpt"), kGrouped), QStringLiteral("1001"));
    ReportViewer viewer;
    viewer.setReportSource(r);
    viewer.ViewReport();
    // 1000 runs past the end and the viewer stays on the last page, so currentPage() + 1 is the
    // preview's page count.
    viewer.showPage(1000);
    const int previewPages = viewer.currentPage() + 1;
    ASSERT_GT(previewPages, 2);
    EXPECT_EQ(previewPages, viewer.pageCount());
    const QString pdf = QDir(programDir.path()).filePath(QStringLiteral("out.pdf"));
    r->ExportOptions.FormatType = crEFTPortableDocument;
    r->ExportOptions.DiskFileName = pdf;
    r->Export();
    // The exported PDF must hold exactly as many page objects as the preview shows.
    EXPECT_EQ(pdfPages(pdf), previewPages);
    // After the export the viewer still holds a drawn page.
    EXPECT_FALSE(viewer.pagePicture().isNull());
}

TEST_F(ReportTest, ExcelAndRichTextFilesOpen) {
    openHospital(stockCardFixture(9));
    auto r = openLoggedOn(writeReport(QStringLiteral("Reports/G.rpt"), kGrouped), QStringLiteral("1001"));
    const QString xlsx = QDir(programDir.path()).filePath(QStringLiteral("out.xlsx"));
    const QString rtf = QDir(programDir.path()).filePath(QStringLiteral("out.rtf"));
    r->ExportOptions.FormatType = crEFTExcel80;
    r->ExportOptions.DiskFileName = xlsx;
    r->Export();
    r->ExportOptions.FormatType = crEFTRichText;
    r->ExportOptions.DiskFileName = rtf;
    r->Export();
    QFile x(xlsx), t(rtf);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    const QByteArray xb = x.readAll();
    // An xlsx file is a ZIP package, so it starts with the PK signature and names the first
    // worksheet's part in its directory.
    EXPECT_TRUE(xb.startsWith("PK"));
    EXPECT_TRUE(xb.contains("xl/worksheets/sheet1.xml"));
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const QByteArray tb = t.readAll();
    // The RTF must open with the \rtf1 group, close with its brace and carry the report footer's
    // text.
    EXPECT_TRUE(tb.startsWith("{\\rtf1"));
    EXPECT_TRUE(tb.contains("Grand total"));
    EXPECT_TRUE(tb.trimmed().endsWith("}"));
}

// Covers four broken definitions: text that is not JSON, a query naming an undeclared parameter, a
// field expression cut off mid-call, and a detail band 30 high on paper 20 high. Each must be
// refused at open with a description naming Bad.rpt or @NOPE.
TEST_F(ReportTest, BrokenDefinitionsAreRefusedWithTheirFileName) {
    openHospital();
    const QByteArray cases[] = {
        "{not json",
        R"JSON({"query": "SELECT $(@NOPE)", "bands": {}})JSON",
        R"JSON({"bands": {"detail": {"height": 5, "items": [{"type": "field", "value": "if(1,"}]}}})JSON",
        R"JSON({"page": {"paper": {"width": 50, "height": 20}}, "bands": {"detail": {"height": 30}}})JSON",
    };
    for (const QByteArray& json : cases) {
        // Every case overwrites the same Bad.rpt, so the expected file name is the same for all of
        // them.
        const QString path = writeReport(QStringLiteral("Reports/Bad.rpt"), json);
        try {
            ReportObject::open(path);
            ADD_FAILURE() << json.constData();
        } catch (const AppError& e) {
            EXPECT_TRUE(e.Description.contains(QStringLiteral("Bad.rpt")) || e.Description.contains(QStringLiteral("@NOPE")))
                << e.Description.toStdString();
        }
    }
}

// A line written without a height is level (a heading's underline); other items keep their default height.
TEST_F(ReportTest, ALineWithoutAHeightIsLevel) {
    const report::ReportDefinition d = report::ReportDefinition::parse(
        R"JSON({"bands": {"pageHeader": {"height": 8, "items": [
            {"type": "text", "x": 0, "y": 0, "w": 40, "text": "Reference"},
            {"type": "line", "x": 0, "y": 7, "w": 195},
            {"type": "line", "x": 0, "y": 0, "w": 0, "h": 8}]}}})JSON",
        QStringLiteral("Level.rpt"));
    const auto& items = d.pageHeader.items;
    ASSERT_EQ(items.size(), 3u);
    // Traced: with no h given, the text item gets a height of 4 and the first line gets 0.
    EXPECT_EQ(items[0].rect, QRectF(0, 0, 40, 4));
    EXPECT_EQ(items[1].rect, QRectF(0, 7, 195, 0));
    EXPECT_EQ(items[2].rect, QRectF(0, 0, 0, 8)) << "a given height is kept";
}

// Every shipped .rpt in the source Reports folder must open, log on, give at least one page
// without any data rows and draw its first page without throwing.
TEST_F(ReportTest, ShippedDefinitionsOpenAndRenderOnAnEmptyHospital) {
    openHospital();
    const QDir dir(repoReports());
    const QStringList files = dir.entryList({QStringLiteral("*.rpt")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& f : files) {
        SCOPED_TRACE(f.toStdString());
        auto r = ReportObject::open(dir.filePath(f));
        LogOnReportTables(*r, QStringLiteral("INVENTORY"));
        EXPECT_GE(r->pageCount(), 1);
        // Drawing onto an image needs neither a display nor a printer.
        QImage img(200, 200, QImage::Format_RGB32);
        QPainter p(&img);
        r->renderPage(p, 0);
    }
}

// Of the four staged lines, only two belong to station WS-A, slip CS1 and patient 1001, and the
// slip must read just those two.
TEST_F(ReportTest, ChargeSlipReadsOnlyItsOwnersStagedLines) {
    openHospital(
        "INSERT INTO tbPharmaChargePrint (UserID, RefNum, IdNum, Description, Quantity, UnitPrice, Amount) VALUES "
        "('WS-A', 'CS1', '1001', 'PARACETAMOL 500MG', 2, 1.25, 2.50),"
        "('WS-A', 'CS1', '1001', 'AMOXICILLIN 500MG', 3, 10, 30),"
        "('WS-B', 'CS1', '1001', 'OTHER STATION', 1, 99, 99),"
        "('WS-A', 'CS1', '2002', 'OTHER PATIENT', 1, 77, 77);");
    // The program folder becomes the parent of the source Reports folder, so the lookup finds the
    // shipped ChargeSlip.rpt under Reports.
    setProgramFolder(QFileInfo(repoReports()).absolutePath());
    mdlMain.gCompanyName = QStringLiteral("DEMO GENERAL HOSPITAL");
    ChargeSlipArgs a;
    a.PatientName = QStringLiteral("DELA CRUZ, JUAN");
    a.PatientID = QStringLiteral("1001");
    a.InputUser = QStringLiteral("WS-A");
    a.RefNum = QStringLiteral("CS1");
    std::shared_ptr<ReportObject> slip;
    SetChargeSlipReport(slip, QStringLiteral("ChargeSlip.rpt"), a);
    ASSERT_TRUE(slip);
    EXPECT_EQ(slip->data().RecordCount(), 2);
    const QStringList texts = slip->pageTexts(0);
    // The two owned lines add up to 2.50 + 30 = 32.50.
    EXPECT_TRUE(texts.contains(QStringLiteral("32.50")));
    EXPECT_TRUE(texts.contains(QStringLiteral("DEMO GENERAL HOSPITAL")));
    EXPECT_FALSE(texts.contains(QStringLiteral("OTHER STATION")));

    // The self-printing form gives the same slip twice.
    SetChargeSlipReportFile(QStringLiteral("ChargeSlip.rpt"), QString(), a);
    // The self-printing form records two print jobs and leaves no global report behind.
    ASSERT_EQ(prints.size(), 2u);
    EXPECT_FALSE(mdlMain.gReport);
}

// Field names are trimmed and upper-cased before they are matched to the slip's arguments: "
// refnum " takes RefNum, and UNLISTED names no argument and stays unset.
TEST_F(ReportTest, ChargeSlipFieldsMatchTrimmedUpperCasedNamesAndOthersStayEmpty) {
    openHospital();
    writeParamReport(QStringLiteral("Reports/Slip.rpt"), {" refnum ", "UNLISTED", "account", "@ISHOMEMEDS"},
                     {"text", "text", "text", "boolean"});
    ChargeSlipArgs a;
    a.RefNum = QStringLiteral("CS-77");
    a.Account = QStringLiteral("ACC-1");
    a.IsHomeMeds = true;
    std::shared_ptr<ReportObject> r;
    SetChargeSlipReport(r, QStringLiteral("Slip.rpt"), a);
    auto& f = r->ParameterFields();
    EXPECT_EQ(f[0].CurrentValue().toString(), QStringLiteral("CS-77"));
    EXPECT_FALSE(f[1].HasCurrentValue());
    EXPECT_EQ(f[2].CurrentValue().toString(), QStringLiteral("ACC-1"));
    // A boolean argument keeps its type rather than becoming text.
    EXPECT_EQ(f[3].CurrentValue().metaType().id(), QMetaType::Bool);
    EXPECT_TRUE(f[3].CurrentValue().toBool());
}

TEST_F(ReportTest, ItemLabelPrintsItsCopyCount) {
    openHospital("INSERT INTO tbInvMaster (ItemID, ItemName, Barcode) VALUES ('14004', 'PARACETAMOL', '4800001');");
    setProgramFolder(QFileInfo(repoReports()).absolutePath());
    // Each copy is one job in the sink: 3 copies give three records, and zero or a negative count
    // prints nothing.
    for (const auto& [copies, expected] : {std::pair{3, 3}, std::pair{0, 0}, std::pair{-2, 0}}) {
        prints.clear();
        SetItemLabelReport(QStringLiteral("rptBarQR.rpt"), QString(), static_cast<qint16>(copies), QStringLiteral("1001"),
                           QStringLiteral("14004"), QStringLiteral("B"));
        EXPECT_EQ(static_cast<int>(prints.size()), expected) << copies;
        EXPECT_FALSE(mdlMain.gReport);
    }
}

// A failed load returns false and also clears the caller's pointer, so the report opened before is
// not left to print; the single message is critical and starts "Error: File ".
TEST_F(ReportTest, PrescriptionFailureLeavesNothingToPrint) {
    openHospital();
    std::shared_ptr<ReportObject> r = ReportObject::open(writeParamReport(QStringLiteral("Reports/Old.rpt"), {"A"}));
    EXPECT_FALSE(SetPrescriptionReport(r, QStringLiteral("NoSuchPrescription.rpt"), "D1", "R1", "0", "1001"));
    EXPECT_FALSE(r);
    ASSERT_EQ(messages->boxes().size(), 1u);
    EXPECT_TRUE(messages->boxes()[0].text.startsWith(QStringLiteral("Error: File ")));
    EXPECT_EQ(messages->boxes()[0].icon(), vbCritical);
}

namespace {

// A paint engine that draws nothing and refuses to start or to finish when told to.
class RefusingEngine : public QPaintEngine {
public:
    // Set by the test before painting; begin and end signal refusal by returning false, which is
    // how QPainter learns that a paint engine failed.
    bool refuseBegin = false, refuseEnd = false;
    bool begin(QPaintDevice*) override { return !refuseBegin; }
    bool end() override { return !refuseEnd; }
    // updateState, drawPixmap and type are the pure virtuals that QPaintEngine requires; these
    // bodies draw nothing, since only the begin and end results matter.
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }
};

// A paged output on that engine (as a printer's job that fails), which can also refuse a further page.
class RefusingOutput : public QPdfWriter {
public:
    // The PDF bytes go to the given device, a QBuffer in the test, so no file is written.
    explicit RefusingOutput(QIODevice* sink) : QPdfWriter(sink) {}
    // Returning false from newPage is how a paged device signals that no page was added.
    bool newPage() override { return !refuseNewPage; }
    // Declared mutable because paintEngine() is const yet hands out a non-const pointer to it.
    mutable RefusingEngine engine;
    bool refuseNewPage = false;

protected:
    // Overriding the engine makes every QPainter on this output use RefusingEngine instead of the
    // PDF engine.
    QPaintEngine* paintEngine() const override { return &engine; }
};

}  // namespace

// An output that refuses to start, to take the next page or to finish does not count as printed: the
// report raises a print fault that says which report and what went wrong.
TEST_F(ReportTest, AnOutputThatRefusesToStartGoOnOrFinishIsAPrintFault) {
    openHospital(stockCardFixture(90));
    auto r = openLoggedOn(writeReport(QStringLiteral("Reports/G.rpt"), kGrouped), QStringLiteral("1001"));
    // More than two pages guarantees that at least one new page is requested.
    ASSERT_GT(r->pageCount(), 2);
    struct Case {
        const char* refused;
        QString cause;
    };
    const Case cases[] = {
        {"begin", QStringLiteral("the report G.rpt cannot be drawn on its output")},
        {"new page", QStringLiteral("the output of the report G.rpt took no page after page 1")},
        {"end", QStringLiteral("the output of the report G.rpt could not be finished")},
    };
    for (const Case& c : cases) {
        QBuffer sink;
        // Each case gets a fresh sink and output, so a refusal set in one case never reaches the
        // next.
        sink.open(QIODevice::WriteOnly);
        RefusingOutput out(&sink);
        const std::string refused = c.refused;
        out.engine.refuseBegin = refused == "begin";
        out.engine.refuseEnd = refused == "end";
        out.refuseNewPage = refused == "new page";
        try {
            // paintAll must throw PrintFault; returning normally counts as printed and fails the
            // case.
            r->paintAll(out);
            ADD_FAILURE() << c.refused << ": counted as printed";
        } catch (const PrintFault& f) {
            EXPECT_EQ(f.Cause, c.cause) << c.refused;
            // The description wraps the cause in a fixed prefix and a closing full stop.
            EXPECT_EQ(f.Description, QStringLiteral("The document was not written: ") + c.cause + u'.') << c.refused;
        }
    }
}

TEST_F(ReportTest, ViewerToolbarPrintFailureIsToldAndTheViewerStays) {
    openHospital();
    auto r = ReportObject::open(writeParamReport(QStringLiteral("Reports/V.rpt"), {"A"}));
    // The sink throws as a missing printer would.
    setPrintSink([](ReportObject&, const QString&, int) { throw AppError(QStringLiteral("The printer P1 is not installed.")); });
    ReportViewer viewer;
    viewer.setReportSource(r);
    viewer.ViewReport();
    // The toolbar's print button must catch the error and show its description as the only
    // message.
    EXPECT_NO_THROW(viewer.findChild<QToolButton*>(QStringLiteral("viewerPrint"))->click());
    ASSERT_EQ(messages->boxes().size(), 1u);
    EXPECT_EQ(messages->boxes()[0].text, QStringLiteral("The printer P1 is not installed."));
    // The viewer keeps the same report after the failure.
    EXPECT_EQ(viewer.reportSource(), r);
}

// Every printing road ends on paper or, without a printer, in one PDF in the PDF folder that the owner
// alone can read (slips carry patients' names), told once.
TEST_F(ReportTest, WithoutAPrinterEachRoadWritesOnePrivatePdfAndSaysSoOnce) {
    openHospital("INSERT INTO tbInvMaster (ItemID, ItemName, Barcode) VALUES ('14004', 'PARACETAMOL', '4800001');");
    setProgramFolder(QFileInfo(repoReports()).absolutePath());
    // The shipped reports are copied into a throwaway program folder, and the program folder is
    // then switched to it.
    QTemporaryDir program;
    QDir(program.path()).mkpath(QStringLiteral("Reports"));
    for (const QString& f : QDir(repoReports()).entryList({QStringLiteral("*.rpt")}, QDir::Files))
        QFile::copy(QDir(repoReports()).filePath(f), program.filePath(QStringLiteral("Reports/") + f));
    setProgramFolder(program.path());
    // The PDF folder is made beforehand with group and others bits set, so each road has to narrow
    // it to the owner.
    QDir().mkpath(PdfFolder());
    QFile::setPermissions(PdfFolder(), QFile::Permissions(0x7755));  // as an earlier version left it
    // An empty printer list makes each road fall back to a PDF.
    setInstalledPrintersSource([] { return QStringList(); });
    struct Road {
        const char* name;
        std::function<void()> print;
        const char* pdf;
    };
    // Each road names the PDF it must write: the label by patient and item, the prescription by
    // its reference.
    const Road roads[] = {
        {"item label, three copies", [] { SetItemLabelReport(QStringLiteral("rptBarQR.rpt"), QString(), 3, QStringLiteral("1001"),
                                                             QStringLiteral("14004"), QStringLiteral("B")); },
         "Label_1001_14004.pdf"},
        {"prescription", [] { SetDocPrescriptionReport(QString(), QStringLiteral("1001"), QStringLiteral("0"), QStringLiteral("D1"),
                                                       QStringLiteral("R1")); },
         "Prescription_R1.pdf"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        messages->clear();
        prints.clear();
        road.print();
        const QString path = QDir(PdfFolder()).filePath(QString::fromLatin1(road.pdf));
        // Nothing reaches the print sink, and even the three-copy label produces one file and one
        // message.
        EXPECT_TRUE(prints.empty());
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_EQ(messages->texts(),
                  QStringList{QStringLiteral("No printer is installed. The document was saved as ") + QDir::toNativeSeparators(path)});
        EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, QFile::Permissions());  // nothing for group or others
        EXPECT_EQ(QFileInfo(PdfFolder()).permissions() & 0x0077, QFile::Permissions());
        EXPECT_FALSE(mdlMain.gReport);
    }
    // Two roads give two files, since the label's three copies share one PDF.
    EXPECT_EQ(QDir(PdfFolder()).entryList(QDir::Files).size(), 2);
    // A PDF folder another account owns is refused with a message, and nothing is written into it.
    if (::getuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(PdfFolder()).constData(), 65534, 65534), 0);
        EXPECT_THROW(PrivatePdfFolder(), Refusal);
        messages->clear();
        // guardEvent runs the handler and returns false on the refusal; endRequests stays 0, so no
        // request to end the application is made.
        EXPECT_FALSE(guardEvent(QStringLiteral("frmTest"), QStringLiteral("Print"), [] {
            SetDocPrescriptionReport(QString(), QStringLiteral("1002"), QStringLiteral("0"), QStringLiteral("D1"), QStringLiteral("R2"));
        }));
        EXPECT_EQ(endRequests, 0);
        ASSERT_EQ(messages->boxes().size(), 1u);
        EXPECT_TRUE(messages->texts()[0].contains(QStringLiteral("belongs to another account")));
        EXPECT_FALSE(QFile::exists(QDir(PdfFolder()).filePath(QStringLiteral("Prescription_R2.pdf"))));
    }
    // Restores the single installed printer that the fixture provides.
    setInstalledPrintersSource([] { return QStringList{QStringLiteral("Test Printer")}; });
}

// The viewer opens every page at its top, where the report's header is, and its group tree takes the
// width of its names, at most a fifth of the viewer.
TEST_F(ReportTest, ViewerOpensAtThePagesTopWithANarrowGroupTree) {
    openHospital();
    // The two group values, each with newPage, give two pages; the long first value tests that the
    // tree widens only up to its cap.
    auto r = ReportObject::open(writeReport(QStringLiteral("Reports/G.rpt"), R"({"title": "G",
        "query": "SELECT 'RIVERSIDE HEALTH COOPERATIVE OF THE NORTHERN DISTRICTS, EMPLOYEES AND DEPENDANTS' AS G UNION ALL SELECT 'B' AS G",
        "bands": {"reportHeader": {"height": 20, "items": [{"type": "text", "x": 0, "y": 0, "w": 100, "text": "HEADER"}]},
                  "groups": [{"by": "{G}", "newPage": true, "header": {"height": 6, "items": [{"type": "field", "x": 0, "y": 0, "w": 150, "value": "{G}"}]}}],
                  "detail": {"height": 5}}})"));
    LogOnReportTables(*r, QStringLiteral("INVENTORY"));
    ReportViewer viewer;
    // At zoom 2 a viewer 300 high is shorter than the page, so the vertical scroll bar has a
    // range.
    viewer.resize(800, 300);
    viewer.setReportSource(r);
    viewer.setZoom(2.0);
    viewer.ViewReport();
    viewer.setDisplayGroupTree(true);
    viewer.show();
    QCoreApplication::processEvents();
    auto* bar = viewer.findChild<QScrollArea*>()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);
    // Scrolls to the bottom first, so that the return to the top on the next page can be seen.
    bar->setValue(bar->maximum());
    viewer.findChild<QToolButton*>(QStringLiteral("viewerNext"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(viewer.currentPage(), 1);
    EXPECT_EQ(bar->value(), 0);
    auto* tree = viewer.findChild<QWidget*>(QStringLiteral("viewerTree"));
    EXPECT_TRUE(tree->isVisible());
    // The cap is a fifth of the viewer's width, 800 / 5 = 160; the extra 1 allows for rounding.
    EXPECT_LE(tree->width(), viewer.width() / 5 + 1);
}
