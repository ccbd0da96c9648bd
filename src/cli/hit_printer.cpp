// Formatting hits for wendax-cli's standard output.

#include "cli/hit_printer.h"

#include <charconv>
#include <cstdio>

namespace wendax {

namespace {

// Length of the valid UTF-8 sequence at the start of `bytes`, or 0.
// Overlong forms, surrogates and values above U+10FFFF are not valid.
std::size_t ValidUtf8Length(std::string_view bytes) {
  // Expects at least one byte, because the lead byte is read before any size check.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t nLength = 0;
  // Only the second byte has a range that depends on the lead; later ones need just 0x80 to 0xBF.
  // After 0xE0 it starts at 0xA0, so the smallest three-byte code is U+0800, and after 0xED it
  // stops at 0x9F, just below the surrogates.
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

// Writes exactly four hex digits, so nCode must fit in 16 bits.
void AppendUnicodeEscape(std::string& out, unsigned int nCode) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char escape[6] = {'\\', 'u', kHex[(nCode >> 12) & 0xF], kHex[(nCode >> 8) & 0xF], kHex[(nCode >> 4) & 0xF],
                          kHex[nCode & 0xF]};
  out.append(escape, sizeof escape);
}

// Bytes that JSON and a terminal both take as they are.
bool IsPlainAscii(unsigned char byte) { return byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\'; }

// Copies runs of plain bytes in one go, then handles the single character that stopped the run;
// each pass consumes at least one byte, so the loop ends.
void AppendJsonEscaped(std::string& out, std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t nPlain = 0;
    while (nPlain < bytes.size() && IsPlainAscii(static_cast<unsigned char>(bytes[nPlain]))) ++nPlain;
    if (nPlain > 0) {
      out.append(bytes.data(), nPlain);
      bytes.remove_prefix(nPlain);
      if (bytes.empty()) break;
    }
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
    } else {
      AppendUnicodeEscape(out, lead);  // another control byte
    }
    bytes.remove_prefix(nValid);
  }
}

// Copies the stretch between two control bytes whole: nStart marks the first byte not yet written.
// For 'a', 0x1B, 'b' it appends "a", then \x1B, then "b" after the loop.
void AppendControlEscaped(std::string& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t nStart = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x20 && byte != 0x7F) continue;
    out.append(bytes.data() + nStart, i - nStart);
    const char escape[4] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    out.append(escape, sizeof escape);
    nStart = i + 1;
  }
  out.append(bytes.data() + nStart, bytes.size() - nStart);
}

void AppendScore(std::string& out, const HitFields& hit, bool bPrecise) {
  if (!bPrecise) {
    out.append(hit.strScoreText);
    return;
  }
  char text[40];
  // 17 significant digits let strtod get the same double back. The longest result, with sign,
  // point and exponent, is 24 characters, so the buffer cannot cut it short.
  const int nLength = std::snprintf(text, sizeof text, "%.17g", hit.dScore);
  out.append(text, static_cast<std::size_t>(nLength));
}

void AppendNumber(std::string& out, int nValue) {
  char text[16];
  // to_chars writes no terminating zero, hence the length from result.ptr. The longest int,
  // -2147483648, takes 11 characters, so 16 are enough.
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, nValue);
  out.append(text, static_cast<std::size_t>(result.ptr - text));
}

void AppendText(std::string& out, std::string_view bytes, bool bEscapeControls) {
  if (bEscapeControls) {
    AppendControlEscaped(out, bytes);
  } else {
    out.append(bytes);
  }
}

}  // namespace

std::string JsonEscape(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  AppendJsonEscaped(out, bytes);
  return out;
}

std::string EscapeControlBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  AppendControlEscaped(out, bytes);
  return out;
}

void AppendHit(std::string& out, const HitFields& hit, const PrintStyle& style) {
  // JSON escapes its strings whatever bEscapeControls says, and takes no colour.
  if (style.format == OutputFormat::kJson) {
    out.append("{\"score\":");
    AppendScore(out, hit, style.bPrecise);
    out.append(",\"file\":\"");
    AppendJsonEscaped(out, hit.strFile);
    out.append("\",\"line\":");
    AppendNumber(out, hit.nLine);
    out.append(",\"text\":\"");
    AppendJsonEscaped(out, hit.strText);
    out.append("\"}\n");
    return;
  }
  // The colour sequences go straight to `out`, outside AppendText, so escaping control bytes in
  // the name cannot spoil them. The tabs stay outside the coloured parts.
  if (style.bColor) out.append(kColorScore);
  AppendScore(out, hit, style.bPrecise);
  if (style.bColor) out.append(kColorEnd);
  out.push_back('\t');
  if (style.bColor) out.append(kColorFile);
  AppendText(out, hit.strFile, style.bEscapeControls);
  if (style.bColor) out.append(kColorEnd);
  out.push_back('\t');
  AppendNumber(out, hit.nLine);
  out.push_back('\t');
  AppendText(out, hit.strText, style.bEscapeControls);
  out.push_back('\n');
}

std::string FormatHit(const SearchHit& hit, const PrintStyle& style) {
  std::string out;
  // HitFields holds views into `hit`, which is enough because the temporary is used up within this
  // call.
  AppendHit(out, HitFields{hit.record.strFile, hit.record.nLine, hit.dScore, hit.strScoreText, hit.strText}, style);
  return out;
}

}  // namespace wendax
