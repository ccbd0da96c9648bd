#pragma once
// What a search reports, and to whom: the caller supplies a sink, so the
// dialog inserts result rows where the command-line tool prints them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hits/hit.h"
#include "walk/walk_options.h"

namespace wendax {

// Hits of one file found one after the other, kept compactly: the form in
// which a search on several threads hands them over, so that the thread
// receiving them need not copy a line.
struct HitBatch {
  // A run may keep millions of entries: the text's size and the score share
  // one word. No text held in memory reaches 2^48 bytes, and a score in
  // hundredths is 0 to 10000.
  struct Entry {
    std::int64_t nLine = 0;
    std::int64_t nFileLine = 0;
    double dScore = 0.0;
    std::size_t nTextBegin = 0;  // the line, in strTexts
    std::uint64_t nTextSize : 48 = 0;
    int nScore : 16 = 0;
  };

  std::string strFile;
  std::vector<Entry> hits;
  std::string strTexts;  // the hits' lines one after the other
  // Hits of the file found but left out, when the sink wants only the best
  // (SearchOptions::nBestHitsPerFile).
  std::size_t nDropped = 0;
  // The entries whose text does not begin its file line (Hit::nLineOffset):
  // entry index and offset, ascending by index. Only hits in later reads of
  // lines longer than a read have one.
  std::vector<std::pair<std::size_t, std::uint64_t>> lineOffsets;

  void Add(std::int64_t nLine, std::int64_t nFileLine, int nScore, double dScore, std::string_view text);
  // Adds a hit at read nLine of a file whose lines before it are no longer
  // than a read, so that its file line is nLine too.
  void Add(std::int64_t nLine, int nScore, double dScore, std::string_view text) {
    Add(nLine, nLine, nScore, dScore, text);
  }
  // Adds `hit`, which must be of strFile.
  void Add(const Hit& hit);
  // Keeps the nCount best hits (highest score, then lowest line), in the
  // order found, and counts the others in nDropped.
  void KeepBest(std::size_t nCount);
  // Keeps the hits whose indices `indices` (ascending) names, in that order,
  // their texts only, and counts the others in nDropped.
  void KeepOnly(const std::vector<std::size_t>& indices);
  std::string_view Text(const Entry& entry) const {
    return std::string_view(strTexts).substr(entry.nTextBegin, entry.nTextSize);
  }
  // Where the text of hits[nIndex] begins in its file line.
  std::uint64_t LineOffset(std::size_t nIndex) const;
  // The hit an entry of `hits` keeps, naming the batch's bytes.
  Hit HitOf(const Entry& entry) const {
    return Hit{strFile,      entry.nLine,  entry.nFileLine, LineOffset(static_cast<std::size_t>(&entry - hits.data())),
               entry.nScore, entry.dScore, Text(entry)};
  }
};

// What reading one file to its end came to.
struct FileReadCounts {
  std::uint64_t nLines = 0;        // reads (lines with --whole-lines), as numbered
  std::uint64_t nBytes = 0;        // bytes taken from the file (or that a whole read takes)
  bool bFromIndex = false;         // searched by the blocks the index left to read
  std::uint64_t nBytesSpared = 0;  // of nBytes, those the index let the search pass over
};

// Appends `hit` to the last of `batches` when that holds the same file's
// hits, else to a new batch: hits told one by one, kept as batches.
void AppendToBatches(std::vector<HitBatch>& batches, const Hit& hit);

class CSearchSink {
 public:
  virtual ~CSearchSink() = default;

  // Each hit, in the order found. Its bytes are the searcher's and valid
  // for this call only: a sink that keeps the hit copies it.
  virtual void OnHit(const Hit& hit) = 0;

  // The hits of `batch`, which come after nRowsBefore others, while
  // nFilesHandedOver files have been handed over. By default each becomes
  // an OnHit followed by an OnProgress, exactly as a search on one
  // thread reports them; a sink that keeps hits may keep the batch instead.
  virtual void OnHitBatch(HitBatch&& batch, int nRowsBefore, int nFilesHandedOver);

  // The "Found:" counts after each hit and after each file: hits so far, and
  // files handed over to the search so far.
  virtual void OnProgress(int nRows, int nFilesHandedOver) {
    static_cast<void>(nRows);
    static_cast<void>(nFilesHandedOver);
  }

  // A file that could not be opened or read; it adds no further hit.
  virtual void OnUnreadable(const std::string& strFile, int nErrno) {
    static_cast<void>(strFile);
    static_cast<void>(nErrno);
  }

  // A file that is no regular file (a FIFO, a device, a socket, a
  // directory), passed over without being read; it counts as handed over.
  virtual void OnNotRegularFile(const std::string& strFile) { static_cast<void>(strFile); }
  // A file read to its end, after its hits.
  virtual void OnFileSearched(const std::string& strFile, const FileReadCounts& counts) {
    static_cast<void>(strFile);
    static_cast<void>(counts);
  }

  // A file passed over unread because its start holds a NUL byte (see
  // SearchOptions::bSkipBinaryFiles).
  virtual void OnBinaryFileSkipped(const std::string& strFile) { static_cast<void>(strFile); }

  // An entry of a path row's walk passed over unread (see PassedOver), in
  // its place among the files, under the name it would have had as a file;
  // it is not handed over.
  virtual void OnPassedOver(const std::string& strFile, PassedOver why) {
    static_cast<void>(strFile);
    static_cast<void>(why);
  }

  // The walk of a path row is over; its files have been reported.
  virtual void OnPathRowWalked(const std::string& strPath, const PathRowWalk& walk) {
    static_cast<void>(strPath);
    static_cast<void>(walk);
  }

  // A directory below a path row that could not be listed or entered; the
  // walk goes on without it.
  virtual void OnDirectoryError(const std::string& strPath, int nErrno) {
    static_cast<void>(strPath);
    static_cast<void>(nErrno);
  }

  // A path row whose directory cannot be opened. Return true to go on with
  // the next row, false to end the work on rows (the run still finishes).
  virtual bool OnPathUnavailable(const std::string& strPath, int nErrno) {
    static_cast<void>(strPath);
    static_cast<void>(nErrno);
    return true;
  }
};

}  // namespace wendax
