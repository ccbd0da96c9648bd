// CDirLevel and CDirWalker: the depth-first walk from directory to directory,
// on a stack of open directory descriptors rather than the process's current
// directory.

#include "walk/dir_walker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <utility>

#include "walk/dir_entry.h"
#include "walk/dir_open.h"
#include "walk/walk_filter.h"
#include "walk/walk_path.h"

namespace wendax {

// ---------------------------------------------------------------- CDirLevel

CDirLevel::~CDirLevel() = default;

void CDirLevel::Restart(int nDirFd, int nListFd, std::string strDirPath, std::string_view pattern, bool bSubdirs,
                        bool bFollowLinks, bool bEnterHidden) {
  m_listing.Restart(nDirFd, nListFd, std::move(strDirPath), bSubdirs, bFollowLinks, bEnterHidden);
  m_nDirFd = nDirFd;
  m_strPattern = std::string(pattern);
  m_strName.clear();
}

int CDirLevel::FindNextSubdir(const WalkErrorHandler& onError, bool bFollowLinks, bool /*bEnterHidden*/) {
  m_strName.clear();
  // Names are taken one at a time from the listing, which keeps only the
  // names that may be subdirectories.
  CDirListing::Candidate candidate;
  while (m_listing.NextCandidate(candidate)) {
    if (candidate.nErrno != 0) {
      if (onError) onError(m_listing.Path(), candidate.nErrno);
      continue;
    }
    if (!IsWalkedSubdirectoryOf(m_nDirFd, candidate.strName.c_str(), candidate.nType, m_strPattern, bFollowLinks)) {
      continue;
    }
    m_strName = std::move(candidate.strName);
    return 1;
  }
  return 0;
}

// --------------------------------------------------------------- CDirWalker

CDirWalker::CDirWalker() = default;

CDirWalker::~CDirWalker() { CloseDirsFrom(0); }

void CDirWalker::CloseDirsFrom(int nDepth) {
  for (int d = nDepth; d < kLevelCount; ++d) {
    m_levels[Level(d)].Restart(-1, -1, std::string(), m_strPattern);
    m_dirs[Level(d)].reset();
    m_dirPaths[Level(d)].clear();
    m_relativePaths[Level(d)].clear();
  }
}

int CDirWalker::CurrentDirFd() const {
  const DirHandle& dir = CurrentDir();
  return dir ? dir->Fd() : -1;
}

int CDirWalker::EffectiveDepth(int nMaxDepth) { return std::clamp(nMaxDepth, 0, kDeepestLevel); }

int CDirWalker::EffectiveMaxDepth() const { return EffectiveDepth(m_nMaxDepth); }

void CDirWalker::ReportError(const std::string& strPath, int nErrno) const {
  if (m_onError) {
    m_onError(strPath, nErrno);
  }
}

void CDirWalker::SetLevelDir(int nDepth, int nFd, const DirId& id, std::string strPath, std::string strRelative) {
  const std::size_t nLevel = Level(nDepth);
  m_dirs[nLevel] = MakeDirHandle(nFd);
  m_dirIds[nLevel] = id;
  m_dirPaths[nLevel] = std::move(strPath);
  m_relativePaths[nLevel] = std::move(strRelative);
}

bool CDirWalker::IsAncestor(int nDepth, const DirId& id) const {
  for (int d = 0; d < nDepth; ++d) {
    if (m_dirs[Level(d)] && m_dirIds[Level(d)] == id) return true;
  }
  return false;
}

int CDirWalker::SetStartDirectory(const std::string& strDir, WalkNaming naming) {
  std::string strPath;
  DirId id;
  const int nFd = OpenStartDirectory(strDir, naming, strPath, id);
  if (nFd < 0) {
    return 0;
  }
  CloseDirsFrom(0);
  m_nDepth = 0;
  m_bFound = 0;
  SetLevelDir(0, nFd, id, std::move(strPath), std::string());
  m_bStartChosen = 1;
  return 1;
}

void CDirWalker::OpenCurrentDirAsStart() {
  std::string strCwd = CurrentDirectory();
  if (strCwd.empty()) {
    ReportError(".", errno);
    return;
  }
  struct stat status {};
  const int nFd = OpenListableDir(AT_FDCWD, ".", false);
  if (nFd < 0 || ::fstat(nFd, &status) != 0) {
    const int nErrno = errno;
    if (nFd >= 0) close(nFd);
    ReportError(strCwd, nErrno);
    return;
  }
  SetLevelDir(0, nFd, DirId{status.st_dev, status.st_ino}, strCwd, std::string());
}

void CDirWalker::Init(std::string_view pattern, int nMaxDepth) {
  // A chosen start directory stays open from walk to walk; otherwise each
  // walk starts in the directory that is current now.
  CloseDirsFrom(m_bStartChosen == 1 ? 1 : 0);
  m_nDepth = 0;
  m_nMaxDepth = nMaxDepth;
  m_bFound = 0;
  m_strPattern = std::string(pattern);
  if (m_bStartChosen == 0) {
    OpenCurrentDirAsStart();
  }
  m_levels[0].Restart(CurrentDirFd(), -1, m_dirPaths[0], m_strPattern, 0 < EffectiveMaxDepth(), m_bFollowLinks,
                      m_bEnterHidden);
  if (m_pFilter != nullptr && CurrentDirFd() >= 0) {
    m_pFilter->EnterDirectory(0, CurrentDirFd(), std::string());
  }
}

int CDirWalker::ChangeDir(const std::string& name) {
  if (name == "..") {
    if (m_nDepth == 0) {
      errno = EINVAL;  // the walk never goes above its start directory
      return 0;
    }
    CloseDirsFrom(m_nDepth);
    --m_nDepth;
    return 1;
  }
  if (name.empty() || name == "." || name.find('/') != std::string::npos) {
    errno = EINVAL;  // only one level down at a time
    return 0;
  }
  if (m_nDepth >= kDeepestLevel || CurrentDirFd() < 0) {
    errno = EINVAL;
    return 0;
  }

  DirId id;
  int nListFd = -1;
  const int nFd = EnterSubdirectory(
      CurrentDirFd(), name.c_str(), m_bFollowLinks,
      [this](const DirId& other) { return IsAncestor(m_nDepth + 1, other); }, id, &nListFd);
  if (nFd < 0) {
    const int nErrno = errno;
    ReportError(JoinPath(CurrentDirPath(), name), nErrno);
    errno = nErrno;
    return 0;
  }
  std::string strRelative = CurrentRelativePath().empty() ? name : CurrentRelativePath() + "/" + name;
  SetLevelDir(m_nDepth + 1, nFd, id, JoinPath(CurrentDirPath(), name), std::move(strRelative));
  ++m_nDepth;
  m_levels[Level(m_nDepth)].Restart(CurrentDirFd(), nListFd, m_dirPaths[Level(m_nDepth)], m_strPattern,
                                    m_nDepth < EffectiveMaxDepth(), m_bFollowLinks, m_bEnterHidden);
  if (m_pFilter != nullptr) {
    m_pFilter->EnterDirectory(m_nDepth, CurrentDirFd(), name);
  }
  return 1;
}

int CDirWalker::NextDir(std::string& strName) {
  m_bFound = 0;
  for (;;) {
    // A directory at exactly the maximum depth keeps its subdirectories
    // unopened.
    if (m_nDepth < EffectiveMaxDepth()) {
      CDirLevel& level = m_levels[Level(m_nDepth)];
      while (level.FindNextSubdir(m_onError, m_bFollowLinks, m_bEnterHidden) == 1) {
        if (!Choice().TakesDirectory(m_nDepth, CurrentRelativePath(), level.Name())) {
          continue;
        }
        // A subdirectory that cannot be entered has been reported by
        // ChangeDir; the walk goes on with its next sibling.
        if (ChangeDir(level.Name()) == 1) {
          strName = level.Name();
          m_bFound = 1;
          return 1;
        }
      }
    }
    if (m_nDepth == 0) {
      return 0;  // the walk is over and stands in the start directory again
    }
    ChangeDir("..");
  }
}

}  // namespace wendax
