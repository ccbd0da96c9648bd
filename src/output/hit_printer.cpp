// Formatting hits for wendax-cli's standard output.

#include "output/hit_printer.h"

#include <langinfo.h>
#include <locale.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "match/score_explanation.h"
#include "output/base64.h"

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

// U+FFFD in UTF-8, for each byte that is not part of valid UTF-8.
constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";

void AppendUnicodeEscape(std::string& out, unsigned int nCode) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char escape[6] = {
      '\\', 'u', kHex[(nCode >> 12) & 0xF], kHex[(nCode >> 8) & 0xF], kHex[(nCode >> 4) & 0xF], kHex[nCode & 0xF]};
  out.append(escape, sizeof escape);
}

// Bytes that JSON and a terminal both take as they are.
bool IsPlainAscii(unsigned char byte) { return byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\'; }

// Returns whether `bytes` were valid UTF-8 throughout.
bool AppendJsonEscaped(std::string& out, std::string_view bytes) {
  bool bValid = true;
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
      out.append(kReplacementCharacter);
      bValid = false;
      bytes.remove_prefix(1);
      continue;
    }
    if (nValid == 2 && lead == 0xC2 && static_cast<unsigned char>(bytes[1]) < 0xA0) {
      // U+0080 to U+009F, the C1 controls: escaped, so that no terminal
      // the JSON is shown on takes them as commands.
      AppendUnicodeEscape(out, static_cast<unsigned char>(bytes[1]));
    } else if (nValid > 1) {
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
  return bValid;
}

// "name":"text" of `bytes`, and ,"name_bytes":"base64" when they are not
// valid UTF-8, so that the exact bytes are there for every reader.
void AppendJsonBytesField(std::string& out, std::string_view name, std::string_view bytes) {
  out.push_back('"');
  out.append(name);
  out.append("\":\"");
  const bool bValid = AppendJsonEscaped(out, bytes);
  out.push_back('"');
  if (bValid) return;
  out.append(",\"");
  out.append(name);
  out.append("_bytes\":\"");
  AppendBase64(out, bytes);
  out.push_back('"');
}

void AppendByteEscape(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const char escape[4] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
  out.append(escape, sizeof escape);
}

// The length of the character at the start of `bytes` for a terminal of
// `charset`, and in `bShown` whether the terminal may be given it as it is.
std::size_t CharacterLength(std::string_view bytes, TerminalCharset charset, bool& bShown) {
  const unsigned char lead = static_cast<unsigned char>(bytes[0]);
  // A tab only moves the cursor on to the next tab stop, as text does:
  // indented lines keep their indent, as grep and other tools show them.
  if ((lead < 0x20 && lead != '\t') || lead == 0x7F) {
    bShown = false;
    return 1;
  }
  if (lead < 0x80) {
    bShown = true;
    return 1;
  }
  if (charset == TerminalCharset::kEightBit) {
    bShown = lead >= 0xA0;  // 0x80 to 0x9F are the C1 controls
    return 1;
  }
  const std::size_t nValid = ValidUtf8Length(bytes);
  if (nValid == 0) {
    bShown = false;  // not UTF-8: the terminal would make of it what it likes
    return 1;
  }
  // U+0080 to U+009F, C2 80 to C2 9F: the C1 controls, which xterm obeys.
  const bool bC1 = nValid == 2 && lead == 0xC2 && static_cast<unsigned char>(bytes[1]) < 0xA0;
  bShown = !bC1;
  return nValid;
}

void AppendControlEscaped(std::string& out, std::string_view bytes, TerminalCharset charset) {
  std::size_t nStart = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    bool bShown = true;
    const std::size_t nLength = CharacterLength(bytes.substr(i), charset, bShown);
    if (!bShown) {
      out.append(bytes.data() + nStart, i - nStart);
      for (std::size_t k = 0; k < nLength; ++k) AppendByteEscape(out, static_cast<unsigned char>(bytes[i + k]));
      nStart = i + nLength;
    }
    i += nLength;
  }
  out.append(bytes.data() + nStart, bytes.size() - nStart);
}

void AppendScore(std::string& out, const Hit& hit, bool bPrecise) {
  if (!bPrecise) {
    AppendScoreText(out, static_cast<float>(hit.dScore));
    return;
  }
  char text[40];
  const int nLength = std::snprintf(text, sizeof text, "%.17g", hit.dScore);
  out.append(text, static_cast<std::size_t>(nLength));
}

template <typename Integer>
void AppendNumber(std::string& out, Integer nValue) {
  char text[24];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, nValue);
  out.append(text, static_cast<std::size_t>(result.ptr - text));
}

void AppendText(std::string& out, std::string_view bytes, const PrintStyle& style) {
  if (style.bEscapeControls) {
    AppendControlEscaped(out, bytes, style.charset);
  } else {
    out.append(bytes);
  }
}

// The parts of a hit's text that hold windows, when they are shown or
// looked for.
std::vector<LineSpan> SpansOf(const Hit& hit, const PrintStyle& style) {
  if (style.pMatcher == nullptr) return {};
  return WindowSpansInLine(*style.pMatcher, hit.strText, style.bScoresAnyLength);
}

// A hit's text, its window parts coloured. A character is coloured with
// the span its first byte lies in, so that no escape or colour cuts one.
void AppendHitText(std::string& out, const Hit& hit, const PrintStyle& style) {
  const std::string_view text = hit.strText;
  if (style.nMaxColumns != 0 && text.size() > style.nMaxColumns) {
    out.append("[Omitted long line of ");
    AppendNumber(out, text.size());
    out.append(" bytes]");
    return;
  }
  const std::vector<LineSpan> spans = style.bColor ? SpansOf(hit, style) : std::vector<LineSpan>();
  if (spans.empty()) {
    AppendText(out, text, style);
    return;
  }
  std::size_t nPart = 0;  // where the part not yet appended begins
  bool bInSpan = false;
  auto span = spans.begin();
  for (std::size_t i = 0; i < text.size();) {
    while (span != spans.end() && span->nEnd <= i) ++span;
    const bool bHere = span != spans.end() && span->nBegin <= i;
    if (bHere != bInSpan) {
      AppendText(out, text.substr(nPart, i - nPart), style);
      out.append(bHere ? kColorMatch : kColorEnd);
      nPart = i;
      bInSpan = bHere;
    }
    bool bShown = true;
    i += style.bEscapeControls ? CharacterLength(text.substr(i), style.charset, bShown) : 1;
  }
  AppendText(out, text.substr(nPart), style);
  if (bInSpan) out.append(kColorEnd);
}

void AppendFileName(std::string& out, std::string_view strFile, const PrintStyle& style) {
  if (style.bColor) out.append(kColorFile);
  AppendText(out, strFile, style);
  if (style.bColor) out.append(kColorEnd);
}

// A file name and what follows it in plain output: `chAfter`, or a NUL.
void AppendFileNameAnd(std::string& out, std::string_view strFile, char chAfter, const PrintStyle& style) {
  AppendFileName(out, strFile, style);
  out.push_back(style.bNullAfterName ? '\0' : chAfter);
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t nValid = ValidUtf8Length(bytes);
    if (nValid == 0) return false;
    bytes.remove_prefix(nValid);
  }
  return true;
}

std::string JsonEscape(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  AppendJsonEscaped(out, bytes);
  return out;
}

TerminalCharset CharsetOfEnvironmentLocale() {
  // A locale object of its own: the program's locale stays "C", so that
  // nothing else (number parsing, say) changes with the environment.
  const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return TerminalCharset::kEightBit;
  const char* pszCodeset = ::nl_langinfo_l(CODESET, locale);
  const bool bUtf8 = pszCodeset != nullptr && std::strcmp(pszCodeset, "UTF-8") == 0;
  ::freelocale(locale);
  return bUtf8 ? TerminalCharset::kUtf8 : TerminalCharset::kEightBit;
}

std::string EscapeControlBytes(std::string_view bytes, TerminalCharset charset) {
  std::string out;
  out.reserve(bytes.size());
  AppendControlEscaped(out, bytes, charset);
  return out;
}

std::uint64_t ColumnOfHit(const Hit& hit, const PrintStyle& style) {
  const std::vector<LineSpan> spans = SpansOf(hit, style);
  return 1 + hit.nLineOffset + (spans.empty() ? 0 : spans.front().nBegin);
}

std::string ForTerminal(std::string_view bytes, bool bTerminal, TerminalCharset charset) {
  return bTerminal ? EscapeControlBytes(bytes, charset) : std::string(bytes);
}

void AppendHit(std::string& out, const Hit& hit, const PrintStyle& style) {
  if (style.format == OutputFormat::kJson) {
    out.append("{\"score\":");
    AppendScore(out, hit, style.bPrecise);
    out.push_back(',');
    if (style.bWithFileName) {
      AppendJsonBytesField(out, "file", hit.strFile);
      out.push_back(',');
    }
    out.append("\"line\":");
    AppendNumber(out, hit.nLine);
    out.push_back(',');
    if (hit.nFileLine > 0) {
      out.append("\"file_line\":");
      AppendNumber(out, hit.nFileLine);
      out.push_back(',');
    }
    if (style.bColumns) {
      out.append("\"column\":");
      AppendNumber(out, ColumnOfHit(hit, style));
      out.push_back(',');
    }
    AppendJsonBytesField(out, "text", hit.strText);
    out.append("}\n");
    return;
  }
  if (style.bColumns) {
    if (style.bWithFileName) AppendFileNameAnd(out, hit.strFile, ':', style);
    AppendNumber(out, hit.nFileLine);
    out.push_back(':');
    AppendNumber(out, ColumnOfHit(hit, style));
    out.push_back(':');
    AppendHitText(out, hit, style);
    out.push_back('\n');
    return;
  }
  if (style.bColor) out.append(kColorScore);
  AppendScore(out, hit, style.bPrecise);
  if (style.bColor) out.append(kColorEnd);
  out.push_back('\t');
  if (style.bWithFileName) AppendFileNameAnd(out, hit.strFile, '\t', style);
  AppendNumber(out, hit.nLine);
  out.push_back('\t');
  AppendHitText(out, hit, style);
  out.push_back('\n');
}

void AppendFileWithHits(std::string& out, std::string_view strFile, const PrintStyle& style) {
  if (style.format == OutputFormat::kJson) {
    out.push_back('{');
    AppendJsonBytesField(out, "file", strFile);
    out.append("}\n");
    return;
  }
  AppendFileNameAnd(out, strFile, '\n', style);
}

void AppendFileCount(std::string& out, std::string_view strFile, std::uint64_t nCount, const PrintStyle& style) {
  if (style.format == OutputFormat::kJson) {
    out.push_back('{');
    if (style.bWithFileName) {
      AppendJsonBytesField(out, "file", strFile);
      out.push_back(',');
    }
    out.append("\"count\":");
    AppendNumber(out, nCount);
    out.append("}\n");
    return;
  }
  if (style.bWithFileName) AppendFileNameAnd(out, strFile, '\t', style);
  AppendNumber(out, nCount);
  out.push_back('\n');
}

std::string FormatHit(const Hit& hit, const PrintStyle& style) {
  std::string out;
  AppendHit(out, hit, style);
  return out;
}

}  // namespace wendax
