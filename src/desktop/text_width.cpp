// Measuring cell texts by the advances of their characters, each looked up
// once per measurement run.

#include "desktop/text_width.h"

#include <algorithm>
#include <cmath>

#include <QFont>

#include "desktop/text_codec.h"

namespace wendax {

namespace {

bool IsControl(char16_t nCode) { return nCode < 0x20 || (nCode >= 0x7F && nCode < 0xA0); }

}  // namespace

QString CellDisplayText(std::string_view text) {
  QString shown = BytesToDisplay(text);
  for (QChar& ch : shown) {
    if (IsControl(ch.unicode())) ch = QLatin1Char(' ');
  }
  return shown;
}

QFont CellFont(const QFont& font) {
  QFont cellFont = font;
  cellFont.setKerning(false);
  return cellFont;
}

bool IsAsciiText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0x80) == 0; });
}

CTextWidths::CTextWidths(const QFont& font) : m_metrics(CellFont(font)) { m_asciiAdvances.fill(-1.0); }

qreal CTextWidths::AsciiAdvance(unsigned char nByte) {
  qreal& fAdvance = m_asciiAdvances[nByte];
  if (fAdvance < 0) fAdvance = Advance(IsControl(nByte) ? char32_t{' '} : char32_t{nByte});
  return fAdvance;
}

qreal CTextWidths::MaxAsciiAdvance() {
  qreal fMax = 0;
  for (unsigned nByte = 0; nByte < 128; ++nByte) fMax = std::max(fMax, AsciiAdvance(static_cast<unsigned char>(nByte)));
  return fMax;
}

int CTextWidths::Width(std::string_view text) {
  qreal fWidth = 0;
  if (IsAsciiText(text)) {
    // The same advances, added in the same order, as for the decoded text.
    for (const char ch : text) fWidth += AsciiAdvance(static_cast<unsigned char>(ch));
  } else {
    const QString shown = CellDisplayText(text);
    for (qsizetype n = 0; n < shown.size(); ++n) {
      char32_t nCodePoint = shown.at(n).unicode();
      if (shown.at(n).isHighSurrogate() && n + 1 < shown.size() && shown.at(n + 1).isLowSurrogate()) {
        nCodePoint = QChar::surrogateToUcs4(shown.at(n), shown.at(n + 1));
        ++n;
      }
      fWidth += Advance(nCodePoint);
    }
  }
  // Sums of fractions carry a little noise; a hair above a whole pixel
  // still counts as that pixel.
  return static_cast<int>(std::ceil(fWidth - 1.0 / 64));
}

qreal CTextWidths::Advance(char32_t nCodePoint) {
  const auto found = m_advances.find(nCodePoint);
  if (found != m_advances.end()) return found->second;
  const qreal fAdvance = m_metrics.horizontalAdvance(QString::fromUcs4(&nCodePoint, 1));
  m_advances.emplace(nCodePoint, fAdvance);
  return fAdvance;
}

}  // namespace wendax
