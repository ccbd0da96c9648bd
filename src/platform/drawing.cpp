// System colours from the Qt palette and the focus rectangle.

#include "platform/drawing.h"

#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QRect>
#include <QWidget>

namespace wendax {

// Translates classic colour numbers into roles of a widget's Qt palette, and paints a focus
// rectangle by inverting pixels, leaving the painter's state as it was.
QColor GetSysColor(const QWidget& window, int nIndex) {
  const QPalette& palette = window.palette();
  switch (nIndex) {
    case COLOR_WINDOW: return palette.color(QPalette::Active, QPalette::Base);
    case COLOR_WINDOWTEXT: return palette.color(QPalette::Active, QPalette::Text);
    case COLOR_HIGHLIGHT: return palette.color(QPalette::Active, QPalette::Highlight);
    case COLOR_HIGHLIGHTTEXT: return palette.color(QPalette::Active, QPalette::HighlightedText);
    // Numbers without a case get the window background.
    default: return palette.color(QPalette::Active, QPalette::Window);
  }
}

void DrawFocusRect(QPainter& painter, const QRect& rect) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  painter.save();
  // XOR with white flips every colour bit, so 0x30 becomes 0xCF and the next drawing restores it.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setRenderHint(QPainter::Antialiasing, false);
  QPen pen(Qt::white);
  pen.setWidth(1);
  pen.setStyle(Qt::CustomDashLine);
  pen.setDashPattern({1.0, 1.0});
  // Square caps would lengthen each dash and fill the one-pixel gaps.
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // A one-pixel outline covers one pixel more than its width and height.
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
  painter.restore();
}

}  // namespace wendax
