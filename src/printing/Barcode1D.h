#pragma once
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace rv {

// What a barcode font stands for: the machine has no barcode fonts, so text set in one is drawn as the
// symbol a scanner would have read from the typed characters.
enum class BarcodeSymbology { None, Code128, Code39, QRCode };

// "Code 128", "Code128" -> Code 128; "FREE 3 OF 9", "IDAUTOMATIONHC39M" -> Code 39;
// "IDAutomationQRCodeFree" -> QR; any other name is an ordinary text font.
BarcodeSymbology barcodeSymbologyForFont(const QString& fontName);

// The data behind typed text: the 3-of-9 and QR fonts take "*" as start and stop characters, which the
// drawn symbol supplies itself.
QString barcodeData(BarcodeSymbology symbology, const QString& typed);

// A 1-D barcode from zint's vector output, in twips with its top-left at (0, 0).
class Barcode1D {
public:
    // Sized as the barcode font would have printed it: bars one em (the size in points) tall, one twip of
    // module width per point of size.
    static Barcode1D draw(BarcodeSymbology symbology, const QString& data, double fontSizePoints);

    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }
    const QList<QRectF>& bars() const { return bars_; }
    int modules() const { return modules_; }
    double moduleWidth() const { return module_; }  // twips
    QSizeF size() const { return {modules_ * module_, height_}; }

    // Paints the bars in a painter whose units are twips. The module width is snapped to whole device
    // dots so that every bar keeps its width on a coarse label printer.
    void paint(QPainter& painter, QPointF topLeft) const;

private:
    QList<QRectF> bars_;  // in modules: x and width in modules, y and height as fractions of the height
    int modules_ = 0;
    double module_ = 0, height_ = 0;
    QString error_;
};

}  // namespace rv
