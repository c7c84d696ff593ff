/*
 * Converts the window layouts' units to Qt's: twips to pixels, scaled by the primary screen's
 * logical dots per inch against 96, and BGR colour numbers to QColor and back. keepOnScreen first
 * shrinks a window to its screen's free area, less its frame, and then moves the frame back inside
 * that area.
 */
#include "platform/Geometry.h"
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace rv {

namespace {
// The scale is the logical DPI over 96; it is 1.0 with no screen or a non-positive DPI. For
// example, 144 dpi gives 1.5.
double ratio() {
    const QScreen* s = QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInch() : 96.0;
    return dpi > 0 ? dpi / 96.0 : 1.0;
}
}  // namespace

// At 144 dpi, 1440 twips is 1440 / 15 = 96, and 96 × 1.5 = 144 pixels, rounded to the nearest
// pixel.
int twipsToPixels(int twips) { return static_cast<int>(std::lround(twips / 15.0 * ratio())); }
int pixelsToTwips(int pixels) { return static_cast<int>(std::lround(pixels * 15.0 / ratio())); }

QColor fromWinColor(quint32 bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
quint32 toWinColor(const QColor& c) {
    return static_cast<quint32>(c.red()) | (static_cast<quint32>(c.green()) << 8) | (static_cast<quint32>(c.blue()) << 16);
}

void keepOnScreen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The frame's borders and title bar, once the window system gave it one.
    const QRect frame = window.frameGeometry();
    const int borders = frame.width() - window.width(), titleAndBorder = frame.height() - window.height();
    const QSize most(std::max(1, area.width() - borders), std::max(1, area.height() - titleAndBorder));
    if (window.width() > most.width() || window.height() > most.height()) window.resize(window.size().boundedTo(most));
    const QRect now = window.frameGeometry();
    // When the frame is wider than the area, the upper bound falls below area.left; max lifts it
    // back, so the window's left edge stays visible.
    const int x = std::clamp(now.x(), area.left(), std::max(area.left(), area.right() + 1 - now.width()));
    const int y = std::clamp(now.y(), area.top(), std::max(area.top(), area.bottom() + 1 - now.height()));
    if (x != now.x() || y != now.y()) window.move(x, y);
}

}  // namespace rv
