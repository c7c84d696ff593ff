#pragma once
#include <QColor>

namespace rv {

// Widths and positions of the window layouts are twips: 15 to a pixel at 96 dots per inch.
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);
// Colours of the window layouts are Windows colour numbers 0x00BBGGRR.
QColor fromWinColor(quint32 bgr);
quint32 toWinColor(const QColor& c);

}  // namespace rv
