// Searching one file: reading, preparing and scoring its lines.

#include "match/file_search.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "match/file_type.h"
#include "match/html_strip.h"
#include "match/oem_convert.h"
#include "match/text_reader.h"

namespace wendax {

std::string FormatScoreText(float fScore) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(fScore));
  return text;
}

void CFileSearcher::PrepareLine(std::string& strLine, int nType) {
  if (nType == FILETYPE_TEXT && m_options.bOemConvert) OemToAnsi(strLine);
  if (nType == FILETYPE_HTML) StripHtmlTags(strLine, m_bInTag);
}

int CFileSearcher::SearchFile(const std::string& strFile, int nFilesHandedOver) {
  const bool bStandardInput = m_options.bDashIsStandardInput && strFile == "-";
  int nType = FILETYPE_TEXT;
  if (m_options.bCheckType && !bStandardInput) {
    nType = ClassifyFile(strFile);
    if (nType == FILETYPE_NONE) return 0;
  }
  if (bStandardInput) return SearchOpenFile(STDIN_FILENO, strFile, nType, nFilesHandedOver);

  const int nFd = ::open(strFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (nFd < 0) {
    m_sink.OnUnreadable(strFile, errno);
    return 0;
  }
  const int nResult = SearchOpenFile(nFd, strFile, nType, nFilesHandedOver);
  ::close(nFd);
  return nResult;
}

int CFileSearcher::SearchOpenFile(int nFd, const std::string& strFile, int nType,
                                  int nFilesHandedOver) {
  int nResult = 0;
  if (nType == FILETYPE_HTML) m_bInTag = false;

  CTextReader& reader = m_reader;
  reader.Restart(nFd);
  // Text read without conversion is scored where it stands in the reader's
  // buffer; other lines are prepared in a copy.
  const bool bPrepared = nType == FILETYPE_HTML || (nType == FILETYPE_TEXT && m_options.bOemConvert);
  int nLine = 0;
  std::string_view read;
  while (reader.NextRead(read)) {
    ++nLine;
    std::string_view line = read;
    if (bPrepared) {
      m_strLine.assign(read);
      PrepareLine(m_strLine, nType);
      line = m_strLine;
    }
    // A score strictly above the threshold; not-a-number never is. Reads
    // end before any NUL, and preparing a line adds none.
    double dScore = 0.0;
    if (!m_matcher.IsHitWithoutNul(line, m_hitRule, dScore)) continue;

    const float fScore = static_cast<float>(dScore);
    SearchHit hit;
    hit.record.nLine = nLine;
    hit.record.nScore = static_cast<int>(static_cast<double>(fScore) * 100.0);
    hit.record.strFile = strFile;
    hit.dScore = dScore;
    hit.strScoreText = FormatScoreText(fScore);
    hit.strText = line;
    ++m_nRows;
    m_sink.OnHit(hit);
    nResult = 1;
    m_sink.OnProgress(m_nRows, nFilesHandedOver);
  }
  if (reader.Errno() != 0) m_sink.OnUnreadable(strFile, reader.Errno());
  return nResult;
}

}  // namespace wendax
