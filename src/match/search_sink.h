#pragma once
// What a search reports, and to whom: the caller supplies a sink, so the
// dialog inserts result rows where the command-line tool prints them.

#include <string>

#include "match/hit_record.h"

namespace wendax {

// One line that scored above the threshold.
struct SearchHit {
  HitRecord record;          // file name as searched, line number, nScore
  double dScore = 0.0;       // the score as computed
  std::string strScoreText;  // "%.1f" of the score rounded to float
  std::string strText;       // the line as it was scored (prepared)
};

class CSearchSink {
 public:
  virtual ~CSearchSink() = default;

  // Each hit, in the order found.
  virtual void OnHit(const SearchHit& hit) = 0;

  // The same, from a caller that has no further use for the hit: a sink may
  // move what it keeps out of it. By default this is OnHit.
  virtual void OnHitMoved(SearchHit&& hit) { OnHit(hit); }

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
