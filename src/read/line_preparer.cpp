// Preparing a read for scoring by its file's type.

#include "read/line_preparer.h"

#include "text/file_type.h"
#include "text/html_strip.h"
#include "text/oem_convert.h"

namespace wendax {

bool CLinePreparer::IsPrepared(bool bTranscoded) const {
  return m_nType == FILETYPE_HTML || (m_nType == FILETYPE_TEXT && m_bOemConvert && !bTranscoded);
}

std::string_view CLinePreparer::Prepare(std::string_view read, bool bTranscoded) {
  if (!IsPrepared(bTranscoded)) return read;
  m_strLine.assign(read);
  if (m_nType == FILETYPE_HTML) {
    // Reads must come in file order, each once, as a tag left open in one changes how the next is
    // stripped.
    StripHtmlTags(m_strLine, m_bInTag);
  } else {
    // Only FILETYPE_TEXT with m_bOemConvert on and not transcoded gets here, since IsPrepared
    // turned the rest away.
    OemToAnsi(m_strLine);
  }
  return m_strLine;
}

}  // namespace wendax
