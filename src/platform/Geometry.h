#pragma once
#include <QColor>

class QWidget;

namespace rv {

// Widths and positions of the window layouts are twips: 15 to a pixel at 96 dots per inch.
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);
// Colours of the window layouts are Windows colour numbers 0x00BBGGRR.
QColor fromWinColor(quint32 bgr);
quint32 toWinColor(const QColor& c);

// A window that grew after it was placed stays whole on its screen: no wider than the screen's free area
// and moved back inside it, so that no edge or button is off the screen.
void keepOnScreen(QWidget& window);

}  // namespace rv
