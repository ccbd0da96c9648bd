#pragma once
// Dialog units and pixels. A dialog template gives positions and sizes in
// dialog units, which follow the dialog's font: a horizontal unit is a
// quarter of the font's average character width and a vertical unit an
// eighth of its character height.

class QFont;
class QRect;

namespace wendax {

// The average character width and the character height of a font in
// pixels, measured as Windows measures a dialog's font: the width of the 52
// letters A to Z and a to z divided by 26, halved and rounded; the height from
// the top of the highest to the bottom of the lowest glyph.
struct DialogBaseUnits {
  int nCx = 0;
  int nCy = 0;
};

DialogBaseUnits GetDialogBaseUnits(const QFont& font);

// nNumber × nNumerator / nDenominator, computed in 64 bits and rounded to
// the nearest integer, halves away from zero.
int MulDiv(int nNumber, int nNumerator, int nDenominator);

// Horizontal and vertical dialog units in pixels.
int DialogUnitsToPixelsX(const DialogBaseUnits& units, int nX);
int DialogUnitsToPixelsY(const DialogBaseUnits& units, int nY);

// A control's rectangle from its template position and size, each of the
// four converted on its own, as the dialog manager creates controls.
QRect MapDialogRect(const DialogBaseUnits& units, int nX, int nY, int nWidth, int nHeight);

}  // namespace wendax
