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

CDirLevel::~CDirLevel() { Close(); }

void CDirLevel::Close() { m_pDir.reset(); }

void CDirLevel::Restart(int nDirFd, std::string strDirPath, std::string_view pattern) {
  Close();
  m_nDirFd = nDirFd;
  m_strDirPath = std::move(strDirPath);
  m_strPattern = std::string(pattern);
  m_strName.clear();
  m_bFound = 0;
  m_bFirstStep = 1;
}

int CDirLevel::FindNextSubdir(const WalkErrorHandler& onError, bool bFollowLinks, bool bEnterHidden) {
  m_bFound = 0;
  m_strName.clear();

  if (m_bFirstStep == 1) {
    // Whatever happens now, the level does not try to open again until the
    // next Restart: a directory that cannot be listed is reported once.
    m_bFirstStep = 0;
    if (m_nDirFd < 0) {
      return 0;
    }
    m_pDir = OpenDirStream(m_nDirFd);
    if (m_pDir == nullptr) {
      if (onError) {
        onError(m_strDirPath, errno);
      }
      return 0;
    }
  }
  if (m_pDir == nullptr) {
    return 0;  // exhausted
  }

  // Entries are read one at a time, so memory does not grow with the size of
  // the directory.
  for (;;) {
    int nErrno = 0;
    const dirent* pEntry = NextDirEntry(m_pDir, nErrno);
    if (pEntry == nullptr) {
      if (nErrno != 0 && onError) {
        onError(m_strDirPath, nErrno);
      }
      return 0;
    }
    if (!IsWalkedSubdirectory(dirfd(m_pDir.get()), *pEntry, m_strPattern, bFollowLinks, bEnterHidden)) {
      continue;
    }
    m_strName = pEntry->d_name;
    m_bFound = 1;
    return 1;
  }
}

// --------------------------------------------------------------- CDirWalker

CDirWalker::CDirWalker() = default;

CDirWalker::~CDirWalker() { CloseDirsFrom(0); }

void CDirWalker::CloseDirsFrom(int nDepth) {
  for (int d = nDepth; d < kLevelCount; ++d) {
    m_levels[Level(d)].Restart(-1, std::string(), m_strPattern);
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
  m_levels[0].Restart(CurrentDirFd(), m_dirPaths[0], m_strPattern);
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
  const int nFd = EnterSubdirectory(
      CurrentDirFd(), name.c_str(), m_bFollowLinks,
      [this](const DirId& other) { return IsAncestor(m_nDepth + 1, other); }, id);
  if (nFd < 0) {
    const int nErrno = errno;
    ReportError(JoinPath(CurrentDirPath(), name), nErrno);
    errno = nErrno;
    return 0;
  }
  std::string strRelative = CurrentRelativePath().empty() ? name : CurrentRelativePath() + "/" + name;
  SetLevelDir(m_nDepth + 1, nFd, id, JoinPath(CurrentDirPath(), name), std::move(strRelative));
  ++m_nDepth;
  m_levels[Level(m_nDepth)].Restart(CurrentDirFd(), m_dirPaths[Level(m_nDepth)], m_strPattern);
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
