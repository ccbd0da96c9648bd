// Decoding of byte strings for display: UTF-8 first, Windows-1252 for the
// rest, so that file names and lines from old DOS and Windows files still
// show their accented letters.

#include "desktop/text_codec.h"

#include <array>
#include <cstddef>

#include <QByteArrayView>
#include <QStringDecoder>

namespace wendax {

namespace {

// Code points of the bytes 0x80 to 0x9F in Windows-1252; the five bytes the
// code page leaves undefined map to the C1 control of the same value, as
// Windows itself converts them.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QByteArrayView ViewOf(std::string_view bytes) {
  return QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

QString Windows1252ToDisplay(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (const char ch : bytes) {
    const auto nByte = static_cast<unsigned char>(ch);
    if (nByte >= 0x80 && nByte <= 0x9F) {
      text.append(QChar(kWindows1252High[static_cast<std::size_t>(nByte - 0x80)]));
    } else {
      text.append(QChar(static_cast<char16_t>(nByte)));
    }
  }
  return text;
}

QString BytesToDisplay(std::string_view bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString decoded = decoder.decode(ViewOf(bytes));
  if (!decoder.hasError()) return decoded;
  return Windows1252ToDisplay(bytes);
}

std::string EscapeControls(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string strOut;
  strOut.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      strOut += c;
    } else {
      const char escape[4] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
      strOut.append(escape, sizeof escape);
    }
  }
  return strOut;
}

std::string DisplayToBytes(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

}  // namespace wendax
