/*
 * Builds a printer-less workstation whose printed documents become PDF files in a temporary
 * program folder, and reads those PDFs back with the poppler tools. beginPdfWorkstation must run
 * before anything prints, and endPdfWorkstation clears both hooks afterwards. The readers run
 * pdftotext or pdfimages; if the tool fails or runs past 30 seconds, they record a gtest failure
 * and return an empty or -1 result.
 */
#include "PdfWorkstation.h"
#include "printing/PdfPrinting.h"
#include "printing/PrinterObject.h"
#include "printing/ReportSetup.h"
#include <QDir>
#include <QFile>
#include <QProcess>

namespace rvtest {

void beginPdfWorkstation(const QString& folder) {
    rv::setProgramFolder(folder);
    // A source that returns an empty list means the code sees no installed printer.
    rv::setInstalledPrintersSource([] { return QStringList(); });
    const QDir reports(sourcePath(QStringLiteral("Reports")));
    const QDir program(folder);
    // Reports/ is created before the copies; a file that fails to copy is not reported.
    program.mkpath(QStringLiteral("Reports"));
    for (const QString& f : reports.entryList(QDir::Files))
        QFile::copy(reports.filePath(f), program.filePath(QStringLiteral("Reports/") + f));
}

void endPdfWorkstation() {
    rv::setInstalledPrintersSource({});
    rv::setProgramFolder(QString());
}

QString pdfPath(const QString& stem) { return QDir(rv::PdfFolder()).filePath(stem + QStringLiteral(".pdf")); }

QString slipPdf(const QString& slip) { return pdfPath(QStringLiteral("ChargeSlip_") + slip); }

QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext (poppler-utils) could not read " << path.toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString slipText(const QString& slip) { return pdfText(slipPdf(slip)); }

int pdfPictures(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdfimages (poppler-utils) could not read " << path.toStdString();
        return -1;
    }
    // A heading line and a rule, then one line per picture.
    return static_cast<int>(QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).size()) - 2;
}

}  // namespace rvtest
