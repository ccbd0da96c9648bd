// Converting dialog units to pixels from the dialog font's metrics.

#include "platform/dialog_units.h"

#include <cstdint>
#include <cstdlib>

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>

namespace wendax {

// Measures a font once into base units, then scales template coordinates by them: MapDialogRect
// sends each value through the horizontal or vertical conversion, and both leave the rounding to
// MulDiv.
DialogBaseUnits GetDialogBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int nLettersWidth =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Adding 1 before halving rounds up: 390 pixels give 15, then 8; 370 give 14, then 7.
  return DialogBaseUnits{(nLettersWidth / 26 + 1) / 2, metrics.height()};
}

int MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  const std::int64_t nProduct = static_cast<std::int64_t>(nNumber) * nNumerator;
  // Rounding works on magnitudes and the sign returns last: -2 × 7 / 4 becomes (14 + 2) / 4 = 4,
  // hence -4.
  const std::int64_t nHalf = std::llabs(nDenominator) / 2;
  const bool bNegative = (nProduct < 0) != (nDenominator < 0);
  const std::int64_t nQuotient = (std::llabs(nProduct) + nHalf) / std::llabs(nDenominator);
  return static_cast<int>(bNegative ? -nQuotient : nQuotient);
}

int DialogUnitsToPixelsX(const DialogBaseUnits& units, int nX) { return MulDiv(nX, units.nCx, 4); }

int DialogUnitsToPixelsY(const DialogBaseUnits& units, int nY) { return MulDiv(nY, units.nCy, 8); }

// With nCx 6, position 1 and width 1 each become 2.
QRect MapDialogRect(const DialogBaseUnits& units, int nX, int nY, int nWidth, int nHeight) {
  return QRect(DialogUnitsToPixelsX(units, nX), DialogUnitsToPixelsY(units, nY), DialogUnitsToPixelsX(units, nWidth),
               DialogUnitsToPixelsY(units, nHeight));
}

}  // namespace wendax
