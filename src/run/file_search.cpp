// Searching one file: reading, preparing and scoring its lines.

#include "run/file_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "index/indexed_search.h"
#include "read/binary_probe.h"
#include "read/text_reader.h"
#include "text/file_type.h"

namespace wendax {

OpenedFile OpenListedFile(const ListedFile& file) {
  if (file.walked.dir) return OpenRegularFile(file.walked.dir->Fd(), file.walked.strName);
  return OpenRegularFile(AT_FDCWD, file.strPath);
}

int CFileSearcher::SearchFile(const ListedFile& file, int nFilesHandedOver) {
  const std::string& strFile = file.strPath;
  const bool bStandardInput = m_options.bDashIsStandardInput && !file.walked.dir && strFile == "-";
  // Standard input has no name to tell its type: it is read as text.
  const int nType = SearchedFileType(strFile, m_options.bCheckType && !bStandardInput);
  if (nType == FILETYPE_NONE) return 0;
  if (bStandardInput) return SearchOpenFile(STDIN_FILENO, strFile, nType, nFilesHandedOver);

  if (SearchUnopenedIndexed(file.walked.dir ? file.walked.dir->Fd() : AT_FDCWD,
                            file.walked.dir ? file.walked.strName.c_str() : strFile.c_str(), strFile, nType,
                            nFilesHandedOver)) {
    return 0;
  }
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
  if (!SearchIndexed(opened, strFile, nType, nFilesHandedOver, nResult)) {
    nResult = SearchOpenedFile(opened, strFile, nType, nFilesHandedOver);
  }
  ::close(opened.nFd);
  return nResult;
}

bool CFileSearcher::PassesOverAsBinary(const OpenedFile& opened, const std::string& strFile) {
  if (!m_options.bSkipBinaryFiles || !IsBinaryFile(opened.nFd, opened.nSize)) return false;
  m_sink.OnBinaryFileSkipped(strFile);
  return true;
}

bool CFileSearcher::SearchUnopenedIndexed(int nDirFd, const char* pszName, const std::string& strFile, int nType,
                                          int nFilesHandedOver) {
  static_cast<void>(nFilesHandedOver);
  if (m_options.pIndex == nullptr) return false;
  struct stat status {};
  if (::fstatat(nDirFd, pszName, &status, 0) != 0 || !S_ISREG(status.st_mode)) return false;
  const FilePlan* pPlan = m_options.pIndex->PlanFor(IdentityOf(status), nType);
  if (pPlan == nullptr || (pPlan->bCandidate && pPlan->kind != FilePlan::Kind::kBinary)) return false;
  if (pPlan->kind == FilePlan::Kind::kBinary) {
    m_sink.OnBinaryFileSkipped(strFile);
    return true;
  }
  FileReadCounts counts;
  counts.nLines = pPlan->nReads;
  counts.nBytes = pPlan->nBytes;
  counts.bFromIndex = true;
  counts.nBytesSpared = pPlan->nBytes;
  m_sink.OnFileSearched(strFile, counts);
  return true;
}

bool CFileSearcher::SearchIndexed(const OpenedFile& opened, const std::string& strFile, int nType, int nFilesHandedOver,
                                  int& nResult) {
  nResult = 0;
  if (m_options.pIndex == nullptr) return false;
  const FilePlan* pPlan = m_options.pIndex->PlanFor(opened.identity, nType);
  if (pPlan == nullptr) return false;
  if (pPlan->kind == FilePlan::Kind::kBinary) {
    m_sink.OnBinaryFileSkipped(strFile);
    return true;
  }
  // A file read whole, or one most of whose bytes are to be read anyway,
  // is searched as the index did not know it (so that a large one is still
  // shared out among threads).
  if (pPlan->bCandidate &&
      (pPlan->kind == FilePlan::Kind::kReadWhole || pPlan->nBytesToRead * 2 > pPlan->nBytes || m_options.bWholeLines)) {
    return false;
  }
  const int nRowsBefore = m_nRows;
  FileReadCounts counts;
  counts.nLines = pPlan->nReads;
  counts.nBytes = pPlan->nBytes;
  counts.bFromIndex = true;
  counts.nBytesSpared = pPlan->nBytes - pPlan->nBytesToRead;
  for (const IndexedRange& range : pPlan->ranges) {
    m_reader.RestartRange(opened.nFd, range.nBegin, range.nEnd, range.bEndsFile);
    m_reader.SetSkipHoles(false);
    m_preparer.Start(nType, m_options.bOemConvert, range.bInTag);
    SearchReads(
        strFile, nType, nFilesHandedOver,
        ReadsStart{static_cast<std::int64_t>(range.nFirstRead), static_cast<std::int64_t>(range.nCutReadsBefore),
                   static_cast<std::int64_t>(range.nCutReadsAtLineStart)});
    if (m_reader.Errno() != 0) {
      m_sink.OnUnreadable(strFile, m_reader.Errno());
      nResult = m_nRows > nRowsBefore ? 1 : 0;
      return true;
    }
  }
  m_sink.OnFileSearched(strFile, counts);
  nResult = m_nRows > nRowsBefore ? 1 : 0;
  return true;
}

int CFileSearcher::SearchOpenedFile(const OpenedFile& opened, const std::string& strFile, int nType,
                                    int nFilesHandedOver) {
  if (m_options.bWholeLines) {
    if (PassesOverAsBinary(opened, strFile)) return 0;
    return SearchOpenFile(opened.nFd, strFile, nType, nFilesHandedOver, opened.nSize);
  }
  m_reader.Restart(opened.nFd, opened.nSize);
  if (m_options.bSkipBinaryFiles) {
    std::optional<bool> bBinary = m_reader.StartIsBinary();
    if (!bBinary) bBinary = IsBinaryFile(opened.nFd, opened.nSize);
    if (*bBinary) {
      m_sink.OnBinaryFileSkipped(strFile);
      return 0;
    }
  }
  return SearchRestarted(strFile, nType, nFilesHandedOver);
}

int CFileSearcher::SearchOpenFile(int nFd, const std::string& strFile, int nType, int nFilesHandedOver,
                                  std::uint64_t nSizeWhenOpened) {
  if (m_options.bWholeLines) {
    if (!m_pWholeLineReader) m_pWholeLineReader = std::make_unique<CWholeLineReader>();
    m_pWholeLineReader->Restart(nFd, nSizeWhenOpened);
  } else {
    m_reader.Restart(nFd, nSizeWhenOpened);
  }
  return SearchRestarted(strFile, nType, nFilesHandedOver);
}

int CFileSearcher::SearchRestarted(const std::string& strFile, int nType, int nFilesHandedOver) {
  m_preparer.Start(nType, m_options.bOemConvert);
  const int nRowsBefore = m_nRows;
  FileReadCounts counts;
  int nErrno = 0;
  if (m_options.bWholeLines) {
    counts.nLines = static_cast<std::uint64_t>(SearchWholeLines(strFile, nFilesHandedOver));
    counts.nBytes = m_pWholeLineReader->BytesTaken();
    nErrno = m_pWholeLineReader->Errno();
  } else {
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
  m_preparer.Start(FILETYPE_TEXT, m_options.bOemConvert);
  range.nReads = SearchReads(strFile, FILETYPE_TEXT, 0);
  // The range ends just after a line feed, or with the file: every read in
  // it but the cut ones ended at a line feed, its last one included.
  range.nLineFeeds = range.nReads - static_cast<std::int64_t>(m_reader.CutReads());
  range.bEndedAtCtrlZ = m_reader.EndedAtCtrlZ();
  range.nErrno = m_reader.Errno();
  range.nBytes = m_reader.BytesTaken();
  return range;
}

std::int64_t CFileSearcher::SearchReads(const std::string& strFile, int nType, int nFilesHandedOver,
                                        const ReadsStart& start) {
  // Counted in 64 bits: a sparse file can hold more reads than an int.
  std::int64_t nLine = start.nReadsBefore;
  // Where a read lies in the file as an editor sees it comes from the
  // reads cut at the length limit, which the reader counts (the reads of
  // holes passed over included, all of them cut): a read's line in the
  // file is its number less the cut reads before it, and it begins 511
  // bytes into its line for each cut read of that line before it.
  std::int64_t nCutBefore = start.nCutReadsBefore;  // cut reads before the next read
  std::int64_t nCutsAtLineStart =
      start.nCutReadsAtLineStart;  // cut reads before the first read of the next read's line
  // The reader counts the cut reads of what it reads now.
  const auto cutReads = [&] { return start.nCutReadsBefore + static_cast<std::int64_t>(m_reader.CutReads()); };
  const auto takeSkipped = [&] {
    const auto nSkipped = static_cast<std::int64_t>(m_reader.TakeSkippedReads());
    nLine += nSkipped;
    nCutBefore += nSkipped;  // a hole holds no line feed: its reads are part of the line
  };
  const auto placeOf = [&](std::int64_t nRead, std::int64_t nCuts) {
    return HitPlace{nRead, nRead - nCuts,
                    static_cast<std::uint64_t>(nCuts - nCutsAtLineStart) * CTextReader::kMaxReadLength};
  };
  // Text read without conversion is scored where it stands in the reader's
  // buffer, a batch of reads at a time; other lines are prepared in a copy.
  if (nType != FILETYPE_HTML && !(nType == FILETYPE_TEXT && m_options.bOemConvert)) {
    while (m_reader.NextReads(m_batch)) {
      // Reads passed over for holding no adjacent marked pairs come first,
      // each ended by a line feed: the next read begins a line.
      const auto nPassedOver = static_cast<std::int64_t>(m_reader.TakePassedOverReads());
      if (nPassedOver != 0) {
        nLine += nPassedOver;
        nCutsAtLineStart = nCutBefore;
      }
      takeSkipped();
      // A score strictly above the threshold; not-a-number never is. Reads
      // end before any NUL.
      m_matcher.FindHits(m_batch, m_hitRule, m_batchHits);
      // The hits come in reading order: the reads before each are passed
      // on from one to the next, each ending at a line feed or cut.
      std::size_t nCounted = 0;
      std::int64_t nCuts = nCutBefore;  // before read nCounted
      const auto pass = [&](std::size_t k) {
        if (m_batch.EndsAtLineFeed(k)) {
          nCutsAtLineStart = nCuts;
        } else {
          ++nCuts;
        }
      };
      for (const CFuzzyMatcher::BatchHit& hit : m_batchHits) {
        for (; nCounted < hit.nRead; ++nCounted) pass(nCounted);
        ReportHit(m_batch.Text(hit.nRead), placeOf(nLine + 1 + static_cast<std::int64_t>(hit.nRead), nCuts), hit.dScore,
                  strFile, nFilesHandedOver);
      }
      // Where the next read's line begins: only a batch that holds a cut
      // read (part of a long line, which is rare) is walked to its end.
      const std::int64_t nCutsAfter = cutReads();
      if (nCutsAfter != nCuts) {
        for (; nCounted + 1 < m_batch.Size(); ++nCounted) pass(nCounted);
      }
      if (nCutsAfter == nCuts) nCutsAtLineStart = nCutsAfter;  // the last read was not cut
      nLine += static_cast<std::int64_t>(m_batch.Size());
      nCutBefore = nCutsAfter;
    }
    // The last reads may have been passed over on the way to the end.
    return nLine + static_cast<std::int64_t>(m_reader.TakePassedOverReads()) - start.nReadsBefore;
  }
  std::string_view read;
  while (m_reader.NextRead(read)) {
    takeSkipped();
    ++nLine;
    const HitPlace place = placeOf(nLine, nCutBefore);
    const std::int64_t nCutsAfter = cutReads();
    if (nCutsAfter == nCutBefore) nCutsAtLineStart = nCutsAfter;  // this read was not cut
    nCutBefore = nCutsAfter;
    // (Whether a file is UTF-16, and so not converted from DOS, is known
    // once its first read is in.)
    const std::string_view line = m_preparer.Prepare(read, IsTranscoded());
    // A score strictly above the threshold; not-a-number never is. Reads
    // end before any NUL, and preparing a line adds none.
    double dScore = 0.0;
    if (m_matcher.IsHitWithoutNul(line, m_hitRule, dScore)) ReportHit(line, place, dScore, strFile, nFilesHandedOver);
  }
  return nLine - start.nReadsBefore;
}

std::int64_t CFileSearcher::SearchWholeLines(const std::string& strFile, int nFilesHandedOver) {
  std::int64_t nLine = 0;
  std::string_view read;
  // Lines may be long, so a stop is looked for at each one.
  while (!m_options.stopToken.stop_requested() && m_pWholeLineReader->NextLine(read)) {
    ++nLine;
    const std::string_view line = m_preparer.Prepare(read, IsTranscoded());
    double dScore = 0.0;
    // Whole lines are the file's lines: the read number is the file line.
    if (m_matcher.IsHitAnyLength(line, m_hitRule, dScore, m_strScored)) {
      ReportHit(line, HitPlace{nLine, nLine, 0}, dScore, strFile, nFilesHandedOver);
    }
  }
  return nLine;
}

bool CFileSearcher::IsTranscoded() const {
  if (m_options.bWholeLines) return m_pWholeLineReader && m_pWholeLineReader->IsTranscoded();
  return m_reader.IsTranscoded();
}

void CFileSearcher::ReportHit(std::string_view line, const HitPlace& place, double dScore, const std::string& strFile,
                              int nFilesHandedOver) {
  // A stopped run reports nothing more, not even the rest of a chunk.
  if (m_options.stopToken.stop_requested()) return;
  // The hit names the file name and the line where they are: nothing is
  // copied unless the sink keeps it.
  ++m_nRows;
  m_sink.OnHit(Hit{strFile, place.nLine, place.nFileLine, place.nLineOffset,
                   ScoreInHundredths(static_cast<float>(dScore)), dScore, line});
  m_sink.OnProgress(m_nRows, nFilesHandedOver);
}

}  // namespace wendax
