#pragma once
#include <QRectF>
#include <QString>

class QPainter;

namespace rv::report {

// Draws a 1-D barcode ("code128" or "code39") filling the rectangle, with its text below when asked.
// Answers false (and draws nothing) when the symbology cannot encode the data.
bool drawBarcode(QPainter& p, const QRectF& rect, const QString& data, const QString& symbology, bool showText);
// Draws the QR code of the text as the largest square that fits the rectangle, centred.
bool drawQrCode(QPainter& p, const QRectF& rect, const QString& data);

}  // namespace rv::report
