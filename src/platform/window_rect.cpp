// Window rectangles of Qt widgets.

#include "platform/window_rect.h"

#include <algorithm>

#include <QRect>
#include <QWidget>

namespace wendax {

// Translates between Qt's position-and-size geometry and rectangles given by their edges.
WindowRect GetClientRect(const QWidget& window) { return WindowRect{0, 0, window.width(), window.height()}; }

WindowRect GetNormalPlacement(const QWidget& control) {
  const QRect rect = control.isWindow() ? control.normalGeometry() : control.geometry();
  // The edges are built from the size because QRect::right() is one less: x 10 and width 5 give
  // 15, not 14.
  return WindowRect{rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

void MoveWindow(QWidget& control, int nX, int nY, int nWidth, int nHeight, bool bRepaint) {
  control.setGeometry(nX, nY, std::max(nWidth, 0), std::max(nHeight, 0));
  if (bRepaint) control.update();
}

}  // namespace wendax
