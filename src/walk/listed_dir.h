#pragma once
// CListedDir: one directory of a walk, listed in steps, so that several
// threads can walk one tree at once.
//
// A directory is looked at twice, as the walker (CFileWalker) looks at it:
// first for its files, then for its subdirectories; it is read once, with
// one directory stream (CDirListing), and the names of its subdirectories
// are kept from the files' listing for the second. Each listing goes on in
// steps of a bounded number of entries, and a step may run on any thread,
// but one at a time, the subdirectories' only once the files' are over.
// Whatever the steps, a listing finds what the walker finds, with the same
// errors at the same places: run one after the other, the files (in
// listing order), then the subdirectories, each followed by the same walk
// of its own, give the walker's order, names and errors. Each subdirectory
// entered becomes a CListedDir of its own, which holds its parent (the
// chain of directories the walk stands in, against loops) and its
// descriptor, relative to which its files are opened.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <dirent.h>

#include "walk/dir_handle.h"
#include "walk/dir_listing.h"
#include "walk/dir_open.h"
#include "walk/dir_walker.h"
#include "walk/walk_options.h"

namespace wendax {

class CFileSelection;
class CWalkFilter;

class CListedDir {
 public:
  // What all directories of one walk share; outlives them.
  struct Walk {
    bool bFollowLinks = false;
    bool bEnterHidden = false;  // directories whose names begin with '.' are entered too
    int nMaxDepth = 0;          // effective: 0 to CDirWalker::kDeepestLevel
    // Leaves out what it leaves out (null: nothing); asked from any thread.
    const CFileSelection* pSelection = nullptr;
    // Leaves out what it excludes (null: nothing). Its calls follow the
    // walker's order only when the steps of the whole walk are taken one at
    // a time, in that order.
    CWalkFilter* pFilter = nullptr;
  };

  // Opens `strDir` as the start directory of a walk (see
  // OpenStartDirectory); null with errno set when it cannot be opened. The
  // filter hears of each subdirectory entered; of the start directory, its
  // caller tells it (the filter may be made once the start is open).
  static std::unique_ptr<CListedDir> OpenStart(const std::string& strDir, WalkNaming naming, const Walk& walk);

  ~CListedDir();
  CListedDir(const CListedDir&) = delete;
  CListedDir& operator=(const CListedDir&) = delete;

  // The directory's name as the walk gives it (see WalkNaming), its
  // depth below the start directory and its descriptor.
  const std::string& Path() const { return m_strPath; }
  // Its path below the start directory ("" for the start itself).
  const std::string& RelativePath() const { return m_strRelative; }
  int Depth() const { return m_nDepth; }
  const CDirHandle& Dir() const { return *m_dir; }
  // Whether its subdirectories are walked: it lies above the maximum depth.
  bool HasSubdirectories() const { return m_nDepth < m_walk.nMaxDepth; }

  // Reads up to nMaxEntries further entries of the file listing: the bare
  // name of each file the walk returns goes to onFile, of each entry it
  // passes over by name (as CFileWalker's handler hears of it) to
  // onPassedOver, each failure to list to onError, in order. False once the
  // listing is over.
  bool ListFiles(std::size_t nMaxEntries, const std::function<void(std::string_view name)>& onFile,
                 const std::function<void(std::string_view name, PassedOver why)>& onPassedOver,
                 const WalkErrorHandler& onError);

  // Reads further entries of the subdirectory listing, up to nMaxEntries
  // of them or nMaxEntered subdirectories entered: each subdirectory
  // entered goes to onSubdir, each that cannot be listed or entered to
  // onError, in order. False once the listing is over (at once for a
  // directory at the maximum depth).
  bool ListSubdirectories(std::size_t nMaxEntries, std::size_t nMaxEntered,
                          const std::function<void(std::unique_ptr<CListedDir> subdir)>& onSubdir,
                          const WalkErrorHandler& onError);

 private:
  // nListFd: a descriptor to list the directory with (taken), or -1.
  CListedDir(int nFd, int nListFd, const DirId& id, std::string strPath, std::string strRelative, int nDepth,
             const CListedDir* pParent, const Walk& walk);

  bool IsOnWalkPath(const DirId& id) const;

  DirHandle m_dir;
  DirId m_id;
  std::string m_strPath;
  std::string m_strRelative;
  int m_nDepth;
  const CListedDir* m_pParent;
  const Walk& m_walk;
  CDirListing m_listing;  // read once: the files, and the names of subdirectories kept for later
};

}  // namespace wendax
