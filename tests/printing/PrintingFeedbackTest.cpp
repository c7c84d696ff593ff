// Printing tells its failures, and the printer chosen in Printer Setup is the program's printer; a
// report the program cannot produce is told in a box instead of an empty report window.
#include "LabelTestSupport.h"
#include "PdfFolderFault.h"
#include "ReportFixture.h"
#include "platform/WindowRegistry.h"
#include "printing/PrintingWindows.h"
#include "platform/AppError.h"
#include "printing/PdfPrinting.h"
#include "printing/SavedDocumentPrint.h"
#include "printing/ReportSetup.h"
#include "common/mdlMain.h"
#include "printing/PrinterObject.h"
#include "common/Helpers.h"
#include "printing/frmBarcodeSettings.h"
#include "printing/frmView.h"
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QToolButton>

using namespace rv;

namespace {

// The exact text the registry test expects for every report code that has no opener; the
// comparison is of whole message lists, so any change to the program's wording must be copied
// here.
const QString kNotProduced = QStringLiteral("The report cannot be produced: it is not available in this program.");

// Builds on ReportTest, whose messages, modals, prints and endRequests record what the code under
// test showed, printed and ended, so each test checks feedback by comparing those records.
class PrintingFeedbackTest : public rvtest::ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        // The report window is a single shared instance, so it is reset after the base set-up and
        // again in TearDown; otherwise a loaded report, printedDocument or WhatReport from one
        // test would carry into the next.
        frmView::ResetInstance();
        openHospital();
    }
    void TearDown() override {
        // The window is reset before the open windows are cleared and before the base tear-down,
        // the reverse of the set-up order.
        frmView::ResetInstance();
        clearWindows();
        ReportTest::TearDown();
    }
    // Returns nullptr when no child has that object name, and the tests call click() on the result
    // directly, so a renamed button crashes the test instead of failing an expectation.
    QPushButton* button(QWidget& w, const char* name) { return w.findChild<QPushButton*>(QLatin1String(name)); }
};

}  // namespace

TEST_F(PrintingFeedbackTest, LabelPrinterFailuresAreTold) {
    // The braced empty list means no printer is installed, so both buttons below run into a
    // missing printer.
    labeltest::CapturedPrinting capture{{}};
    frmBarcodeSettings f;
    button(f, "cmdSetPrinter")->click();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("The printer Barcode is not installed.")});
    // The title is unchanged after the message, so the settings window stays as it was.
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Barcode Settings"));
    // Cleared so that the next check sees only the message from the test print.
    messages->clear();
    setPrintedDocumentSink({});  // the page would go to the device itself, and there is none
    f.findChild<QLineEdit*>(QStringLiteral("txtSize"))->setText(QStringLiteral("20"));
    button(f, "cmdTestPrint")->click();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("No printer is installed.")});
    // Neither failure may leave a captured page behind.
    EXPECT_TRUE(capture.printed.empty());
}

TEST_F(PrintingFeedbackTest, ChosenPrinterBecomesTheProgramsPrinter) {
    // Two installed printers; after the cancelled dialog the program printer is still the first
    // one listed, "Office Laser".
    labeltest::CapturedPrinting capture{{QStringLiteral("Office Laser"), QStringLiteral("Ward Printer")}};
    // The set-up dialog only chooses: its button does not read "Print", and cancelling changes nothing.
    modals->next([](QDialog& d) {
        EXPECT_NE(qobject_cast<QPrintDialog*>(&d), nullptr);
        auto* buttons = d.findChild<QDialogButtonBox*>();
        QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        EXPECT_NE(ok, nullptr);
        EXPECT_EQ(ok ? ok->text() : QString(), QStringLiteral("OK"));
        // Returning Rejected acts as the user cancelling the dialog.
        return int(QDialog::Rejected);
    });
    PrinterSetup();
    EXPECT_EQ(modals->shown().size(), 1);
    EXPECT_EQ(Printer().DeviceName(), QStringLiteral("Office Laser"));

    // UseProgramPrinter returns true for an installed name and switches Printer() to it.
    ASSERT_TRUE(UseProgramPrinter(QStringLiteral("Ward Printer")));
    EXPECT_EQ(Printer().DeviceName(), QStringLiteral("Ward Printer"));
    auto r = ReportObject::open(writeParamReport(QStringLiteral("Reports/P.rpt"), {"A"}));
    // The report written by writeParamReport names no printer, so PrintOut sends it to the program
    // printer, as the record in prints shows.
    r->PrintOut(false, 1);
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].printer, QStringLiteral("Ward Printer")) << "a report without a printer of its own";
    // An unknown name returns false and leaves the program printer unchanged.
    EXPECT_FALSE(UseProgramPrinter(QStringLiteral("Gone")));
    EXPECT_EQ(Printer().DeviceName(), QStringLiteral("Ward Printer"));

    // Emptying the captured list removes every installed printer.
    capture.printers.clear();
    PrinterSetup();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("No printer is installed.")});
    // shown() still holds the one dialog from the first PrinterSetup, so a count of 1 means the
    // second call opened no dialog.
    EXPECT_EQ(modals->shown().size(), 1) << "no dialog without printers";
}

TEST_F(PrintingFeedbackTest, ReportWindowPrintFailureIsToldAndNothingCountsAsPrinted) {
    // Every print attempt throws, so each way of printing below has to catch the AppError and show
    // its text.
    setPrintSink([](ReportObject&, const QString&, int) { throw AppError(QStringLiteral("No printer is installed.")); });
    // The same failure is driven through two buttons: cmdPrint directly, and the print image that
    // cmdMore opens a panel to reach.
    for (const char* how : {"print", "panel print"}) {
        SCOPED_TRACE(how);
        messages->clear();
        frmView& v = frmView::Instance();
        // A fresh report is loaded in each pass, because the shared window keeps what the previous
        // pass left.
        v.LoadReport(ReportObject::open(writeParamReport(QStringLiteral("Reports/W.rpt"), {"A"})));
        // The callback runs while Show() holds the dialog open, so the clicks happen inside the
        // window's own event loop.
        modals->next([&](QDialog& d) {
            if (std::string(how) == "print") {
                button(d, "cmdPrint")->click();
            } else {
                button(d, "cmdMore")->click();
                d.findChild<QToolButton*>(QStringLiteral("imgPrint"))->click();
            }
            EXPECT_NE(d.result(), int(QDialog::Accepted)) << "the window stays";
            return int(QDialog::Rejected);
        });
        v.Show();
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("No printer is installed.")});
        // A failed print sets no clickedPrint and requests no end, so nothing counts as printed.
        EXPECT_FALSE(v.clickedPrint);
        EXPECT_EQ(endRequests, 0);
    }
}

// Without a printer, every print button of the report window writes the shown report as one PDF and says so.
TEST_F(PrintingFeedbackTest, ReportWindowPrintsToAPdfWithoutAPrinter) {
    QTemporaryDir program;
    setProgramFolder(program.path());
    // No installed printers, so printing has to fall back to writing a PDF.
    setInstalledPrintersSource([] { return QStringList(); });
    for (const char* how : {"viewer's print", "window's print"}) {
        SCOPED_TRACE(how);
        messages->clear();
        // The PDF folder is emptied in each pass so that exactly one new file can be counted.
        QDir(PdfFolder()).removeRecursively();
        frmView& v = frmView::Instance();
        v.LoadReport(ReportObject::open(writeParamReport(QStringLiteral("Reports/W.rpt"), {"A"})));
        modals->next([&](QDialog& d) {
            if (std::string(how) == "viewer's print") d.findChild<QToolButton*>(QStringLiteral("viewerPrint"))->click();
            else button(d, "cmdPrint")->click();
            return int(QDialog::Rejected);
        });
        v.Show();
        EXPECT_TRUE(prints.empty());
        const QStringList pdfs = QDir(PdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        ASSERT_EQ(pdfs.size(), 1);
        const QString path = QDir(PdfFolder()).filePath(pdfs.front());
        EXPECT_GT(QFileInfo(path).size(), 0);
        // The message gives the path with native separators, for example backslashes on Windows.
        EXPECT_EQ(messages->texts(),
                  QStringList{QStringLiteral("No printer is installed. The document was saved as ") + QDir::toNativeSeparators(path)});
    }
    setProgramFolder(QString());
}

// Every road of the print layer that writes a file, on a full disk under its folder and on a folder that
// cannot be written: a fault that names the folder and the cause, no file left (not even an empty one) and
// nothing told as saved. The report window showing a saved document tells it once, with the document's
// number and where to print it again, and counts nothing as printed.
TEST_F(PrintingFeedbackTest, AFileThatCannotBeWrittenSaysWhyAndLeavesNoFile) {
    // No printers, so the first road takes its PDF way instead of printing.
    setInstalledPrintersSource([] { return QStringList(); });
    const QString definition = writeParamReport(QStringLiteral("Reports/W.rpt"), {"A"});
    // Native separators, because the folder is checked in that form inside the fault texts.
    const QString folder = QDir::toNativeSeparators(PdfFolder());
    // Builds one road per export format; each road opens the report again and points DiskFileName
    // inside PdfFolder so the fault applies to it.
    auto exportTo = [](int format, const char* name) {
        return [format, name] {
            auto r = ReportObject::open(QDir(ProgramFolder()).filePath(QStringLiteral("Reports/W.rpt")));
            r->ExportOptions.FormatType = format;
            r->ExportOptions.DiskFileName = QDir(PdfFolder()).filePath(QString::fromLatin1(name));
            r->Export(false);
        };
    };
    struct Road {
        const char* name;
        std::function<void()> write;
        // When false, only the folder in the description is checked, not the exact cause.
        bool exactCause = true;
    };
    const Road roads[] = {
        {"a document without a printer", [&] { PrintOrSavePdf(*ReportObject::open(definition), QStringLiteral("Doc_1")); }},
        {"a report saved as PDF", [&] {
             // The report is placed in mdlMain.gReport before PrintReportToPDF is called with a
             // file name alone.
             mdlMain.gReport = ReportObject::open(definition);
             PrintReportToPDF(QStringLiteral("Report_1.pdf"));
         }},
        {"an export to PDF", exportTo(crEFTPortableDocument, "W.pdf")},
        {"an export to Rich Text", exportTo(crEFTRichText, "W.rtf")},
        // The workbook library keeps its own reasons.
        {"an export to Excel", exportTo(crEFTExcel80, "W.xlsx"), false},
    };
    // Each fault kind is paired with the exact cause text that a road with exactCause must report.
    const std::pair<rvtest::PdfFolderFault::Kind, QString> faults[] = {
        {rvtest::PdfFolderFault::FullDisk, QStringLiteral("the disk that holds the folder %1 is full").arg(folder)},
        {rvtest::PdfFolderFault::ReadOnly, QStringLiteral("the folder %1 cannot be written").arg(folder)},
    };
    for (const auto& [kind, cause] : faults) {
        rvtest::PdfFolderFault fault(PdfFolder(), kind);
        // GTEST_SKIP ends the whole test, so the second fault kind is not run either once a fault
        // cannot be made here.
        if (!fault.possible()) GTEST_SKIP() << fault.why.toStdString();
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(road.name) + ", " + cause.toStdString());
            messages->clear();
            try {
                // Every road must throw PrintFault; returning normally means the file was treated
                // as written.
                road.write();
                ADD_FAILURE() << "told as written";
            } catch (const PrintFault& f) {
                if (road.exactCause) {
                    EXPECT_EQ(f.Cause, cause);
                }
                EXPECT_TRUE(f.Description.contains(folder)) << f.Description.toStdString();
            }
            // The roads themselves show nothing; telling the user is left to their caller.
            EXPECT_EQ(messages->texts(), QStringList());
            // Not even an empty file may remain after the failed write.
            EXPECT_EQ(fault.leftovers(), QStringList());
        }
        // The report window of a saved document: one message, and the document does not count as printed.
        messages->clear();
        frmView& v = frmView::Instance();
        v.printedDocument = SavedDocument{QStringLiteral("Charge slip"), QStringLiteral("0000042"), QStringLiteral("the posted list")};
        v.LoadReport(ReportObject::open(definition));
        modals->next([&](QDialog& d) {
            button(d, "cmdPrint")->click();
            EXPECT_NE(d.result(), int(QDialog::Accepted)) << "the window stays";
            return int(QDialog::Rejected);
        });
        v.Show();
        // Cleared before the next fault kind so that the later road checks run without a saved
        // document.
        v.printedDocument.reset();
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Charge slip 0000042 was saved, but its PDF was not written: ") + cause +
                                                 QStringLiteral(". To print it again, use the posted list.")});
        EXPECT_FALSE(v.clickedPrint);
        EXPECT_EQ(fault.leftovers(), QStringList());
        EXPECT_EQ(endRequests, 0);
    }
}

// The console reaches the report window through its registry; a code nothing can produce says so.
TEST_F(PrintingFeedbackTest, ReportsOpenThroughTheRegistryAndNeverAsAnEmptyWindow) {
    // Registration has to come first; without it openWindow cannot find "frmView".
    registerPrintingWindows();
    ASSERT_TRUE(windowAvailable(QStringLiteral("frmView")));
    struct Case {
        const char* who;
        QVariantMap properties;
    };
    const Case cases[] = {
        {"confirmed return", {{QStringLiteral("WhatReport"), 57}, {QStringLiteral("CreditMemo"), QStringLiteral("CM-7")}}},
        {"critical stocks", {{QStringLiteral("WhatReport"), 81}}},
        {"expiring drugs", {{QStringLiteral("WhatReport"), 82}}},
        {"print list", {{QStringLiteral("WhatReport"), 56}, {QStringLiteral("ReportType"), QStringLiteral("2")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        messages->clear();
        // The window counts as opened even though nothing is shown, which is why the checks that
        // follow look at the modals and messages instead.
        const WindowResult r = openWindow(QStringLiteral("frmView"), c.properties);
        EXPECT_TRUE(r.opened);
        EXPECT_TRUE(modals->shown().isEmpty()) << "no empty window";
        EXPECT_EQ(messages->texts(), QStringList{kNotProduced});
        // The code is stored on the window even when no report can be made from it.
        EXPECT_EQ(frmView::Instance().WhatReport, c.properties.value(QStringLiteral("WhatReport")).toInt());
    }
    // After the loop the window still holds CreditMemo from the first case and ReportType from the
    // last, with "2" read as the number 2, so properties stay on the shared window across
    // openWindow calls.
    EXPECT_EQ(frmView::Instance().CreditMemo, QStringLiteral("CM-7"));
    EXPECT_EQ(frmView::Instance().ReportType, 2);

    // A code with an opener shows its report.
    frmView::RegisterOpener(96, frmView::OpenerShape::NoArguments, QStringLiteral("OpenTestReport"),
                            [this](frmView& v, bool&, QString&) {
                                v.setCurrentReport(ReportObject::open(writeParamReport(QStringLiteral("Reports/C.rpt"), {"A"})));
                            });
    messages->clear();
    // Returns the dialog's own result, which leaves it as it was shown.
    modals->next([](QDialog& d) { return d.result(); });
    openWindow(QStringLiteral("frmView"), {{QStringLiteral("WhatReport"), 96}});
    // shown() was empty after the loop, so 1 is exactly this report's window.
    EXPECT_EQ(modals->shown().size(), 1);
    EXPECT_TRUE(messages->boxes().empty());
}
