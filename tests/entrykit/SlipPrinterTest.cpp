#include "PdfWorkstation.h"
#include "common/mdlMain.h"
#include "entrykit/SlipPrinter.h"
#include "platform/Settings.h"
#include "printing/PdfPrinting.h"
#include "printing/PrinterObject.h"
#include "printing/ReportSetup.h"
#include "printing/frmView.h"
#include <QDir>
#include <QPushButton>
#include <QToolButton>
#include "platform/report/ReportObject.h"
#include <QFileInfo>
#include <QTemporaryDir>

using namespace rv;

namespace {

// A program folder of the test's own with the report files, and a workstation without a printer, so
// every copy is written as a PDF.
using SlipPrinting = rvtest::PdfWorkstationTest<rvtest::SessionTest>;

// Which road prints what: copies before and after the report window, the window's own print (its button
// or the viewer's), and a road that prints nothing is told. On paper every copy is printed; without a
// printer a slip is one PDF named by its number and one message, however many copies the road prints.
TEST_F(SlipPrinting, RoadsBySwitchesAndCopies) {
    using Road = SlipPrintPolicy::Road;
    enum Viewer { NoViewer, Closed, PrintButton, ViewerPrint };
    struct Case {
        const char* name;
        Road road;
        std::vector<const char*> switches;
        Viewer viewer;
        bool printer;
        int copies;      // sent to paper, or written as the PDF
        int pdfs;        // files written (also the messages that say where)
        bool first28 = true;
    };
    const Case cases[] = {
        {"copies only", Road::CopiesOnly, {}, NoViewer, false, 3, 1},
        {"on paper: once first under 28, the copies after", Road::ViewerThenCopies, {"16", "28"}, Closed, true, 4, 0},
        {"no printer: once under 28, not again after the window", Road::ViewerThenCopies, {"16", "28"}, Closed, false, 1, 1},
        {"no printer: the manual slip's road likewise", Road::ViewerOrFile, {"16", "28"}, Closed, false, 1, 1},
        {"a road without 28's first copy", Road::ViewerThenCopies, {"16", "28"}, Closed, true, 3, 0, false},
        {"window's print counts: no copies after", Road::ViewerOrFile, {"16"}, PrintButton, true, 0, 0},
        {"viewer's print counts too", Road::ViewerThenCopies, {"16"}, ViewerPrint, true, 0, 0},
        {"viewer closed: copies after", Road::ViewerOrFile, {"16"}, Closed, false, 3, 1},
        {"211 prints copies without the viewer", Road::CopiesOrViewer, {"211", "16"}, NoViewer, false, 3, 1},
        {"neither 211 nor 16: nothing", Road::CopiesOrViewer, {}, NoViewer, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openHospital(QString(), true);
        SaveSetting(QStringLiteral("Pharma Module"), QStringLiteral("Settings"), QStringLiteral("ChargeSlipCopies"), 3);
        conn().execute(QStringLiteral("DELETE FROM tbPharmaSwitch WHERE IDKey IN ('16', '28', '211')"));
        for (const char* s : c.switches)
            conn().execute(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES (?, 1)"), {QString::fromLatin1(s)});
        QDir(PdfFolder()).removeRecursively();
        int paper = 0;
        if (c.printer) {
            setInstalledPrintersSource([] { return QStringList{QStringLiteral("Slip Printer")}; });
            setPrintSink([&](ReportObject&, const QString&, int n) { paper += n; });
        }
        if (c.viewer != NoViewer)
            modals->next([&c](QDialog& d) {
                if (c.viewer == PrintButton) d.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
                if (c.viewer == ViewerPrint) d.findChild<QToolButton*>(QStringLiteral("viewerPrint"))->click();
                return static_cast<int>(QDialog::Rejected);
            });
        messages->clear();
        SlipPrintPolicy policy;
        policy.road = c.road;
        policy.printFirstUnder28 = c.first28;
        ChargeSlipArgs args;
        args.RefNum = QStringLiteral("0000042");
        args.PatientName = QStringLiteral("O'BRIEN, PATRICK J");
        const SlipPrintResult r = SlipPrinter(policy).print(args);
        const bool printedInViewer = c.viewer == PrintButton || c.viewer == ViewerPrint;
        EXPECT_EQ(r.copies, printedInViewer ? 0 : c.copies);
        if (c.printer) {
            EXPECT_EQ(paper, printedInViewer ? 1 : c.copies);
        }
        EXPECT_EQ(r.viewerShown, c.viewer != NoViewer);
        EXPECT_EQ(r.printedFromViewer, printedInViewer);
        const QStringList files = QDir(PdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        EXPECT_EQ(files.size(), c.pdfs);
        if (c.pdfs == 1) {
            EXPECT_EQ(files.front(), QStringLiteral("ChargeSlip_0000042.pdf"));
        }
        EXPECT_EQ(messages->boxes().size(), static_cast<size_t>(c.pdfs + (r.printed() ? 0 : 1)));
        EXPECT_EQ(messages->shown(QStringLiteral("The charge slip 0000042 was saved but no copy was printed.")), !r.printed());
        setPrintSink({});
        setInstalledPrintersSource([] { return QStringList(); });
    }
}

// A slip whose report file is missing is saved all the same: the message names the file, nothing is
// printed or shown, and the window's save goes on.
TEST_F(SlipPrinting, MissingReportFileIsToldAndPrintsNothing) {
    openHospital(QString(), true);
    ASSERT_TRUE(QFile::remove(QDir(ProgramFolder()).filePath(QStringLiteral("Reports/ChargeSlip.rpt"))));
    for (SlipPrintPolicy::Road road : {SlipPrintPolicy::Road::CopiesOnly, SlipPrintPolicy::Road::ViewerOrFile}) {
        messages->clear();
        SlipPrintPolicy policy;
        policy.road = road;
        ChargeSlipArgs args;
        args.RefNum = QStringLiteral("0000044");
        SlipPrintResult r;
        EXPECT_FALSE(rvtest::endsProgram([&] { r = SlipPrinter(policy).print(args); }));
        EXPECT_FALSE(r.printed());
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("File ") +
                                                 QDir::toNativeSeparators(QDir(ProgramFolder()).filePath(QStringLiteral("ChargeSlip.rpt"))) +
                                                 QStringLiteral(" does not exists.")});
        EXPECT_TRUE(modals->shown().isEmpty());
        EXPECT_FALSE(QDir(PdfFolder()).exists() && !QDir(PdfFolder()).isEmpty());
    }
}

TEST_F(SlipPrinting, ZotAsksItsCopiesAndZeroMeansOne) {
    openHospital(QString(), true);
    mdlMain.gClientCode = QStringLiteral("ZOT");
    SlipPrintPolicy policy;
    policy.road = SlipPrintPolicy::Road::CopiesOnly;
    policy.askCopies = [] { return 0; };
    ChargeSlipArgs args;
    args.RefNum = QStringLiteral("0000043");
    EXPECT_EQ(SlipPrinter(policy).print(args).copies, 1);
}

}  // namespace
