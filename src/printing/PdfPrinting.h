#pragma once
#include <QPrinterInfo>
#include <QDate>
#include <QString>

namespace rv {

class ReportObject;

// Where one printed document went.
struct PrintOutcome {
    int copies = 0;   // copies sent to the printer
    QString pdfPath;  // the PDF written instead ("" when printed)
};

// The one road of every printed document: the report's own or an installed printer gets the copies;
// a workstation without a printer gets one PDF in the PDF folder, written once under PdfStem's name (or
// `stem` when given) and never over another print's file, and one box that says where. Zero copies print
// nothing. prompt: the print dialog lets the user choose the printer.
// A PDF that cannot be written whole (a full disk, a folder that cannot be written) leaves no file and
// raises a PrintFault that says why; nothing is told as saved then.
PrintOutcome PrintOrSavePdf(ReportObject& report, const QString& stem = QString(), int copies = 1, bool prompt = false);
// Writes the report as the PDF `path`, the owner's alone; a file that is not there whole is removed and
// raises a PrintFault.
void writeWholePdf(ReportObject& report, const QString& path);

// The names of the PDF files, made here only. A document is named by its kind and number
// ("ChargeSlip_0000042"); a report by its name, the item it is about and its period
// ("Stock Card 10005 2026-12-01 to 2026-12-31").
QString DocumentPdfName(const QString& kind, const QString& number);
QString ReportPdfName(const QString& name, const QDate& from, const QDate& to = QDate());
// The name of the report's file: its DocumentName when the road that printed it set one, otherwise its
// title with the item and the dates its parameters were given.
QString PdfStem(ReportObject& report);
// The path in `folder` for a PDF named `stem`: characters a file name cannot hold become "_", and a name
// another print already took gets a counter (" (2)", " (3)", ...).
QString FreePdfPath(const QString& folder, const QString& stem);

// The PDF folder, made if missing and kept the owner's alone (0700), like the database folder: slips
// carry patients' names. A folder owned by another account is refused (a Refusal that says so).
QString PrivatePdfFolder();
// Makes a written file the owner's alone (0600).
void MakeFilePrivate(const QString& path);

// The PDF folder: the program folder's "PDF".
QString PdfFolder();
// Prints gReport as a PDF. With "UsePDF" 0 the file is written without questions into the PDF folder
// (".pdf" added when the name has no extension) and a message names it; otherwise the report goes to
// the installed printer "PDFCreator". The report's printer is set back to the default afterwards.
void PrintReportToPDF(const QString& fileName);
// Sets the PDF printer object up to save the named file into the PDF folder; answers that folder.
QString SetPDFAutoSave(const QString& fileName);
// The installed printer with that name; a null printer when there is none.
QPrinterInfo FindPrinter(const QString& deviceName);
QPrinterInfo GetDefaultPrinter();

}  // namespace rv
