#pragma once
// Widths of cell texts as a classic list view measures and draws them: the
// advances of the characters added up, with no kerning between them and
// control characters shown as blanks. Measuring this way needs no shaping
// of whole texts, so that a list of 100,000 rows can be sized by its widest
// cell on every header click. A text of ASCII bytes alone, the common case,
// is measured from a table of their advances without being decoded, and can
// be known not to be wider than a width from its length alone.

#include <array>
#include <string_view>
#include <unordered_map>

#include <QFontMetricsF>
#include <QString>

class QFont;

namespace wendax {

// The text a list shows for the cell bytes `text`: as BytesToDisplay shows
// them, with control characters (a tab, a carriage return) as blanks.
QString CellDisplayText(std::string_view text);

// The font a list draws its cells in: `font` without kerning, so that a
// text is as wide as its characters' advances.
QFont CellFont(const QFont& font);

class CTextWidths {
 public:
  // Measures in CellFont(font).
  explicit CTextWidths(const QFont& font);

  // The width in pixels of the cell text `text` (bytes), rounded up.
  int Width(std::string_view text);

  // The widest advance of a character that an ASCII byte shows as: an
  // ASCII text of n bytes is at most n times this wide.
  qreal MaxAsciiAdvance();

 private:
  qreal Advance(char32_t nCodePoint);
  qreal AsciiAdvance(unsigned char nByte);  // as the byte shows in a cell

  QFontMetricsF m_metrics;
  std::unordered_map<char32_t, qreal> m_advances;
  std::array<qreal, 128> m_asciiAdvances{};  // negative until looked up
};

// Whether every byte of `text` is below 0x80.
bool IsAsciiText(std::string_view text);

}  // namespace wendax
