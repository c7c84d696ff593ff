/*
 * Turns text set in a barcode font into drawable bars. barcodeSymbologyForFont maps the font name
 * to a symbology, and barcodeData strips the typed start and stop asterisks. draw has zint encode
 * the data to its vector output and keeps the bars normalised. paint scales the bars to twips,
 * with the module width snapped to whole device dots. Only Code 128 and Code 39 are drawn; QR is
 * recognised, but draw refuses it.
 */
#include "printing/Barcode1D.h"
#include <QPainter>
#include <cmath>
#include <memory>
#include <zint.h>

namespace rv {

BarcodeSymbology barcodeSymbologyForFont(const QString& fontName) {
    // Spaces are removed after upper-casing, so "Free 3 of 9" becomes "FREE3OF9" and matches 3OF9.
    // QR is tested first and 128 before 39, so a name holding both 128 and 39 maps to Code 128.
    QString n = fontName.simplified().toUpper();
    n.remove(QLatin1Char(' '));
    if (n.isEmpty()) return BarcodeSymbology::None;
    if (n.contains(QLatin1String("QRCODE"))) return BarcodeSymbology::QRCode;
    if (n.contains(QLatin1String("128"))) return BarcodeSymbology::Code128;
    if (n.contains(QLatin1String("3OF9")) || n.contains(QLatin1String("39"))) return BarcodeSymbology::Code39;
    return BarcodeSymbology::None;
}

QString barcodeData(BarcodeSymbology symbology, const QString& typed) {
    if (symbology != BarcodeSymbology::Code39 && symbology != BarcodeSymbology::QRCode) return typed;
    QString s = typed;
    // One asterisk at most is removed from each end, so "*AB12*" gives "AB12" and "AB12" stays as
    // typed. Code 128 data keeps its asterisks.
    if (s.startsWith(QLatin1Char('*'))) s.remove(0, 1);
    if (s.endsWith(QLatin1Char('*'))) s.chop(1);
    return s;
}

Barcode1D Barcode1D::draw(BarcodeSymbology symbology, const QString& data, double fontSizePoints) {
    Barcode1D b;
    int kind = 0;
    if (symbology == BarcodeSymbology::Code128) kind = BARCODE_CODE128;
    else if (symbology == BarcodeSymbology::Code39) kind = BARCODE_CODE39;
    if (kind == 0) {
        b.error_ = QStringLiteral("Not a 1-D barcode");
        return b;
    }
    // Empty data or a non-positive size fails before zint is called.
    if (data.isEmpty() || fontSizePoints <= 0) {
        b.error_ = QStringLiteral("Nothing to draw");
        return b;
    }
    // The unique_ptr frees the zint symbol on every return, including the error paths.
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> sym(ZBarcode_Create(), &ZBarcode_Delete);
    if (!sym) {
        b.error_ = QStringLiteral("Out of memory");
        return b;
    }
    sym->symbology = kind;
    // With no human-readable text, quiet zones, border or whitespace, the bars start at x 0 and
    // fill the symbol's width, as a font's glyphs would.
    sym->show_hrt = 0;
    sym->whitespace_width = 0;
    sym->border_width = 0;
    sym->scale = 1;
    sym->output_options |= BARCODE_NO_QUIET_ZONES;
    sym->input_mode = UNICODE_MODE;
    const QByteArray utf8 = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(sym.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                                                     static_cast<int>(utf8.size()), 0);
    // Return codes below ZINT_ERROR are warnings and still draw. An error, a missing vector or a
    // zero width uses zint's message, or a generic one when zint gave none.
    if (rc >= ZINT_ERROR || !sym->vector || sym->width <= 0) {
        b.error_ = QString::fromLatin1(sym->errtxt);
        if (b.error_.isEmpty()) b.error_ = QStringLiteral("Cannot encode");
        return b;
    }
    // For example, a 220-unit vector for a 110-module symbol gives 2 units per module. A bar at x
    // 40, width 4, becomes x 20, width 2. Y and height become fractions of the vector height.
    const double unitsPerModule = sym->vector->width / sym->width;
    const double height = sym->vector->height > 0 ? sym->vector->height : 1;
    for (const zint_vector_rect* r = sym->vector->rectangles; r; r = r->next)
        if (r->colour <= 0 || r->colour == 7)  // foreground (or black)
            b.bars_.append(QRectF(r->x / unitsPerModule, r->y / height, r->width / unitsPerModule, r->height / height));
    b.modules_ = sym->width;
    // For example, a 12-point font gives 12-twip modules and bars 240 twips tall.
    b.module_ = fontSizePoints;    // twips per module
    b.height_ = fontSizePoints * 20;  // one em in twips
    return b;
}

void Barcode1D::paint(QPainter& painter, QPointF topLeft) const {
    if (!ok()) return;
    // The device scale per twip is the length of the transform's x axis, which stays correct under
    // rotation.
    const double devicePerTwip = std::hypot(painter.deviceTransform().m11(), painter.deviceTransform().m12());
    double module = module_;
    // For example, at 600 dpi a twip is about 0.417 dots. A 10-twip module is 4.17 dots, snapped
    // to 4 and painted 9.6 twips wide. A module never drops below one dot.
    if (devicePerTwip > 0) module = std::max(1.0, std::round(module_ * devicePerTwip)) / devicePerTwip;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // With antialiasing off, bar edges fall on whole dots and are not blended into grey.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const QRectF& r : bars_)
        painter.drawRect(QRectF(topLeft.x() + r.x() * module, topLeft.y() + r.y() * height_, r.width() * module,
                                r.height() * height_));
    painter.restore();
}

}  // namespace rv
