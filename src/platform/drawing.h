#pragma once
// Drawing helpers in the manner of the classic GDI calls that owner-drawn
// controls use: the system colours and the dotted focus rectangle.

#include <QColor>

class QPainter;
class QRect;
class QWidget;

namespace wendax {

// System colour numbers.
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;

// The colour `nIndex` from the palette of `window` (its active group, so
// that a selection looks the same whether or not the window is active).
QColor GetSysColor(const QWidget& window, int nIndex);

// A dotted rectangle along the inner edge of `rect`, each dot the inverse of
// the pixel below it, so that drawing it twice leaves nothing.
void DrawFocusRect(QPainter& painter, const QRect& rect);

}  // namespace wendax
