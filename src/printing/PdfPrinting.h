#pragma once
#include <QPrinterInfo>
#include <QString>

namespace rv {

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
