// The lines of an INI file, and QSettings' forms of values.

#include "ui/ini_text.h"

#include <cstdint>
#include <functional>

namespace wendax {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kGeneral = "General";
constexpr std::uint32_t kItemEnd = 0xFFFFFFFF;  // an unquoted comma: the next item of a list

std::string_view Trimmed(std::string_view text) {
  const std::size_t nStart = text.find_first_not_of(kBlanks);
  if (nStart == std::string_view::npos) return {};
  return text.substr(nStart, text.find_last_not_of(kBlanks) - nStart + 1);
}

bool IsHexDigit(char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F'); }

int HexValue(char ch) { return ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10; }

// The code point of the UTF-8 sequence at `text[i]`, moving `i` past it;
// U+FFFD for a byte that begins no valid sequence.
std::uint32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  const int nMore = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
  if (nMore < 0 || i + static_cast<std::size_t>(nMore) > text.size()) return 0xFFFD;
  std::uint32_t nCode = lead & (0x3F >> nMore);
  for (int k = 0; k < nMore; ++k) {
    const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
    if ((next & 0xC0) != 0x80) return 0xFFFD;
    nCode = nCode << 6 | (next & 0x3F);
  }
  i += static_cast<std::size_t>(nMore);
  return nCode;
}

void AppendUtf8(std::string& out, std::uint32_t nCode) {
  if (nCode < 0x80) {
    out += static_cast<char>(nCode);
  } else if (nCode < 0x800) {
    out += static_cast<char>(0xC0 | nCode >> 6);
    out += static_cast<char>(0x80 | (nCode & 0x3F));
  } else if (nCode < 0x10000) {
    out += static_cast<char>(0xE0 | nCode >> 12);
    out += static_cast<char>(0x80 | (nCode >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (nCode & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | nCode >> 18);
    out += static_cast<char>(0x80 | (nCode >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (nCode >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (nCode & 0x3F));
  }
}

// The characters of `value` as QSettings reads them, one call of `emit`
// each, kItemEnd between the items of a list: blanks before an item and
// after a closing quote skipped, an unquoted item's trailing blanks dropped
// (`chop` is told how many characters of the item may go), escapes as C's
// (\a \b \f \n \r \t \v \" \? \' \\, \x hex and octal of any length; an
// unknown one is dropped), quotes removed.
// A character of an escape counts as written: it is never dropped as a
// trailing blank (`bEscaped`).
void Unescape(std::string_view value, const std::function<void(std::uint32_t, bool)>& emit,
              const std::function<void()>& chopTrailingBlanks) {
  std::size_t i = 0;
  bool bInQuotes = false;
  bool bItemQuoted = false;
  const auto skipBlanks = [&] {
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
  };
  skipBlanks();
  while (i < value.size()) {
    const char ch = value[i];
    if (ch == '\\') {
      if (++i >= value.size()) break;
      const char escaped = value[i++];
      static constexpr std::string_view kFrom = "abfnrtv\"?'\\";
      static constexpr std::string_view kTo = "\a\b\f\n\r\t\v\"?'\\";
      if (const std::size_t nAt = kFrom.find(escaped); nAt != std::string_view::npos) {
        emit(static_cast<unsigned char>(kTo[nAt]), true);
      } else if (escaped == 'x' && i < value.size() && IsHexDigit(value[i])) {
        std::uint32_t nCode = 0;
        while (i < value.size() && IsHexDigit(value[i]))
          nCode = (nCode << 4 | static_cast<std::uint32_t>(HexValue(value[i++]))) & 0xFFFF;
        emit(nCode, true);
      } else if (escaped >= '0' && escaped <= '7') {
        std::uint32_t nCode = static_cast<std::uint32_t>(escaped - '0');
        while (i < value.size() && value[i] >= '0' && value[i] <= '7')
          nCode = (nCode << 3 | static_cast<std::uint32_t>(value[i++] - '0')) & 0xFFFF;
        emit(nCode, true);
      }
    } else if (ch == '"') {
      ++i;
      bItemQuoted = true;
      bInQuotes = !bInQuotes;
      if (!bInQuotes) skipBlanks();
    } else if (ch == ',' && !bInQuotes) {
      if (!bItemQuoted) chopTrailingBlanks();
      emit(kItemEnd, false);
      bItemQuoted = false;
      ++i;
      skipBlanks();
    } else {
      emit(NextCodePoint(value, i), bInQuotes);
    }
  }
  if (!bItemQuoted) chopTrailingBlanks();
}

}  // namespace

CIniText::CIniText(std::string_view text) {
  std::string strSection(kGeneral);
  while (!text.empty()) {
    const std::size_t nEnd = text.find('\n');
    std::string_view line = text.substr(0, nEnd);
    text.remove_prefix(nEnd == std::string_view::npos ? text.size() : nEnd + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Line entry{std::string(line), strSection, std::string()};
    const std::string_view trimmed = Trimmed(line);
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
      strSection = std::string(Trimmed(trimmed.substr(1, trimmed.size() - 2)));
      entry.strSection = strSection;
      entry.bSectionHeader = true;
    } else if (!trimmed.empty() && trimmed.front() != ';' && trimmed.front() != '#') {
      const std::size_t nEquals = line.find('=');
      if (nEquals != std::string_view::npos) entry.strKey = std::string(Trimmed(line.substr(0, nEquals)));
    }
    m_lines.push_back(std::move(entry));
  }
}

std::optional<std::string> CIniText::Value(std::string_view section, std::string_view key) const {
  std::optional<std::string> value;
  for (const Line& line : m_lines) {
    if (line.bSectionHeader || line.strKey != key || line.strSection != section) continue;
    value = std::string(Trimmed(std::string_view(line.strText).substr(line.strText.find('=') + 1)));
  }
  return value;
}

void CIniText::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  const std::string strLine = std::string(key) + "=" + std::string(value);
  bool bSet = false;
  std::size_t nEndOfSection = std::string::npos;  // after the section's last line that is not blank
  for (std::size_t i = 0; i < m_lines.size();) {
    Line& line = m_lines[i];
    if (line.strSection == section && !Trimmed(line.strText).empty()) nEndOfSection = i + 1;
    if (!line.bSectionHeader && line.strSection == section && line.strKey == key) {
      if (bSet) {
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      line.strText = strLine;
      bSet = true;
    }
    ++i;
  }
  if (bSet) return;
  Line entry{strLine, std::string(section), std::string(key)};
  if (nEndOfSection != std::string::npos) {
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(nEndOfSection), std::move(entry));
    return;
  }
  // Appended, not "[" + ...: GCC 12 at -O3 warns falsely of overlapping
  // copies (-Wrestrict) in the operator's insert.
  std::string strHeader = "[";
  strHeader.append(section).append("]");
  Line header{std::move(strHeader), std::string(section), std::string(), true};
  if (section == kGeneral) {
    m_lines.insert(m_lines.begin(), {std::move(header), std::move(entry), Line{}});
  } else {
    if (!m_lines.empty() && !Trimmed(m_lines.back().strText).empty()) m_lines.push_back(Line{});
    m_lines.push_back(std::move(header));
    m_lines.push_back(std::move(entry));
  }
}

void CIniText::RemoveSection(std::string_view section) {
  std::erase_if(m_lines, [&](const Line& line) { return line.strSection == section; });
}

std::string CIniText::Text() const {
  std::string strText;
  for (const Line& line : m_lines) strText.append(line.strText).push_back('\n');
  return strText;
}

std::string IniUnquoted(std::string_view value, std::vector<std::string>* pItems) {
  std::string strItem;
  std::vector<std::string> items;
  std::size_t nChopLimit = 0;  // characters of the item before this point stay
  Unescape(
      value,
      [&](std::uint32_t nCode, bool bEscaped) {
        if (nCode == kItemEnd) {
          items.push_back(std::move(strItem));
          strItem.clear();
          nChopLimit = 0;
          return;
        }
        AppendUtf8(strItem, nCode);
        if (bEscaped || (nCode != ' ' && nCode != '\t')) nChopLimit = strItem.size();
      },
      [&] { strItem.resize(nChopLimit); });
  if (!items.empty()) {
    items.push_back(strItem);
    if (pItems != nullptr) *pItems = items;
  }
  return strItem;
}

std::string IniByteArray(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string strValue = "@ByteArray(";
  bool bAfterHexEscape = false;  // a hex digit here would extend that escape
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    // QSettings reads an unquoted ';' as the start of a comment.
    const bool bPlain = byte >= 0x20 && byte < 0x7F && ch != '\\' && ch != '"' && ch != ',' && ch != ';' &&
                        !(bAfterHexEscape && IsHexDigit(ch));
    if (bPlain) {
      strValue += ch;
    } else {
      strValue += "\\x";
      strValue += kHex[byte >> 4];
      strValue += kHex[byte & 0xF];
    }
    bAfterHexEscape = !bPlain;
  }
  return strValue + ")";
}

std::optional<std::string> ParseIniByteArray(std::string_view value) {
  // A quoted value holds its commas; an unquoted one with a comma is a list.
  std::string strBytes;
  bool bList = false;
  std::size_t nChopLimit = 0;
  Unescape(
      value,
      [&](std::uint32_t nCode, bool bEscaped) {
        if (nCode == kItemEnd) {
          bList = true;
          return;
        }
        strBytes += nCode <= 0xFF ? static_cast<char>(nCode) : '?';
        if (bEscaped || (nCode != ' ' && nCode != '\t')) nChopLimit = strBytes.size();
      },
      [&] { strBytes.resize(nChopLimit); });
  constexpr std::string_view kPrefix = "@ByteArray(";
  if (bList || strBytes.size() < kPrefix.size() + 1 ||
      std::string_view(strBytes).substr(0, kPrefix.size()) != kPrefix || strBytes.back() != ')') {
    return std::nullopt;
  }
  return strBytes.substr(kPrefix.size(), strBytes.size() - kPrefix.size() - 1);
}

bool IniBool(std::string_view value) {
  const std::string strText = IniUnquoted(value);
  if (strText.empty() || strText == "0") return false;
  if (strText.size() != 5) return true;
  std::string strLower;
  for (const char ch : strText) strLower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch | 0x20 : ch);
  return strLower != "false";
}

}  // namespace wendax
