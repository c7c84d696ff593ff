#include "printing/PdfPrinting.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/PdfPrinter.h"
#include "platform/Settings.h"
#include "platform/Vb.h"
#include "platform/report/ReportObject.h"
#include "printing/PrinterObject.h"
#include "printing/ReportSetup.h"
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <unistd.h>

namespace rv {

QString PdfFolder() { return QDir(ProgramFolder()).filePath(QStringLiteral("PDF")); }

namespace {
constexpr QFile::Permissions kOwnerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                                                QFile::WriteUser | QFile::ExeUser;
constexpr QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
}  // namespace

QString PrivatePdfFolder() {
    const QString folder = PdfFolder();
    QDir().mkpath(folder);
    const QFileInfo info(folder);
    if (info.ownerId() != ::getuid())
        throw Refusal(QStringLiteral("The PDF folder %1 belongs to another account; nothing was written there.")
                          .arg(QDir::toNativeSeparators(folder)));
    QFile::setPermissions(folder, kOwnerOnlyFolder);
    return folder;
}

void MakeFilePrivate(const QString& path) { QFile::setPermissions(path, kOwnerOnlyFile); }

PrintOutcome PrintOrSavePdf(ReportObject& report, const QString& stem, int copies, bool prompt) {
    PrintOutcome out;
    if (copies < 1) return out;
    if (!InstalledPrinters().isEmpty() || !report.PrinterName().isEmpty()) {
        for (int i = 0; i < copies; ++i) report.PrintOut(prompt, 1);
        out.copies = copies;
        return out;
    }
    QString name = stem;
    name.replace(u'/', u'_').replace(u'\\', u'_');
    out.pdfPath = QDir(PrivatePdfFolder()).filePath(name + QStringLiteral(".pdf"));
    report.writePdf(out.pdfPath);
    MakeFilePrivate(out.pdfPath);
    MsgBox(QStringLiteral("No printer is installed. The document was saved as ") + QDir::toNativeSeparators(out.pdfPath),
           vbInformation);
    return out;
}

QPrinterInfo FindPrinter(const QString& deviceName) {
    for (const QPrinterInfo& p : QPrinterInfo::availablePrinters())
        if (p.printerName() == deviceName) return p;
    return QPrinterInfo();
}

QPrinterInfo GetDefaultPrinter() { return QPrinterInfo::defaultPrinter(); }

QString SetPDFAutoSave(const QString& fileName) {
    if (!mdlMain.gPDFCreator) mdlMain.gPDFCreator = std::make_shared<PdfPrinter>();
    PdfPrinter& pdf = *mdlMain.gPDFCreator;
    pdf.autoSave = true;
    pdf.outputFolder = PdfFolder();
    pdf.outputName = fileName;
    return pdf.outputFolder;
}

void PrintReportToPDF(const QString& fileName) {
    if (!mdlMain.gReport) throw AppError(QStringLiteral("There is no report to print."));
    ReportObject& report = *mdlMain.gReport;
    const QPrinterInfo defaultPrinter = GetDefaultPrinter();
    const int usePdf = static_cast<int>(
        vb::Val(GetSetting(kProductTitle, QStringLiteral("Settings"), QStringLiteral("UsePDF"), 0).toString()));
    if (usePdf == 0) {
        // Our own PDF output takes the place of the auto-saving PDF printer, whatever "PDFPrinter" names.
        SetPDFAutoSave(fileName);
        const QString folder = PrivatePdfFolder();
        QString name = fileName;
        if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".pdf");
        const QString path = QDir(folder).filePath(name);
        report.setKeepData(false);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setFullPage(true);
        printer.setPageSize(QPageSize(report.pageSizeMm(), QPageSize::Millimeter));
        printer.setDocName(name);
        report.paintAll(printer);
        MakeFilePrivate(path);
        MsgBox(QStringLiteral("PDF has been successfully saved in ") + QDir::toNativeSeparators(path), vbInformation);
    } else {
        const QPrinterInfo pdfPrinter = FindPrinter(QStringLiteral("PDFCreator"));
        if (pdfPrinter.isNull()) throw AppError(QStringLiteral("The printer PDFCreator is not installed."));
        report.SelectPrinter(QString(), pdfPrinter.printerName(), QString());
        report.setKeepData(false);
        report.PrintOut(false);
    }
    report.SelectPrinter(QString(), defaultPrinter.isNull() ? QString() : defaultPrinter.printerName(), QString());
}

}  // namespace rv
