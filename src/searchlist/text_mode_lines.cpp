// Text-mode line splitting for the default file.
#include "searchlist/text_mode_lines.h"

namespace wendax {

namespace {

constexpr char kEndOfText = '\x1A';

}  // namespace

CTextModeLineReader::CTextModeLineReader(std::string_view bytes)
    : m_strText(bytes.substr(0, bytes.find(kEndOfText))) {}

std::string CTextModeLineReader::ReadLine() {
  if (AtEnd()) return {};

  const std::size_t nLineFeed = m_strText.find('\n', m_nPos);
  std::string_view line;
  if (nLineFeed == std::string_view::npos) {
    line = m_strText.substr(m_nPos);
    m_nPos = m_strText.size();
  } else {
    line = m_strText.substr(m_nPos, nLineFeed - m_nPos);
    m_nPos = nLineFeed + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  }

  // Texts are C strings once read: a NUL byte ends them.
  const std::size_t nNul = line.find('\0');
  if (nNul != std::string_view::npos) line = line.substr(0, nNul);
  return std::string(line);
}

}  // namespace wendax
