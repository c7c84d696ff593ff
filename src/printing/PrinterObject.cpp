/*
 * Collects Print and PaintPicture calls into one PrintedDocument. For each call it keeps a
 * PrintedItem describing what was placed and a drawing closure in twips. EndDoc hands the finished
 * document to a test sink when one is set; otherwise it replays the drawing onto a QPainter on the
 * real device, scaled from twips to device dots. Printer() creates the single process-wide object
 * on first use, on the first name of the printer source or the system default. SetCurrentPrinter,
 * UseProgramPrinter and PrinterSetup accept only names in the installed list, which tests can
 * replace; resetPrinter drops the object.
 */
#include "printing/PrinterObject.h"
#include "printing/Barcode1D.h"
#include "printing/qr/mdQRCodegen.h"
#include "platform/report/ReportObject.h"
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include <memory>

namespace rv {

namespace {

// Function-local statics, so each is built on first use; an empty function means the system is
// asked instead.
std::function<QStringList()>& printersSource() {
    static std::function<QStringList()> source;
    return source;
}

std::function<void(const PrintedDocument&)>& documentSink() {
    static std::function<void(const PrintedDocument&)> sink;
    return sink;
}

std::unique_ptr<PrinterObject>& printerInstance() {
    static std::unique_ptr<PrinterObject> p;
    return p;
}

QString defaultDevice() {
    if (printersSource()) {
        // With a replaced source, its first name stands for the default; an empty list gives an
        // empty device.
        const QStringList names = printersSource()();
        return names.isEmpty() ? QString() : names.first();
    }
    return QPrinterInfo::defaultPrinterName();
}

// Text sizes are set in pixels of the twips space, so the page scales as one drawing.
QFont twipsFont(const QString& family, double points, bool bold) {
    QFont f(family);
    // 20 twips per point: a 10-point font gets pixel size 200, and tiny sizes are held at 1.
    f.setPixelSize(std::max(1, qRound(points * 20)));
    f.setBold(bold);
    return f;
}

// QR modules per point of font size, in twips: a 25-point label gives modules of 50 twips.
constexpr int kQrTwipsPerPoint = 2;

}  // namespace

QImage PrintedDocument::toImage(double dotsPerInch, QSizeF pageTwips) const {
    // 1440 twips per inch. At 300 dpi the default 4 by 3 inch page becomes a 1200 by 900 image.
    const double scale = dotsPerInch / 1440.0;
    QImage image(qCeil(pageTwips.width() * scale), qCeil(pageTwips.height() * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    render(painter);
    return image;
}

QString PrinterObject::FontName() const {
    // A barcode font keeps its name; any other is resolved to the installed family Qt matches it
    // to.
    if (barcodeSymbologyForFont(fontName_) != BarcodeSymbology::None) return fontName_;
    return QFontInfo(QFont(fontName_)).family();
}

double PrinterObject::TextHeight() const {
    return QFontMetricsF(twipsFont(fontName_, FontSize, FontBold)).height();
}

void PrinterObject::Print(const QString& text) {
    PrintedItem item;
    item.text = text;
    item.fontName = fontName_;
    item.fontSize = FontSize;
    item.bold = FontBold;
    item.at = QPointF(CurrentX, CurrentY);
    const QPointF at = item.at;

    const BarcodeSymbology symbology = barcodeSymbologyForFont(fontName_);
    const QString data = barcodeData(symbology, text);
    if (symbology == BarcodeSymbology::QRCode && !data.isEmpty()) {
        // Module size is FontSize times 2, at least 1. If no picture comes back, the text falls
        // through to plain drawing below.
        if (auto qr = mdQRCodegen::MakeQRPicture(data, 0, std::max(1, qRound(FontSize * kQrTwipsPerPoint)), false, 0,
                                                 1, 40, -1, true)) {
            item.kind = PrintedItem::Barcode;
            item.size = QSizeF(qr->widthTwips, qr->widthTwips);
            doc_.ops.push_back([qr = *qr, at](QPainter& p) { qr.render(p, at); });
            doc_.items.push_back(item);
            // Every branch resets X to 0 and moves Y down by the item's height, so the next Print
            // starts under it.
            CurrentX = 0;
            CurrentY += item.size.height();
            return;
        }
    } else if (symbology != BarcodeSymbology::None) {
        const Barcode1D bars = Barcode1D::draw(symbology, data, FontSize);
        if (bars.ok()) {
            item.kind = PrintedItem::Barcode;
            item.size = bars.size();
            doc_.ops.push_back([bars, at](QPainter& p) { bars.paint(p, at); });
            doc_.items.push_back(item);
            CurrentX = 0;
            CurrentY += item.size.height();
            return;
        }
    }
    // Ordinary text, and a barcode that cannot carry the text, which then reads as plain text.
    const QFont font = twipsFont(symbology == BarcodeSymbology::None ? fontName_ : QString(), FontSize, FontBold);
    const QFontMetricsF metrics(font);
    item.kind = PrintedItem::Text;
    item.size = QSizeF(metrics.horizontalAdvance(text), metrics.height());
    const double ascent = metrics.ascent();
    doc_.ops.push_back([font, text, at, ascent](QPainter& p) {
        p.save();
        p.setFont(font);
        p.setPen(Qt::black);
        // drawText places the baseline, so the ascent is added to make `at` the top of the line.
        p.drawText(QPointF(at.x(), at.y() + ascent), text);
        p.restore();
    });
    doc_.items.push_back(item);
    CurrentX = 0;
    CurrentY += item.size.height();
}

void PrinterObject::PaintPicture(const QPicture& picture, double x, double y) {
    PrintedItem item;
    item.kind = PrintedItem::Picture;
    item.at = QPointF(x, y);
    item.size = picture.boundingRect().size();
    doc_.items.push_back(item);
    // Unlike Print, pictures leave CurrentX and CurrentY where they were.
    doc_.ops.push_back([picture, at = item.at](QPainter& p) { p.drawPicture(at, picture); });
}

void PrinterObject::PaintPicture(const QImage& image, double x, double y) {
    PrintedItem item;
    item.kind = PrintedItem::Picture;
    item.at = QPointF(x, y);
    // An image without resolution is taken as 96 dpi: a 192-pixel-wide image is 2 inches, or 2880
    // twips.
    const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 96 / 0.0254;
    item.size = QSizeF(image.width() / dpmX / 0.0254 * 1440, image.height() / dpmY / 0.0254 * 1440);
    doc_.items.push_back(item);
    doc_.ops.push_back([image, r = QRectF(item.at, item.size)](QPainter& p) { p.drawImage(r, image); });
}

void PrinterObject::KillDoc() {
    doc_ = PrintedDocument();
    // The document is dropped unsent; the device stays as it was.
    CurrentX = CurrentY = 0;
}

bool PrinterObject::EndDoc(QString* failure) {
    auto fail = [&](const QString& why) {
        if (failure) *failure = why;
        return false;
    };
    // The document is taken and reset before sending, so a failed send still leaves an empty
    // document at the origin. An empty document succeeds without touching sink or device.
    PrintedDocument doc = std::move(doc_);
    doc_ = PrintedDocument();
    CurrentX = CurrentY = 0;
    if (doc.items.empty()) return true;
    doc.printer = device_;
    // The sink takes precedence even when no device is set.
    if (documentSink()) {
        documentSink()(doc);
        return true;
    }
    if (device_.isEmpty()) return fail(QStringLiteral("No printer is installed."));
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(device_);
    printer.setFullPage(true);
    printer.setDocName(QStringLiteral("Rivanta"));
    QPainter painter;
    if (!painter.begin(&printer)) return fail(QStringLiteral("The printer %1 cannot be used.").arg(device_));
    // Converts twips to the printer's dots per inch so the recorded coordinates land at their true
    // size.
    painter.scale(printer.resolution() / 1440.0, printer.resolution() / 1440.0);
    doc.render(painter);
    painter.end();
    return true;
}

PrinterObject& Printer() {
    auto& p = printerInstance();
    if (!p) {
        p = std::make_unique<PrinterObject>();
        p->device_ = defaultDevice();
    }
    return *p;
}

QStringList InstalledPrinters() {
    if (printersSource()) return printersSource()();
    return QPrinterInfo::availablePrinterNames();
}

bool SetCurrentPrinter(const QString& deviceName) {
    // Only an exact name from the installed list is taken; otherwise the current device stays.
    if (!InstalledPrinters().contains(deviceName)) return false;
    Printer().device_ = deviceName;
    return true;
}

void PrinterSetup(QWidget* parent) {
    if (InstalledPrinters().isEmpty()) {
        MsgBox(QStringLiteral("No printer is installed."), vbExclamation, kProductTitle);
        return;
    }
    QPrinter printer;
    if (!Printer().DeviceName().isEmpty()) printer.setPrinterName(Printer().DeviceName());
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Printer Setup"));
    // The dialog only chooses: its button must not promise a print.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
    if (ShowModal(dialog) != QDialog::Accepted) return;
    // Output to a file rather than a native printer gives an empty name, which ends in the "cannot
    // be used" message.
    const QString chosen = printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString();
    if (!UseProgramPrinter(chosen))
        MsgBox(chosen.isEmpty() ? QStringLiteral("The chosen printer cannot be used.")
                                : QStringLiteral("The printer %1 is not installed.").arg(chosen),
               vbExclamation, kProductTitle);
}

bool UseProgramPrinter(const QString& deviceName) {
    // The report default is changed only after the printer object accepted the name.
    if (!SetCurrentPrinter(deviceName)) return false;
    setDefaultReportPrinter(deviceName);
    return true;
}

void setInstalledPrintersSource(std::function<QStringList()> source) { printersSource() = std::move(source); }

void setPrintedDocumentSink(std::function<void(const PrintedDocument&)> sink) { documentSink() = std::move(sink); }

void resetPrinter() {
    // Also clears the report default; the next Printer() call builds a fresh object on the default
    // device.
    printerInstance().reset();
    setDefaultReportPrinter(QString());
}

}  // namespace rv
