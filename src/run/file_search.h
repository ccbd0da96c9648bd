#pragma once
// CFileSearcher: searches one file at a time for the lines that score above
// the threshold, and reports them to the sink.
//
// A file is typed by its name when Check type is on (files of no known type
// are not opened at all); otherwise every file is text. Each read of the file
// is prepared by its type (text converted from DOS when OemConvert is on,
// HTML stripped of its tags) and scored; a score strictly above the threshold
// makes a hit. The hit's nScore is the score rounded to float times 100,
// truncated (and its text, where it is shown, "%.1f" of that float). With options.bWholeLines the
// file is read in whole lines (CWholeLineReader) and lines of any length are
// scored; with options.bSkipBinaryFiles a file whose start holds a NUL byte
// is passed over (IsBinaryFile). A file read to its end is reported with
// its counts after its hits.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hits/search_sink.h"
#include "match/fuzzy_matcher.h"
#include "read/line_preparer.h"
#include "read/open_file.h"
#include "read/text_reader.h"
#include "read/whole_line_reader.h"
#include "run/search_options.h"
#include "searchlist/search_list_files.h"

namespace wendax {

// Opens a file of a search list as OpenRegularFile does: a walked file
// relative to the directory that listed it, a file row by its name.
OpenedFile OpenListedFile(const ListedFile& file);

// What the search of a byte range of a file found out besides its hits.
struct RangeSearch {
  std::int64_t nReads = 0;      // reads in the range: the next range's lines count on from here
  std::int64_t nLineFeeds = 0;  // line feeds in the range: the next range's file lines count on from here
  bool bEndedAtCtrlZ = false;   // the file's text ended in this range
  int nErrno = 0;               // a failed read, or 0
  std::uint64_t nBytes = 0;     // bytes taken from the range
};

// Where the reads of a reader begin in their file: the reads before them,
// of which how many were cut at the length limit, and how many of those
// came before the first read of the line the first of them is part of.
struct ReadsStart {
  std::int64_t nReadsBefore = 0;
  std::int64_t nCutReadsBefore = 0;
  std::int64_t nCutReadsAtLineStart = 0;
};

class CFileSearcher {
 public:
  // `matcher` holds the run's pattern, set before the searcher is made; all
  // three outlive the searcher.
  CFileSearcher(const CFuzzyMatcher& matcher, const SearchOptions& options, CSearchSink& sink)
      : m_matcher(matcher),
        m_options(options),
        m_sink(sink),
        m_hitRule(matcher.MakeHitRule(static_cast<double>(options.fThreshold))) {
    m_reader.SetStopToken(options.stopToken);
    m_reader.SetPairMarkTables(matcher.PairMarks());
    if (matcher.MakePassOverRule(m_hitRule, m_passOverRule)) m_reader.SetPassOverRule(&m_passOverRule);
  }

  // Searches `file` (see OpenListedFile), whose hits carry file.strPath.
  // `nFilesHandedOver` is the number of files handed over before this one.
  // A file that is not regular is reported to the sink and not read.
  // Returns 1 when it added a hit, else 0.
  int SearchFile(const ListedFile& file, int nFilesHandedOver);

  // Searches the file named `strFile` (relative names from the process's
  // current directory).
  int SearchFile(const std::string& strFile, int nFilesHandedOver) {
    return SearchFile(ListedFile{strFile, WalkedFile{}, 0}, nFilesHandedOver);
  }

  // Searches the open `nFd` under the name `strFile` as a file of `nType`
  // (`nSizeWhenOpened`: its size by fstat, or 0 when unknown).
  int SearchOpenFile(int nFd, const std::string& strFile, int nType, int nFilesHandedOver,
                     std::uint64_t nSizeWhenOpened = 0);

  // Searches the regular file `opened` as SearchOpenFile does, passing it
  // over first if it is binary and binary files are skipped. The probe
  // looks at the reader's first chunk, so the file's start is read once.
  int SearchOpenedFile(const OpenedFile& opened, const std::string& strFile, int nType, int nFilesHandedOver);

  // Whether the file `opened` is to be passed over as binary; if so, the
  // sink has been told.
  bool PassesOverAsBinary(const OpenedFile& opened, const std::string& strFile);

  // Searches the bytes [nBegin, nEnd) of the text file open as `nFd` under
  // the name `strFile`, as one piece of a file split at line feeds (see
  // CTextReader::RestartRange). Hits carry line numbers (and file lines)
  // counted from 1 in the range and report progress with 0 files handed
  // over; a failed read is returned, not reported.
  RangeSearch SearchRange(int nFd, const std::string& strFile, std::uint64_t nBegin, std::uint64_t nEnd,
                          bool bEndsFile);

  // Searches the file `opened` as the index's plan for it says, when the
  // run has an index that knows the file as it is (and the plan is not to
  // read it all): true when it did, with the result SearchFile gives in
  // nResult; false when the file is to be searched as usual.
  bool SearchIndexed(const OpenedFile& opened, const std::string& strFile, int nType, int nFilesHandedOver,
                     int& nResult);

  // Searches, without opening it, the file `strName` in the directory open
  // as nDirFd (AT_FDCWD: the current directory) when the run's index knows
  // it as it is and nothing of it needs reading (no block may hold a hit,
  // or it is binary): a stat instead of an open, a read and a close. True
  // when it did; false when the file is to be opened.
  bool SearchUnopenedIndexed(int nDirFd, const char* pszName, const std::string& strFile, int nType,
                             int nFilesHandedOver);

  // Hits reported so far by this searcher.
  int Rows() const { return m_nRows; }

 private:
  // Searches the file the reader (or, with whole lines, the whole-line
  // reader) has been restarted on, and reports it.
  int SearchRestarted(const std::string& strFile, int nType, int nFilesHandedOver);
  // Searches the reads of m_reader, numbered on from `start`; returns the reads.
  std::int64_t SearchReads(const std::string& strFile, int nType, int nFilesHandedOver,
                           const ReadsStart& start = ReadsStart());
  std::int64_t SearchWholeLines(const std::string& strFile, int nFilesHandedOver);  // returns the lines
  // Whether the file being read is converted from UTF-16 (known once its
  // first read is in).
  bool IsTranscoded() const;
  // Where a read lies: its number, its line in the file and where in that
  // line it begins (see Hit).
  struct HitPlace {
    std::int64_t nLine = 0;
    std::int64_t nFileLine = 0;
    std::uint64_t nLineOffset = 0;
  };
  // Reports the read at `place`, of score dScore, as a hit.
  void ReportHit(std::string_view line, const HitPlace& place, double dScore, const std::string& strFile,
                 int nFilesHandedOver);

  const CFuzzyMatcher& m_matcher;
  const SearchOptions& m_options;
  CSearchSink& m_sink;
  HitRule m_hitRule;            // the threshold as the matcher tests it
  PassOverRule m_passOverRule;  // the reads the reader passes over as no hits
  int m_nRows = 0;
  CLinePreparer m_preparer;  // the file's type and its tag state
  ReadBatch m_batch;         // reused for every batch of plain reads
  std::vector<CFuzzyMatcher::BatchHit> m_batchHits;
  CTextReader m_reader{-1};                              // its buffer is reused for every file
  std::unique_ptr<CWholeLineReader> m_pWholeLineReader;  // made when first needed
  std::string m_strScored;  // the scored text of a line longer than the scorer's tables take
};

}  // namespace wendax
