/*
 * Paints barcodes and QR codes into a rectangle with a QPainter. drawBarcode chooses a Zint
 * symbology from the requested name and the data, has Zint encode the data into vector rectangles,
 * and scales them to the rectangle. When showText is set, the data is printed beneath the bars
 * instead. drawQrCode encodes with qrcodegen at medium error correction and paints the modules in
 * a square centred in the rectangle. Both save and restore the painter around their fills and
 * return false, drawing nothing, for an empty rectangle.
 */
#include "platform/report/ReportBarcode.h"
#include <QPainter>
#include <qrcodegen/qrcodegen.hpp>
#include <zint.h>
#include <algorithm>
#include <memory>

namespace rv::report {

namespace {

// Empty text does not count as digits, so empty data never selects a retail symbology.
bool allDigits(const QString& t) {
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The EAN/UPC check digit of the digits before it.
bool checkDigitHolds(const QString& t) {
    int sum = 0;
    const int n = static_cast<int>(t.size()) - 1;
    // Weights alternate 3, 1 starting from the digit just left of the check digit; e.g. for
    // "96385074" the sum is 21+0+15+8+9+6+27 = 86, and (10 - 6) % 10 = 4 matches the last digit.
    for (int i = 0; i < n; ++i) sum += t[n - 1 - i].digitValue() * (i % 2 == 0 ? 3 : 1);
    return (10 - sum % 10) % 10 == t[n].digitValue();
}

// "auto" prints an item's retail code as what it is (EAN-13, UPC-A, EAN-8) and anything else as Code 128.
int zintSymbology(const QString& symbology, const QString& data) {
    const bool digits = allDigits(data);
    if (symbology == u"code39") return BARCODE_CODE39;
    if (symbology == u"ean13" || symbology == u"ean8")
        return digits && (data.size() == 13 || data.size() == 8) ? BARCODE_EANX_CHK : BARCODE_EANX;
    if (symbology == u"upca") return digits && data.size() == 12 ? BARCODE_UPCA_CHK : BARCODE_UPCA;
    // "auto" picks a retail code only when the check digit holds; a 12-digit code with a wrong
    // check digit prints as Code 128.
    if (symbology == u"auto" && digits && checkDigitHolds(data)) {
        if (data.size() == 13 || data.size() == 8) return BARCODE_EANX_CHK;
        if (data.size() == 12) return BARCODE_UPCA_CHK;
    }
    return BARCODE_CODE128;
}

}  // namespace

bool drawBarcode(QPainter& p, const QRectF& rect, const QString& data, const QString& symbology, bool showText) {
    if (data.isEmpty() || rect.isEmpty()) return false;
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> sym(ZBarcode_Create(), ZBarcode_Delete);
    if (!sym) return false;
    sym->symbology = zintSymbology(symbology, data);
    // Zint's own readable text is off; when showText is set, this function draws the text itself.
    sym->show_hrt = 0;
    const QByteArray bytes = data.toUtf8();
    // Only results at or above ZINT_ERROR fail; Zint warnings still draw.
    if (ZBarcode_Encode_and_Buffer_Vector(sym.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                          static_cast<int>(bytes.size()), 0) >= ZINT_ERROR)
        return false;
    const zint_vector* v = sym->vector;
    if (!v || v->width <= 0 || v->height <= 0) return false;

    QRectF bars = rect;
    if (showText) {
        const QFontMetricsF fm(p.font());
        // The bars keep at least half the height; e.g. for a rectangle 40 high, a font 15 high
        // leaves bars 25 high, and a font 30 high leaves bars 20 high.
        bars.setHeight(qMax(rect.height() * 0.5, rect.height() - fm.height()));
        p.drawText(QRectF(rect.left(), bars.bottom(), rect.width(), rect.height() - bars.height()),
                   Qt::AlignHCenter | Qt::AlignTop, data);
    }
    // The x and y scales are separate, so the symbol stretches to fill the bar area rather than
    // keeping Zint's aspect ratio.
    const double sx = bars.width() / v->width, sy = bars.height() / v->height;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
        p.drawRect(QRectF(bars.left() + r->x * sx, bars.top() + r->y * sy, r->width * sx, r->height * sy));
    p.restore();
    return true;
}

bool drawQrCode(QPainter& p, const QRectF& rect, const QString& data) {
    if (rect.isEmpty()) return false;
    const QByteArray bytes = data.toUtf8();
    qrcodegen::QrCode qr = qrcodegen::QrCode::encodeText(bytes.constData(), qrcodegen::QrCode::Ecc::MEDIUM);
    const int n = qr.getSize();
    const double side = qMin(rect.width(), rect.height());
    // For example, a 21-module code in a 230-unit square gives modules of 10 units, with a
    // one-module margin on every side.
    const double m = side / (n + 2);  // a quiet zone of one module
    // Centred on the rectangle, so the longer side keeps equal space at both ends.
    const QPointF origin(rect.center().x() - side / 2 + m, rect.center().y() - side / 2 + m);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (qr.getModule(x, y)) p.drawRect(QRectF(origin.x() + x * m, origin.y() + y * m, m, m));
    p.restore();
    return true;
}

}  // namespace rv::report
