// Formatting hits for wendax-cli's standard output.

#include "cli/hit_printer.h"

#include <cstdio>

namespace wendax {

namespace {

// Length of the valid UTF-8 sequence at the start of `bytes`, or 0.
// Overlong forms, surrogates and values above U+10FFFF are not valid.
std::size_t ValidUtf8Length(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t nLength = 0;
  unsigned char lowest = 0x80;
  unsigned char highest = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    nLength = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    nLength = 3;
    if (lead == 0xE0) lowest = 0xA0;
    if (lead == 0xED) highest = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    nLength = 4;
    if (lead == 0xF0) lowest = 0x90;
    if (lead == 0xF4) highest = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < nLength) return 0;
  if (byte(1) < lowest || byte(1) > highest) return 0;
  for (std::size_t i = 2; i < nLength; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return nLength;
}

void AppendUnicodeEscape(std::string& out, unsigned int nCode) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04x", nCode);
  out += escape;
}

std::string FormatScore(const SearchHit& hit, bool bPrecise) {
  if (!bPrecise) return hit.strScoreText;
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", hit.dScore);
  return text;
}

}  // namespace

std::string JsonEscape(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  while (!bytes.empty()) {
    const unsigned char lead = static_cast<unsigned char>(bytes[0]);
    const std::size_t nValid = ValidUtf8Length(bytes);
    if (nValid == 0) {
      AppendUnicodeEscape(out, 0xDC00u + lead);
      bytes.remove_prefix(1);
      continue;
    }
    if (nValid > 1) {
      out.append(bytes.substr(0, nValid));
    } else if (lead == '"' || lead == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(lead));
    } else if (lead == '\t') {
      out += "\\t";
    } else if (lead == '\n') {
      out += "\\n";
    } else if (lead == '\r') {
      out += "\\r";
    } else if (lead < 0x20 || lead == 0x7F) {
      AppendUnicodeEscape(out, lead);
    } else {
      out.push_back(static_cast<char>(lead));
    }
    bytes.remove_prefix(nValid);
  }
  return out;
}

std::string EscapeControlBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const unsigned char byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

std::string FormatHit(const SearchHit& hit, const PrintStyle& style) {
  const std::string strScore = FormatScore(hit, style.bPrecise);
  const std::string strLine = std::to_string(hit.record.nLine);
  if (style.format == OutputFormat::kJson) {
    return "{\"score\":" + strScore + ",\"file\":\"" + JsonEscape(hit.record.strFile) +
           "\",\"line\":" + strLine + ",\"text\":\"" + JsonEscape(hit.strText) + "\"}\n";
  }
  const std::string strFile = style.bEscapeControls ? EscapeControlBytes(hit.record.strFile) : hit.record.strFile;
  const std::string strText = style.bEscapeControls ? EscapeControlBytes(hit.strText) : hit.strText;
  if (style.bColor) {
    return kColorScore + strScore + kColorEnd + '\t' + kColorFile + strFile + kColorEnd + '\t' + strLine +
           '\t' + strText + '\n';
  }
  return strScore + '\t' + strFile + '\t' + strLine + '\t' + strText + '\n';
}

}  // namespace wendax
