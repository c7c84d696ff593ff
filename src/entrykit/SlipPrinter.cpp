#include "entrykit/SlipPrinter.h"
#include "common/Helpers.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "platform/MsgBox.h"
#include "printing/PdfPrinting.h"
#include "printing/frmView.h"
#include <QDir>
#include <QPrinterInfo>

namespace rv {

namespace {

void printOrPdf(ReportObject& report, int copies, const QString& stem) {
    if (!QPrinterInfo::defaultPrinter().isNull() || !report.PrinterName().isEmpty()) {
        for (int i = 0; i < copies; ++i) report.PrintOut(false, 1);
        return;
    }
    QDir().mkpath(PdfFolder());
    const QString path = QDir(PdfFolder()).filePath(stem + QStringLiteral(".pdf"));
    report.writePdf(path);
    MsgBox(QStringLiteral("No printer is installed. The document was saved as ") + QDir::toNativeSeparators(path), vbInformation);
}

}  // namespace

int SlipPrinter::copies() const {
    if (policy_.oneCopy) return 1;
    if (mdlMain.gClientCode == QStringLiteral("ZOT") && policy_.askCopies) return std::max(1, policy_.askCopies());
    return GetChargeSlipCopies(policy_.outPatientCopies);
}

SlipPrintResult SlipPrinter::print(const ChargeSlipArgs& args) const {
    using Road = SlipPrintPolicy::Road;
    SlipPrintResult r;
    const QString stem = QStringLiteral("ChargeSlip_") + args.RefNum;
    const bool on16 = IsPharmaSwitchOn(QStringLiteral("16"));
    if (policy_.road == Road::ViewerOrFile && !on16) {
        SetChargeSlipReportFile(policy_.reportFile, QString(), args);
        r.copies = 2;
        return r;
    }
    SetChargeSlipReport(mdlMain.gReport, policy_.reportFile, args);
    if (!mdlMain.gReport) return r;
    ReportObject& report = *mdlMain.gReport;
    const bool copiesRoad = policy_.road == Road::CopiesOnly ||
                            (policy_.road == Road::CopiesOrViewer && IsPharmaSwitchOn(QStringLiteral("211")));
    if (!copiesRoad && on16) {
        if (IsPharmaSwitchOn(QStringLiteral("28"))) {
            printOrPdf(report, 1, stem);
            ++r.copies;
        }
        frmView& view = frmView::Instance();
        view.clickedPrint = false;  // only this showing's print counts
        view.LoadReport(mdlMain.gReport);
        view.Show(true);
        r.viewerShown = true;
        r.printedFromViewer = view.clickedPrint;
    }
    const bool copiesAfter = copiesRoad || (r.viewerShown && policy_.road == Road::ViewerOrFile) ||
                             policy_.road == Road::ViewerThenCopies;
    if (copiesAfter && !r.printedFromViewer) {
        const int n = copies();
        printOrPdf(report, n, stem);
        r.copies += n;
    }
    // A save the user asked to print never ends silently without paper.
    if (!r.printed())
        MsgBox(QStringLiteral("The charge slip ") + args.RefNum + QStringLiteral(" was saved but no copy was printed."), vbInformation);
    return r;
}

}  // namespace rv
