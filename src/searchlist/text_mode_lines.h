#pragma once
// Splits the bytes of a file into lines the way a C stream opened in text
// mode delivers them: LF ends a line, a CR directly before the LF is dropped,
// a lone CR stays in the line, and a byte 0x1A ends the text.

#include <cstddef>
#include <string>
#include <string_view>

namespace wendax {

class CTextModeLineReader {
 public:
  // `bytes` must outlive the reader.
  explicit CTextModeLineReader(std::string_view bytes);

  // True once every line of the text has been taken.
  bool AtEnd() const { return m_nPos >= m_strText.size(); }

  // The next line without its line end, cut at its first NUL byte (the rest
  // of the line up to its line end is consumed all the same). Lines are
  // returned whole whatever their length. Past the end every line is empty.
  std::string ReadLine();

 private:
  std::string_view m_strText;  // the bytes before the first 0x1A
  std::size_t m_nPos = 0;      // start of the next line in m_strText
};

}  // namespace wendax
