/*
 * Tests for the shared report window frmView and the prompts that feed it. The fixture resets the
 * window's single instance around each test, and each test loads a report or lets a registered
 * opener load one. Each test queues a handler on modals before calling Show(); that handler acts
 * on the window's dialog while it is up, and its return value ends the dialog. Afterwards the test
 * checks what the run left behind: print counts, parameter values, table locations, written files,
 * and the boxes recorded by messages.
 */
#include <QToolButton>
#include "ReportFixture.h"
#include "PageInView.h"
#include "common/clsPharmaSwitches.h"
#include "platform/AppError.h"
#include "platform/PdfPrinter.h"
#include "platform/Settings.h"
#include "printing/PdfPrinting.h"
#include "printing/frmStationDate.h"
#include "printing/frmVerification.h"
#include "printing/frmView.h"
#include "platform/report/ReportViewer.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

using namespace rv;
using rvtest::ReportTest;

namespace {

// Fixture for frmView tests: every test starts and ends with a fresh window instance, so no loaded
// report, code, caption or field value carries over from the test before.
class ReportWindowTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        // Reset after the base SetUp, so the new instance is built on the base fixture's state.
        frmView::ResetInstance();
        // HOME points into a per-test directory and XDG_CONFIG_HOME is cleared, so standard
        // locations (such as the documents folder the export test looks in) resolve under that
        // directory.
        qputenv("HOME", homeDir.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        frmView::ResetInstance();
        ReportTest::TearDown();
    }
    // Each call rewrites Reports/W.rpt and opens it, so each case gets its own report object; by
    // default the report has one parameter field, "A".
    std::shared_ptr<ReportObject> paramReport(const QStringList& fields = {"A"}) {
        return ReportObject::open(writeParamReport(QStringLiteral("Reports/W.rpt"), fields));
    }
    QTemporaryDir homeDir;
};

// Four tables whose names differ only in letter case ("tbpatient" against "tbPatient") or
// database, so the log-on test can show that rerouting matches exact lower-case names.
const QByteArray kTables = R"JSON({"title": "T", "tables": [
  {"alias": "a", "location": "X.dbo.tbpatient"}, {"alias": "b", "location": "X.dbo.tbmastercodes"},
  {"alias": "c", "location": "X.dbo.tbPatient"}, {"alias": "d", "location": "PATIENT_DATA.dbo.tbFoo"}],
  "bands": {"detail": {"height": 5}}})JSON";

}  // namespace

TEST_F(ReportWindowTest, PrintButtonSetsClickedPrintAndEnterDoesNot) {
    openHospital();
    struct Case {
        const char* how;
        bool clicked;
        size_t prints;
    };
    // Either "Print" (the window's, or the viewer's own on its toolbar) counts as printed from the window.
    const Case cases[] = {{"print", true, 1}, {"viewer's print", true, 1}, {"enter", false, 0}, {"panel print", false, 1}};
    // Each case loads a fresh report and runs Show() once, so the flags and counts checked
    // afterwards come from that case alone.
    for (const Case& c : cases) {
        // Cleared per case, so prints.size() counts only this case's prints.
        prints.clear();
        frmView& v = frmView::Instance();
        v.LoadReport(paramReport());
        modals->next([&](QDialog& d) {
            const std::string how = c.how;
            if (how == "print") d.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
            else if (how == "viewer's print") d.findChild<QToolButton*>(QStringLiteral("viewerPrint"))->click();
            else if (how == "enter") QTest::keyClick(d.findChild<QWidget*>(QStringLiteral("CRViewer1")), Qt::Key_Return);
            else {
                // The panel's print button is reached by opening the "&More" panel first; the
                // Enter that follows closes the dialog without setting clickedPrint, yet one print
                // is still expected.
                d.findChild<QPushButton*>(QStringLiteral("cmdMore"))->click();
                d.findChild<QToolButton*>(QStringLiteral("imgPrint"))->click();
                QTest::keyClick(&d, Qt::Key_Enter);
            }
            // The handler's return value becomes the dialog's result, ending the modal run inside
            // Show().
            return d.result();
        });
        v.Show();
        EXPECT_EQ(v.clickedPrint, c.clicked) << c.how;
        EXPECT_EQ(prints.size(), c.prints) << c.how;
    }
}

TEST_F(ReportWindowTest, HandedOverReportIsShownForCodesWithoutOpener) {
    openHospital();
    mdlMain.gCompanyName = QStringLiteral("DEMO HOSPITAL");
    mdlMain.gCompanyAddress = QStringLiteral("1 MAIN ST");
    // Each of these codes has no opener, so Show() displays the report handed over by LoadReport
    // instead of opening one itself.
    for (int code : {49, 0, 104, 999}) {
        frmView& v = frmView::Instance();
        // A caption left over from an earlier opener; the dialog must replace it with the report's
        // own title.
        v.setWindowTitle(QStringLiteral("Prescription"));  // left by an earlier opener
        auto r = paramReport();
        r->HospitalName = QStringLiteral("OPENER'S TEXT");
        v.LoadReport(r);
        v.WhatReport = static_cast<qint16>(code);
        modals->next([&](QDialog& d) {
            // While the dialog is up, the window still holds the very object the test handed over.
            EXPECT_EQ(v.CurrentReport(), r) << code;
            EXPECT_EQ(d.windowTitle(), QStringLiteral("P")) << code;  // the handed-over report's own title
            return d.result();
        });
        v.Show();
        // Show() overwrites the hospital name and address on the report with the company values
        // set above, replacing the opener's text.
        EXPECT_EQ(r->HospitalName, QStringLiteral("DEMO HOSPITAL"));
        EXPECT_EQ(r->HospitalAddress, QStringLiteral("1 MAIN ST"));
        // The window drops its reference when the dialog closes; r is still held by the test.
        EXPECT_FALSE(v.CurrentReport());  // released on unload; the caller keeps its own
    }
}

TEST_F(ReportWindowTest, LogOnRoutesTablesByCodeAndLowerCaseNames) {
    openHospital();
    struct Case {
        int code;
        QStringList expected;
    };
    // Under code 999 only the exact lower-case names "tbpatient" and "tbmastercodes" move to
    // PATIENT_DATA, while the others go to Inventory; under 18 every table goes to Billing,
    // whatever its case.
    const Case cases[] = {
        {999, {"PATIENT_DATA.dbo.tbpatient", "PATIENT_DATA.dbo.tbmastercodes", "Inventory.dbo.tbPatient", "Inventory.dbo.tbFoo"}},
        {18, {"Billing.dbo.tbpatient", "Billing.dbo.tbmastercodes", "Billing.dbo.tbPatient", "Billing.dbo.tbFoo"}},
    };
    for (const Case& c : cases) {
        frmView& v = frmView::Instance();
        // A fresh report each case, so the locations set by the previous code cannot leak into
        // this one.
        auto r = ReportObject::open(writeReport(QStringLiteral("Reports/Tables.rpt"), kTables));
        v.LoadReport(r);
        v.WhatReport = static_cast<qint16>(c.code);
        modals->next([](QDialog& d) { return d.result(); });
        v.Show();
        QStringList got;
        for (const auto& t : r->DatabaseTables()) got << t.Location;
        EXPECT_EQ(got, c.expected) << c.code;
    }
}

TEST_F(ReportWindowTest, ExportOnLoadWritesTheTimeStampedWorkbook) {
    openHospital();
    // A fixed server clock makes the workbook name predictable: the report's base name, then the
    // clock's year, month, day, hour, minute and second joined by dots, then ".xlsx".
    db::setServerClock([] { return QDateTime(QDate(2024, 1, 31), QTime(14, 5, 9)); });
    writeParamReport(QStringLiteral("Reports/IncomeReport.rpt"), {"@STRREPORTDATE"});
    writeParamReport(QStringLiteral("Reports/AdmissionList.rpt"), {"@X"});
    // Opener for code 4 with the ExportAndPath shape: it sets the export flag and hands back the
    // path of the report file it opened, from which the workbook name is built.
    frmView::RegisterOpener(4, frmView::OpenerShape::ExportAndPath, QStringLiteral("OpenIncomeReport"),
                            [](frmView& v, bool& exp, QString& path) {
                                exp = true;
                                path = v.OpenReportFileNamed(QStringLiteral("IncomeReport.rpt"));
                            });
    // Opener for code 1 with the same body but the ExportOnly shape, under which the path it sets
    // does not reach the window.
    frmView::RegisterOpener(1, frmView::OpenerShape::ExportOnly, QStringLiteral("OpenAdmissionList"),
                            [](frmView& v, bool& exp, QString& path) {
                                exp = true;
                                path = v.OpenReportFileNamed(QStringLiteral("AdmissionList.rpt"));
                            });
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString target = QDir(docs).filePath(QStringLiteral("IncomeReport.2024.01.31.14.05.09.xlsx"));

    // Answering No to the export question leaves no workbook behind.
    messages->answer(vbNo);
    frmView::Instance().WhatReport = 4;
    frmView::Instance().Show();
    EXPECT_FALSE(QFile::exists(target));

    messages->clear();
    messages->answer(vbYes);
    frmView::Instance().Show();
    ASSERT_TRUE(QFile::exists(target)) << target.toStdString();
    // Exactly two boxes: the question, then the success notice.
    ASSERT_EQ(messages->boxes().size(), 2u);
    // The question names the workbook it would write.
    EXPECT_EQ(messages->boxes()[0].text, QStringLiteral("Do you want to export the file?\n") + QDir::toNativeSeparators(target));
    EXPECT_EQ(messages->boxes()[1].text,
              QStringLiteral("Report was successfully exported to ") + QDir::toNativeSeparators(target));
    EXPECT_EQ(messages->boxes()[1].title, QStringLiteral("Information"));

    // An opener that takes only the flag hands back no path: the export is refused after Yes.
    messages->clear();
    messages->answer(vbYes);
    frmView::Instance().WhatReport = 1;
    frmView::Instance().Show();
    ASSERT_EQ(messages->boxes().size(), 2u);
    // With no path handed back, the export stops at this message after Yes.
    EXPECT_EQ(messages->boxes()[1].text, QStringLiteral("File name is too short to remove the extension."));
    EXPECT_EQ(messages->boxes()[1].icon(), vbExclamation);
}

// A missing or unreadable report definition is an installation fault: its message names the file,
// nothing is shown or printed, the program goes on and the window works again once the file is there.
TEST_F(ReportWindowTest, MissingOrUnreadableReportFileIsToldByNameAndTheProgramGoesOn) {
    openHospital();
    const QString file = QDir(programDir.path()).filePath(QStringLiteral("Reports/DocPrescription.rpt"));
    struct Case {
        const char* what;
        QByteArray content;  // empty: no file
        QString message;
    };
    // A missing file is named in the program folder without "Reports"; an unreadable one is named
    // by its full path and followed by the reader's own error text, which is why the check below
    // compares prefixes only.
    const Case cases[] = {
        {"missing", {},
         QStringLiteral("File ") + QDir::toNativeSeparators(QDir(programDir.path()).filePath(QStringLiteral("DocPrescription.rpt"))) +
             QStringLiteral(" does not exists.")},
        {"unreadable", "{\"title\": \"Prescription\", \"bands\": ",
         QStringLiteral("The report file ") + QDir::toNativeSeparators(file) + QStringLiteral(" cannot be read: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed each round, so the missing case really finds no file even after the unreadable
        // case wrote one.
        QFile::remove(file);
        if (!c.content.isEmpty()) writeReport(QStringLiteral("Reports/DocPrescription.rpt"), c.content);
        messages->clear();
        frmView& v = frmView::Instance();
        v.WhatReport = 102;
        // Show() returns normally; endsProgram reports whether the call ended the program.
        EXPECT_FALSE(rvtest::endsProgram([&] { v.Show(); }));
        ASSERT_EQ(messages->boxes().size(), 1u) << messages->texts().join(u'|').toStdString();
        // Not the "Application Error" box, so the failure is not routed through the fatal error
        // path.
        EXPECT_NE(messages->boxes()[0].title, QStringLiteral("Application Error"));
        EXPECT_TRUE(messages->boxes()[0].text.startsWith(c.message)) << messages->boxes()[0].text.toStdString();
        EXPECT_TRUE(modals->shown().isEmpty());
        EXPECT_TRUE(prints.empty());
    }
    // Installed, the same request shows the prescription.
    writeParamReport(QStringLiteral("Reports/DocPrescription.rpt"), {"@REFNUM"});
    messages->clear();
    modals->next([](QDialog& d) { return d.result(); });
    frmView::Instance().Show();
    // Once the file exists, the same code 102 opens exactly one dialog and raises no box.
    EXPECT_EQ(modals->shown().size(), 1);
    EXPECT_TRUE(messages->boxes().empty());
}

TEST_F(ReportWindowTest, OwnOpenersCaptionAndFillTheirFields) {
    openHospital();
    // Parameter names are padded and mixed in case, so the openers must match them after trimming
    // and ignoring case; "EXTRA" matches nothing the opener fills.
    writeParamReport(QStringLiteral("Reports/rptBarQR.rpt"), {" @strswitch ", "@STRITEMID", "@STRIDNUM", "EXTRA"});
    writeParamReport(QStringLiteral("Reports/DocPrescriptionReprint.rpt"), {"@ISHOMEMEDS", " @refnum "});
    struct Case {
        int code;
        QString sw;
        QString caption;
    };
    // Only an exact "B" gives the Barcode caption: lower-case "b" and "QR" both give QRCode.
    const Case cases[] = {{101, "B", "Barcode"}, {101, "b", "QRCode"}, {101, "QR", "QRCode"}, {103, "", "Prescription"}};
    for (const Case& c : cases) {
        frmView& v = frmView::Instance();
        v.WhatReport = static_cast<qint16>(c.code);
        v.SwitchBarcode = c.sw;
        v.ItemID = QStringLiteral("14004");
        v.AdmNum = QStringLiteral("1001");
        v.vlRefnum = QStringLiteral("RX-1");
        modals->next([&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), c.caption);
            auto& f = v.CurrentReport()->ParameterFields();
            if (c.code == 101) {
                EXPECT_EQ(f[0].CurrentValue().toString(), c.sw);
                EXPECT_EQ(f[1].CurrentValue().toString(), QStringLiteral("14004"));
                // A field the opener does not know keeps no current value.
                EXPECT_FALSE(f[3].HasCurrentValue());
            } else {
                // The reprint opener fills its first field with a Bool, not with text.
                EXPECT_EQ(f[0].CurrentValue().metaType().id(), QMetaType::Bool);
                EXPECT_EQ(f[1].CurrentValue().toString(), QStringLiteral("RX-1"));
            }
            return d.result();
        });
        v.Show();
    }
}

TEST_F(ReportWindowTest, PanelExportsWriteTheChosenFile) {
    openHospital();
    const QString base = QDir(programDir.path()).filePath(QStringLiteral("copy"));
    frmView& v = frmView::Instance();
    QStringList filters;
    // The save dialog hook records each filter it is asked with and always returns a path without
    // an extension; each export appends its own.
    v.SaveDialog = [&](const QString& filter) {
        filters << filter;
        return base;
    };
    v.LoadReport(paramReport());
    modals->next([&](QDialog& d) {
        d.findChild<QToolButton*>(QStringLiteral("imgExcel"))->click();
        d.findChild<QToolButton*>(QStringLiteral("imgRTF"))->click();
        return d.result();
    });
    v.Show();
    EXPECT_TRUE(QFile::exists(base + QStringLiteral(".xlsx")));
    EXPECT_TRUE(QFile::exists(base + QStringLiteral(".rtf")));
    // Filters are recorded in click order, Excel first, then RTF.
    EXPECT_EQ(filters, QStringList({"Microsof Excel (*.xlsx)|*.xlsx", "Rich Text Format (*.rtf)|*.rtf"}));
    // Each written file is named once, as the other export does.
    QStringList told;
    // Every box is collected, so any extra notice would make the list comparison fail.
    for (const auto& b : messages->boxes()) told << b.text;
    EXPECT_EQ(told, QStringList({"Report was successfully exported to " + QDir::toNativeSeparators(base + ".xlsx"),
                                 "Report was successfully exported to " + QDir::toNativeSeparators(base + ".rtf")}));
}

// The window opens with the page at its top, and the "&More" panel, while shown, leaves the page (and
// its heading) in sight: the report moves below it and takes the whole window again when it is hidden.
TEST_F(ReportWindowTest, PageOpensAtItsTopAndTheMorePanelHidesNoneOfIt) {
    openHospital();
    frmView& v = frmView::Instance();
    v.LoadReport(paramReport());
    modals->next([&](QDialog& d) {
        // The dialog is shown and events processed, so the layout gives the widgets real geometry
        // before anything is measured.
        d.show();
        QCoreApplication::processEvents();
        auto* viewer = d.findChild<ReportViewer*>(QStringLiteral("CRViewer1"));
        auto* page = viewer->findChild<QScrollArea*>();
        // A positive maximum makes the value-0 check below meaningful; a page that fit the window
        // would pass it trivially.
        EXPECT_GT(page->verticalScrollBar()->maximum(), 0) << "a Letter page is taller than the window";
        EXPECT_EQ(page->verticalScrollBar()->value(), 0);
        auto* panel = d.findChild<QWidget*>(QStringLiteral("pctMore"));
        // The viewport's rectangle mapped into dialog coordinates, to compare against the panel's
        // geometry.
        const auto pageOnWindow = [&] { return QRect(page->viewport()->mapTo(&d, QPoint(0, 0)), page->viewport()->size()); };
        d.findChild<QPushButton*>(QStringLiteral("cmdMore"))->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(panel->isVisible());
        EXPECT_FALSE(pageOnWindow().intersects(panel->geometry()));
        EXPECT_EQ(page->verticalScrollBar()->value(), 0);
        d.findChild<QPushButton*>(QStringLiteral("cmdMore"))->click();
        QCoreApplication::processEvents();
        EXPECT_FALSE(panel->isVisible());
        // With the panel hidden again, the viewer fills the whole dialog.
        EXPECT_EQ(viewer->geometry(), d.rect());
        d.hide();
        return d.result();
    });
    v.Show();
}

// The shared window shows every document whole, whatever it showed before: a slip, a landscape and a
// portrait page one after the other, each from its top edge, none drawn in the room of the one before.
TEST_F(ReportWindowTest, EachDocumentIsShownWholeAfterDocumentsOfOtherSizes) {
    openHospital();
    struct Case {
        const char* name;
        QByteArray page;
    };
    const Case cases[] = {
        {"landscape", R"("paper": "Letter", "orientation": "landscape")"},
        {"portrait", R"("paper": "Letter")"},
        {"slip", R"("paper": {"width": 100, "height": 60})"},
        {"portrait after a slip", R"("paper": "Letter")"},
        {"landscape after a portrait", R"("paper": "Letter", "orientation": "landscape")"},
    };
    // One window for every case, so each document is drawn after the previous, differently sized
    // one.
    frmView& v = frmView::Instance();
    for (const Case& c : cases) {
        // Each case writes its own file, named after the case, with only the page settings
        // varying.
        const QString path = writeReport(QStringLiteral("Reports/%1.rpt").arg(QString::fromLatin1(c.name)),
                                         R"({"title": "S", "page": {)" + c.page +
                                             R"(}, "bands": {"detail": {"height": 5}}})");
        v.LoadReport(ReportObject::open(path));
        modals->next([&](QDialog& d) {
            d.show();
            QCoreApplication::processEvents();
            rvtest::expectWholePageInView(*d.findChild<ReportViewer*>(QStringLiteral("CRViewer1")), c.name);
            d.hide();
            return d.result();
        });
        v.Show();
    }
}

TEST_F(ReportWindowTest, PdfPrintingSavesIntoThePdfFolder) {
    openHospital();
    mdlMain.gReport = paramReport();
    PrintReportToPDF(QStringLiteral("test"));
    const QString file = QDir(PdfFolder()).filePath(QStringLiteral("test.pdf"));
    EXPECT_TRUE(QFile::exists(file));
    ASSERT_EQ(messages->boxes().size(), 1u);
    EXPECT_EQ(messages->boxes()[0].text, QStringLiteral("PDF has been successfully saved in ") + QDir::toNativeSeparators(file));
    EXPECT_EQ(mdlMain.gPDFCreator->outputFolder, PdfFolder());

    // With the PDF printer switched on and no such printer installed, nothing is claimed.
    SaveSetting(kProductTitle, QStringLiteral("Settings"), QStringLiteral("UsePDF"), QStringLiteral("1"));
    messages->clear();
    // This half runs only where no PDFCreator printer is found; with one installed it is skipped.
    if (FindPrinter(QStringLiteral("PDFCreator")).isNull()) {
        // The throw happens before any box, so no success message is claimed.
        EXPECT_THROW(PrintReportToPDF(QStringLiteral("again")), AppError);
        EXPECT_TRUE(messages->boxes().empty());
    }
}

TEST_F(ReportWindowTest, VerificationUpperCasesSwallowsQuotesAndChecksTheNumber) {
    // Seeds one active record, RefNum 'ABC', for the validation to find.
    openHospital("INSERT INTO BILLING.tbCashCommunication (RefNum, RecordStatus) VALUES ('ABC', 'A');");
    frmVerification w;
    w.setReportType(18);
    auto* box = w.findChild<QLineEdit*>(QStringLiteral("txtRefNum"));
    // Typed input is upper-cased and the quote is dropped as it is typed.
    QTest::keyClicks(box, QStringLiteral("ab'c"));
    EXPECT_EQ(box->text(), QStringLiteral("ABC"));
    bool cancel = false;
    // An existing number leaves cancel false.
    w.txtRefNum_Validate(cancel);
    EXPECT_FALSE(cancel);
    box->clear();
    // An empty box sets cancel and raises the single "Document doesn't exist!" notice.
    w.txtRefNum_Validate(cancel);
    EXPECT_TRUE(cancel);
    ASSERT_EQ(messages->boxes().size(), 1u);
    EXPECT_EQ(messages->boxes()[0].text, QStringLiteral("Document doesn't exist!"));
    EXPECT_EQ(messages->boxes()[0].title, QStringLiteral("Notification"));

    // Surrounding spaces are trimmed before the number is handed to the report window.
    box->setText(QStringLiteral(" ABC "));
    // Queued because choosing an option opens the report window's dialog.
    modals->next([](QDialog& d) { return d.result(); });
    w.optOptions_Click(0);
    EXPECT_EQ(frmView::Instance().vlRefnum, QStringLiteral("ABC"));
    // Option 0 under report type 18 hands over code 18.
    EXPECT_EQ(frmView::Instance().WhatReport, 18);
}

TEST_F(ReportWindowTest, StationPromptListsActiveStationsAndHandsOverTheWholeId) {
    // Three stations, one with status 'I', which the list leaves out.
    openHospital("INSERT INTO BUILD_FILE.tbCoStation (StationID, Station, Status) VALUES "
                 "('ST-000000000012', 'WEST WING', 'A'), ('S2', 'EAST WING', 'A'), ('S3', 'CLOSED WARD', 'I');");
    db::setServerClock([] { return QDateTime(QDate(2024, 6, 7), QTime(9, 0)); });
    frmStationDate w;
    auto* list = w.findChild<QComboBox*>(QStringLiteral("cboStation"));
    // Only the two active stations are listed, with EAST WING first.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), QStringLiteral("EAST WING"));
    // Index 1 is WEST WING, whose long ID must reach the window whole.
    list->setCurrentIndex(1);
    modals->next([](QDialog& d) { return d.result(); });
    w.cmdGenerate_Click();
    EXPECT_EQ(frmView::Instance().WhatReport, 32);
    // The start date is the server clock's date written as month/day/year.
    EXPECT_EQ(frmView::Instance().StartDate, QStringLiteral("06/07/2024"));
    EXPECT_EQ(frmView::Instance().Station, QStringLiteral("ST-000000000012"));
}
