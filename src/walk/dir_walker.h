#pragma once
// Walking a directory tree depth first, one directory per call.
//
// The walker keeps a current directory of its own (an open directory file
// descriptor per level, opened with openat) instead of moving the process's
// current directory, so a walk never disturbs relative names used elsewhere
// and several walks may run at once. Levels are an array, not recursion, so a
// deep tree does not deepen the call stack.
//
// Rules of the walk: a directory at depth d (0 is the start directory) has
// its subdirectories entered only while d is below the effective maximum
// depth, min(requested, 29), with negative depths acting as 0.
// Subdirectories whose names begin with '.' are never entered. A symbolic
// link to a directory is neither entered nor listed, unless links are
// followed (SetFollowLinks). A directory that is one of the directories the
// walk stands in (the same device and inode: a link or a bind mount back up
// the tree) is not entered again but reported with ELOOP. A directory that
// cannot be opened or entered is reported to the error handler and
// contributes nothing; the walk goes on with the next one.
//
// Each level's directory is held as a shared handle, so that what was listed
// there can be opened relative to it even after the walk has moved on.

#include <dirent.h>
#include <sys/types.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "walk/dir_handle.h"
#include "walk/dir_listing.h"
#include "walk/dir_open.h"
#include "walk/entry_choice.h"

namespace wendax {

class CFileSelection;
class CWalkFilter;

// The enumeration of the subdirectories of one directory, over the one
// listing of it that also gives its files (see CDirListing).
class CDirLevel {
 public:
  CDirLevel() = default;
  ~CDirLevel();
  CDirLevel(const CDirLevel&) = delete;
  CDirLevel& operator=(const CDirLevel&) = delete;

  // Closes an open enumeration and arranges that the next FindNextSubdir lists
  // the directory open as `nDirFd` (not owned), whose full path is
  // `strDirPath` (used only for error reports). `nListFd` is a descriptor
  // to list it with (taken), or -1 to open one when needed; subdirectories
  // are looked for only with `bSubdirs`, by the rules of FindNextSubdir.
  void Restart(int nDirFd, int nListFd, std::string strDirPath, std::string_view pattern, bool bSubdirs = true,
               bool bFollowLinks = false, bool bEnterHidden = false);

  // 1 with Name() holding the next subdirectory, 0 when none is left or the
  // directory cannot be listed. After 0, it answers 0 until Restart. With
  // `bFollowLinks`, symbolic links to directories count as subdirectories;
  // with `bEnterHidden`, directories whose names begin with '.' do too (as
  // given to Restart).
  int FindNextSubdir(const WalkErrorHandler& onError, bool bFollowLinks = false, bool bEnterHidden = false);

  const std::string& Name() const { return m_strName; }

  // The listing, whose entries a file walk takes before the subdirectories.
  CDirListing& Listing() { return m_listing; }

 private:
  CDirListing m_listing;
  int m_nDirFd = -1;
  std::string m_strName;
  std::string m_strPattern = "*";
};

class CDirWalker {
 public:
  static constexpr int kLevelCount = 30;  // the start directory and 29 below it
  static constexpr int kDeepestLevel = kLevelCount - 1;

  CDirWalker();
  virtual ~CDirWalker();
  CDirWalker(const CDirWalker&) = delete;
  CDirWalker& operator=(const CDirWalker&) = delete;

  // Chooses the directory the next Init walks: absolute, or relative to the
  // process's current directory, and how the walk names what it finds.
  // Returns 1, or 0 with errno set when it cannot be opened as a directory.
  // Without it, Init walks the current directory. The paths the walk
  // reports begin with the path of the directory that was opened (see
  // DirectoryPathOf), or with `strDir` as it is written (WalkNaming).
  int SetStartDirectory(const std::string& strDir, WalkNaming naming = WalkNaming::kAbsolute);

  // Leaves out of the walk what `pFilter` excludes (null: nothing). The
  // filter outlives the walk.
  void SetFilter(CWalkFilter* pFilter) { m_pFilter = pFilter; }

  // Leaves out of the walk what `pSelection` leaves out (null: nothing);
  // it outlives the walk.
  void SetSelection(const CFileSelection* pSelection) { m_pSelection = pSelection; }

  // Whether symbolic links to directories are entered; off by default.
  void SetFollowLinks(bool bFollowLinks) { m_bFollowLinks = bFollowLinks; }

  // Whether directories whose names begin with '.' are entered; off by
  // default.
  void SetEnterHidden(bool bEnterHidden) { m_bEnterHidden = bEnterHidden; }

  // Starts a walk of the start directory with the directory pattern and the
  // requested maximum depth.
  virtual void Init(std::string_view pattern, int nMaxDepth);

  // Enters the subdirectory `name` of the walker's current directory, or
  // goes back up with "..". 1 on success, 0 on failure.
  int ChangeDir(const std::string& name);

  // Moves to the next directory of the walk. 1 with the entered
  // subdirectory's name in `strName`; 0 when the walk is over.
  int NextDir(std::string& strName);

  void SetErrorHandler(WalkErrorHandler onError) { m_onError = std::move(onError); }

  // Path of the walker's current directory as the walk names it: absolute
  // (without a trailing '/' unless it is the root), or as given.
  const std::string& CurrentDirPath() const { return m_dirPaths[Level(m_nDepth)]; }
  // The current directory's path below the start directory ("" at the start,
  // "sub/deeper" two levels down).
  const std::string& CurrentRelativePath() const { return m_relativePaths[Level(m_nDepth)]; }
  // Open descriptor of the walker's current directory, for openat(); -1
  // when it could not be opened.
  int CurrentDirFd() const;
  // The current directory as a handle that outlives the walk's stay there.
  const DirHandle& CurrentDir() const { return m_dirs[Level(m_nDepth)]; }
  int Depth() const { return m_nDepth; }
  int EffectiveMaxDepth() const;
  // The depth a walk asked for `nMaxDepth` levels goes to: 0 to kDeepestLevel.
  static int EffectiveDepth(int nMaxDepth);

 protected:
  void ReportError(const std::string& strPath, int nErrno) const;
  // The listing of the walker's current directory.
  CDirListing& CurrentListing() { return m_levels[Level(m_nDepth)].Listing(); }
  // Whether the walk takes what it lists: its selection, then its filter.
  EntryChoice Choice() const { return EntryChoice{m_pSelection, m_pFilter}; }

 private:
  static std::size_t Level(int nDepth) { return static_cast<std::size_t>(nDepth); }
  // Closes the levels from `nDepth` down, with their directory descriptors.
  void CloseDirsFrom(int nDepth);
  // Opens the process's current directory as level 0 for a walk without a
  // chosen start directory.
  void OpenCurrentDirAsStart();
  // Makes the open `nFd`, whose identity is `id`, the directory of level
  // `nDepth`.
  void SetLevelDir(int nDepth, int nFd, const DirId& id, std::string strPath, std::string strRelative);
  // Whether the directory `id` is one of the levels above nDepth.
  bool IsAncestor(int nDepth, const DirId& id) const;

  int m_bStartChosen = 0;  // 1 after a successful SetStartDirectory
  bool m_bFollowLinks = false;
  bool m_bEnterHidden = false;
  std::string m_strPattern = "*.*";
  int m_nMaxDepth = kLevelCount;
  int m_nDepth = 0;
  int m_bFound = 0;
  std::array<CDirLevel, kLevelCount> m_levels;
  std::array<DirHandle, kLevelCount> m_dirs;  // null when closed
  std::array<DirId, kLevelCount> m_dirIds;
  std::array<std::string, kLevelCount> m_dirPaths;       // name of each open level (see WalkNaming)
  std::array<std::string, kLevelCount> m_relativePaths;  // each open level's path below the start
  WalkErrorHandler m_onError;
  CWalkFilter* m_pFilter = nullptr;
  const CFileSelection* m_pSelection = nullptr;
};

}  // namespace wendax
