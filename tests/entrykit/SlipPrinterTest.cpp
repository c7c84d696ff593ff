#include "PdfWorkstation.h"
#include "common/mdlMain.h"
#include "entrykit/SlipPrinter.h"
#include "platform/Settings.h"
#include "printing/PrinterObject.h"
#include "printing/ReportSetup.h"
#include "printing/frmView.h"
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace rv;

namespace {

// A program folder of the test's own with the report files, and a workstation without a printer, so
// every copy is written as a PDF.
using SlipPrinting = rvtest::PdfWorkstationTest<rvtest::SessionTest>;

// Which road prints what: copies before and after the report window, the window's own print, and a
// road that prints nothing is told.
TEST_F(SlipPrinting, RoadsBySwitchesAndCopies) {
    using Road = SlipPrintPolicy::Road;
    struct Case {
        const char* name;
        Road road;
        std::vector<const char*> switches;
        bool printInViewer;
        int copies;
        bool viewer;
    };
    const Case cases[] = {
        {"copies only", Road::CopiesOnly, {}, false, 3, false},
        {"viewer then copies, once first under 28", Road::ViewerThenCopies, {"16", "28"}, false, 4, true},
        {"viewer print counts: no copies after", Road::ViewerOrFile, {"16"}, true, 0, true},
        {"viewer closed: copies after", Road::ViewerOrFile, {"16"}, false, 3, true},
        {"211 prints copies without the viewer", Road::CopiesOrViewer, {"211", "16"}, false, 3, false},
        {"neither 211 nor 16: nothing", Road::CopiesOrViewer, {}, false, 0, false},
    };
    for (const Case& c : cases) {
        openHospital(QString(), true);
        SaveSetting(QStringLiteral("Pharma Module"), QStringLiteral("Settings"), QStringLiteral("ChargeSlipCopies"), 3);
        conn().execute(QStringLiteral("DELETE FROM tbPharmaSwitch WHERE IDKey IN ('16', '28', '211')"));
        for (const char* s : c.switches)
            conn().execute(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES (?, 1)"), {QString::fromLatin1(s)});
        if (c.viewer)
            modals->next([&c](QDialog& d) {
                static_cast<frmView&>(d).clickedPrint = c.printInViewer;
                return static_cast<int>(QDialog::Rejected);
            });
        messages->clear();
        SlipPrintPolicy policy;
        policy.road = c.road;
        ChargeSlipArgs args;
        args.RefNum = QStringLiteral("0000042");
        args.PatientName = QStringLiteral("O'BRIEN, PATRICK J");
        const SlipPrintResult r = SlipPrinter(policy).print(args);
        EXPECT_EQ(r.copies, c.copies) << c.name;
        EXPECT_EQ(r.viewerShown, c.viewer) << c.name;
        EXPECT_EQ(messages->shown(QStringLiteral("The charge slip 0000042 was saved but no copy was printed.")), !r.printed()) << c.name;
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
