#pragma once
// CDirListing: one directory read once, for its files and for its
// subdirectories.
//
// A walk looks at a directory twice: for the files it holds, then for the
// subdirectories it enters after them. Rather than a directory stream for
// each, one stream is read; as the files' side goes through the entries,
// the names that may be subdirectories (by their name and d_type alone) are
// kept for the subdirectories' side, which takes them once the entries are
// over (or reads the stream itself when nobody wants the files). What each
// side is told is what a stream of its own would have told it, failures to
// list included, in the same places: a failure to open or read the stream
// is told to the files' side where it happens, and kept for the
// subdirectories' side in its place among the names.

#include <deque>
#include <string>
#include <string_view>

#include <dirent.h>

#include "walk/dir_open.h"

namespace wendax {

class CDirListing {
 public:
  CDirListing() = default;
  ~CDirListing();
  CDirListing(const CDirListing&) = delete;
  CDirListing& operator=(const CDirListing&) = delete;

  // Starts on the directory open as `nDirFd` (not taken), named `strPath`
  // in failures; `nListFd` is a descriptor of it to read the entries with
  // (taken), or -1 to open one when it is first needed. Names are kept for
  // the subdirectories' side only with `bSubdirs`.
  void Restart(int nDirFd, int nListFd, std::string strPath, bool bSubdirs, bool bFollowLinks, bool bEnterHidden);

  // The files' side: the next entry but "." and "..", or null once the
  // entries are over; a failure to list goes to onError.
  const dirent* NextEntry(const WalkErrorHandler& onError);
  bool EntriesOver() const { return m_bOver; }
  const std::string& Path() const { return m_strPath; }

  // The subdirectories' side: the next name that may be a subdirectory
  // (MayBeWalkedSubdirectory), with its d_type, or a failure to list in
  // its place (nErrno not 0); false when none is left. Reads the stream
  // itself while the entries are not over: call it when the files' side
  // is done, or for a walk of subdirectories alone.
  struct Candidate {
    std::string strName;
    unsigned char nType = DT_UNKNOWN;
    int nErrno = 0;
  };
  bool NextCandidate(Candidate& candidate);

 private:
  const dirent* ReadEntry(int& nErrno);  // from the stream, opened when first needed; null: over
  void Keep(const dirent& entry);        // for the subdirectories' side, if it may be one

  int m_nDirFd = -1;
  int m_nListFd = -1;
  std::string m_strPath;
  bool m_bSubdirs = false;
  bool m_bFollowLinks = false;
  bool m_bEnterHidden = false;
  bool m_bStarted = false;
  bool m_bOver = false;
  DirStream m_stream;
  std::deque<Candidate> m_candidates;
};

}  // namespace wendax
