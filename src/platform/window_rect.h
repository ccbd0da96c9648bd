#pragma once
// Window rectangles in the manner of the Win32 RECT: left, top, right and
// bottom edges in pixels, where right and bottom lie just past the last pixel,
// so that right minus left is the width. With the window operations that a
// layout of child controls needs.

class QWidget;

namespace wendax {

struct WindowRect {
  int nLeft = 0;
  int nTop = 0;
  int nRight = 0;
  int nBottom = 0;

  int Width() const { return nRight - nLeft; }
  int Height() const { return nBottom - nTop; }
  bool operator==(const WindowRect&) const = default;
};

// The client rectangle of `window`: left and top 0, right and bottom its
// client width and height.
WindowRect GetClientRect(const QWidget& window);

// Where the child control `control` stands in its normal placement, in its
// parent's client coordinates.
WindowRect GetNormalPlacement(const QWidget& control);

// Moves `control` to `nX`, `nY` with `nWidth` by `nHeight` pixels in its
// parent's client coordinates; `bRepaint` repaints it there.
void MoveWindow(QWidget& control, int nX, int nY, int nWidth, int nHeight, bool bRepaint);

}  // namespace wendax
