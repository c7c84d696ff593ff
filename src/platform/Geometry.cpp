#include "platform/Geometry.h"
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace rv {

namespace {
double ratio() {
    const QScreen* s = QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInch() : 96.0;
    return dpi > 0 ? dpi / 96.0 : 1.0;
}
}  // namespace

int twipsToPixels(int twips) { return static_cast<int>(std::lround(twips / 15.0 * ratio())); }
int pixelsToTwips(int pixels) { return static_cast<int>(std::lround(pixels * 15.0 / ratio())); }

QColor fromWinColor(quint32 bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
quint32 toWinColor(const QColor& c) {
    return static_cast<quint32>(c.red()) | (static_cast<quint32>(c.green()) << 8) | (static_cast<quint32>(c.blue()) << 16);
}

}  // namespace rv
