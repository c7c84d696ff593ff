#pragma once
#include <QImage>
#include <QPicture>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QPainter;

namespace rv {

// One thing put on the page, kept so that a document can be checked after it was sent.
struct PrintedItem {
    enum Kind { Text, Barcode, Picture } kind = Text;
    QString text;      // the typed text (for a barcode, as typed in the barcode font)
    QString fontName;  // as set on the printer
    double fontSize = 0;
    bool bold = false;
    QPointF at;        // twips from the page's top-left
    QSizeF size;       // twips
};

// A finished document: its items and the drawing, replayed onto any painter whose units are twips.
struct PrintedDocument {
    QString printer;
    std::vector<PrintedItem> items;
    std::vector<std::function<void(QPainter&)>> ops;
    void render(QPainter& painter) const {
        for (const auto& op : ops) op(painter);
    }
    // The page as an image at the given resolution (for checking a print).
    QImage toImage(double dotsPerInch, QSizeF pageTwips = QSizeF(4 * 1440, 3 * 1440)) const;
};

// The program's printer: a current device, a print position in twips, a font, and one open document
// that is sent to the device when it ends. Text in a barcode font is drawn as the barcode.
class PrinterObject {
public:
    QString DeviceName() const { return device_; }

    double CurrentX = 0;  // twips
    double CurrentY = 0;
    double FontSize = 10;  // points
    bool FontBold = false;

    // The name the printer reports back: a barcode font keeps its name (it is drawn), any other font
    // is the installed family that stands in for it.
    QString FontName() const;
    void setFontName(const QString& name) { fontName_ = name; }

    // Prints one line at the print position; the next line starts at the left edge, one line lower.
    void Print(const QString& text);
    // Draws a picture recorded in twips (its bounding rectangle) or an image at its own size.
    void PaintPicture(const QPicture& picture, double x, double y);
    void PaintPicture(const QImage& image, double x, double y);
    // Ends the document and sends its page to the device; nothing is sent for an empty document.
    // Answers false, with the reason, when the page could not be sent (no printer, printer not usable).
    bool EndDoc(QString* failure = nullptr);
    void KillDoc();

    // The line height of text in the current font, in twips.
    double TextHeight() const;

private:
    friend bool SetCurrentPrinter(const QString& deviceName);
    friend PrinterObject& Printer();
    QString device_;
    QString fontName_ = QStringLiteral("Arial");
    PrintedDocument doc_;
};

// The program's printer object; its device starts as the system's default printer.
PrinterObject& Printer();
// The installed printers' device names, in the system's order.
QStringList InstalledPrinters();
// Makes the named printer current.
bool SetCurrentPrinter(const QString& deviceName);
// Makes the printer the user chose in Printer Setup the program's printer: the current printer of the
// labels and slips, and the printer of the reports printed without a printer of their own.
bool UseProgramPrinter(const QString& deviceName);
// Printer Setup: the user picks a printer, which becomes the program's printer; nothing is printed.
// Without any printer, or with a choice that cannot be used, the user is told in a box.
void PrinterSetup(class QWidget* parent = nullptr);

// Tests replace the installed printers and receive the finished documents instead of a device.
void setInstalledPrintersSource(std::function<QStringList()> source);  // empty restores the system's list
void setPrintedDocumentSink(std::function<void(const PrintedDocument&)> sink);  // empty restores printing
void resetPrinter();  // a fresh printer object on the default device

}  // namespace rv
