// Searching one file: reading, preparing and scoring its lines.

#include "run/file_search.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "read/binary_probe.h"
#include "read/text_reader.h"
#include "text/file_type.h"
#include "text/html_strip.h"
#include "text/oem_convert.h"

namespace wendax {

OpenedFile OpenListedFile(const ListedFile& file) {
  if (file.walked.dir) return OpenRegularFile(file.walked.dir->Fd(), file.walked.strName);
  return OpenRegularFile(AT_FDCWD, file.strPath);
}

void CFileSearcher::PrepareLine(std::string& strLine, int nType) {
  // Text converted from UTF-16 is no DOS text.
  if (nType == FILETYPE_TEXT && m_options.bOemConvert && !IsTranscoded()) OemToAnsi(strLine);
  if (nType == FILETYPE_HTML) StripHtmlTags(strLine, m_bInTag);
}

int CFileSearcher::SearchFile(const ListedFile& file, int nFilesHandedOver) {
  const std::string& strFile = file.strPath;
  const bool bStandardInput = m_options.bDashIsStandardInput && !file.walked.dir && strFile == "-";
  // Standard input has no name to tell its type: it is read as text.
  const int nType = SearchedFileType(strFile, m_options.bCheckType && !bStandardInput);
  if (nType == FILETYPE_NONE) return 0;
  if (bStandardInput) return SearchOpenFile(STDIN_FILENO, strFile, nType, nFilesHandedOver);

  const OpenedFile opened = OpenListedFile(file);
  if (opened.bNotRegular) {
    m_sink.OnNotRegularFile(strFile);
    return 0;
  }
  if (opened.nFd < 0) {
    m_sink.OnUnreadable(strFile, opened.nErrno);
    return 0;
  }
  int nResult = 0;
  if (!PassesOverAsBinary(opened, strFile)) nResult = SearchOpenFile(opened.nFd, strFile, nType, nFilesHandedOver);
  ::close(opened.nFd);
  return nResult;
}

bool CFileSearcher::PassesOverAsBinary(const OpenedFile& opened, const std::string& strFile) {
  if (!m_options.bSkipBinaryFiles || !IsBinaryFile(opened.nFd, opened.nSize)) return false;
  m_sink.OnBinaryFileSkipped(strFile);
  return true;
}

int CFileSearcher::SearchOpenFile(int nFd, const std::string& strFile, int nType, int nFilesHandedOver) {
  if (nType == FILETYPE_HTML) m_bInTag = false;
  const int nRowsBefore = m_nRows;
  FileReadCounts counts;
  int nErrno = 0;
  if (m_options.bWholeLines) {
    if (!m_pWholeLineReader) m_pWholeLineReader = std::make_unique<CWholeLineReader>();
    m_pWholeLineReader->Restart(nFd);
    counts.nLines = static_cast<std::uint64_t>(SearchWholeLines(strFile, nType, nFilesHandedOver));
    counts.nBytes = m_pWholeLineReader->BytesTaken();
    nErrno = m_pWholeLineReader->Errno();
  } else {
    m_reader.Restart(nFd);
    // Holes of sparse files are empty reads; pass over them unless an empty
    // line, which scores 0.0 and prepares to itself, could be a hit.
    m_reader.SetSkipHoles(!(0.0 > static_cast<double>(m_options.fThreshold)));
    counts.nLines = static_cast<std::uint64_t>(SearchReads(strFile, nType, nFilesHandedOver));
    counts.nBytes = m_reader.BytesTaken();
    nErrno = m_reader.Errno();
  }
  if (nErrno != 0) {
    m_sink.OnUnreadable(strFile, nErrno);
  } else {
    m_sink.OnFileSearched(strFile, counts);
  }
  return m_nRows > nRowsBefore ? 1 : 0;
}

RangeSearch CFileSearcher::SearchRange(int nFd, const std::string& strFile, std::uint64_t nBegin, std::uint64_t nEnd,
                                       bool bEndsFile) {
  m_reader.RestartRange(nFd, nBegin, nEnd, bEndsFile);
  m_reader.SetSkipHoles(false);
  RangeSearch range;
  range.nReads = SearchReads(strFile, FILETYPE_TEXT, 0);
  // The range ends just after a line feed, or with the file: every read in
  // it but the cut ones ended at a line feed, its last one included.
  range.nLineFeeds = range.nReads - static_cast<std::int64_t>(m_reader.CutReads());
  range.bEndedAtCtrlZ = m_reader.EndedAtCtrlZ();
  range.nErrno = m_reader.Errno();
  range.nBytes = m_reader.BytesTaken();
  return range;
}

std::int64_t CFileSearcher::SearchReads(const std::string& strFile, int nType, int nFilesHandedOver) {
  // Counted in 64 bits: a sparse file can hold more reads than an int.
  std::int64_t nLine = 0;
  // The reads before the current one that were cut at the length limit:
  // a read's line in the file is its number less these. The reader counts
  // them, skipped reads of holes included (all of them cut), which come
  // before the read that TakeSkippedReads follows.
  std::int64_t nCutBefore = 0;
  const auto takeSkipped = [&] {
    const auto nSkipped = static_cast<std::int64_t>(m_reader.TakeSkippedReads());
    nLine += nSkipped;
    nCutBefore += nSkipped;
  };
  // Text read without conversion is scored where it stands in the reader's
  // buffer, a batch of reads at a time; other lines are prepared in a copy.
  if (nType != FILETYPE_HTML && !(nType == FILETYPE_TEXT && m_options.bOemConvert)) {
    while (m_reader.NextReads(m_batch)) {
      takeSkipped();
      // A score strictly above the threshold; not-a-number never is. Reads
      // end before any NUL.
      m_matcher.FindHits(m_batch, m_hitRule, m_batchHits);
      // The hits come in reading order: the cut reads before each are
      // counted on from one to the next.
      std::size_t nCounted = 0;
      std::int64_t nFileLine = nLine + 1 - nCutBefore;  // of read nCounted
      for (const CFuzzyMatcher::BatchHit& hit : m_batchHits) {
        for (; nCounted < hit.nRead; ++nCounted) nFileLine += m_batch.EndsAtLineFeed(nCounted) ? 1 : 0;
        ReportHit(m_batch.Text(hit.nRead), nLine + 1 + static_cast<std::int64_t>(hit.nRead), nFileLine, hit.dScore,
                  strFile, nFilesHandedOver);
      }
      nLine += static_cast<std::int64_t>(m_batch.Size());
      nCutBefore = static_cast<std::int64_t>(m_reader.CutReads());
    }
    return nLine;
  }
  std::string_view read;
  while (m_reader.NextRead(read)) {
    takeSkipped();
    ++nLine;
    const std::int64_t nFileLine = nLine - nCutBefore;
    nCutBefore = static_cast<std::int64_t>(m_reader.CutReads());
    // (Whether a file is UTF-16, and so not converted from DOS, is known
    // once its first read is in.)
    const std::string_view line = IsPrepared(nType) ? Prepared(read, nType) : read;
    // A score strictly above the threshold; not-a-number never is. Reads
    // end before any NUL, and preparing a line adds none.
    double dScore = 0.0;
    if (m_matcher.IsHitWithoutNul(line, m_hitRule, dScore)) {
      ReportHit(line, nLine, nFileLine, dScore, strFile, nFilesHandedOver);
    }
  }
  return nLine;
}

std::int64_t CFileSearcher::SearchWholeLines(const std::string& strFile, int nType, int nFilesHandedOver) {
  std::int64_t nLine = 0;
  std::string_view read;
  // Lines may be long, so a stop is looked for at each one.
  while (!m_options.stopToken.stop_requested() && m_pWholeLineReader->NextLine(read)) {
    ++nLine;
    const std::string_view line = IsPrepared(nType) ? Prepared(read, nType) : read;
    double dScore = 0.0;
    // Whole lines are the file's lines: the read number is the file line.
    if (m_matcher.IsHitAnyLength(line, m_hitRule, dScore, m_strScored)) {
      ReportHit(line, nLine, nLine, dScore, strFile, nFilesHandedOver);
    }
  }
  return nLine;
}

bool CFileSearcher::IsTranscoded() const {
  if (m_options.bWholeLines) return m_pWholeLineReader && m_pWholeLineReader->IsTranscoded();
  return m_reader.IsTranscoded();
}

bool CFileSearcher::IsPrepared(int nType) const {
  return nType == FILETYPE_HTML || (nType == FILETYPE_TEXT && m_options.bOemConvert && !IsTranscoded());
}

std::string_view CFileSearcher::Prepared(std::string_view read, int nType) {
  m_strLine.assign(read);
  PrepareLine(m_strLine, nType);
  return m_strLine;
}

void CFileSearcher::ReportHit(std::string_view line, std::int64_t nLine, std::int64_t nFileLine, double dScore,
                              const std::string& strFile, int nFilesHandedOver) {
  // A stopped run reports nothing more, not even the rest of a chunk.
  if (m_options.stopToken.stop_requested()) return;
  // The hit names the file name and the line where they are: nothing is
  // copied unless the sink keeps it.
  ++m_nRows;
  m_sink.OnHit(Hit{strFile, nLine, nFileLine, ScoreInHundredths(static_cast<float>(dScore)), dScore, line});
  m_sink.OnProgress(m_nRows, nFilesHandedOver);
}

}  // namespace wendax
