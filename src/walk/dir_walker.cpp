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

void CDirLevel::Close() {
  if (m_pDir != nullptr) {
    closedir(m_pDir);
    m_pDir = nullptr;
  }
}

void CDirLevel::Restart(int nDirFd, std::string strDirPath, std::string_view pattern) {
  Close();
  m_nDirFd = nDirFd;
  m_strDirPath = std::move(strDirPath);
  m_strPattern = std::string(pattern);
  m_strName.clear();
  m_bFound = 0;
  m_bFirstStep = 1;
}

int CDirLevel::FindNextSubdir(const WalkErrorHandler& onError, bool bFollowLinks) {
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
    errno = 0;
    const dirent* pEntry = readdir(m_pDir);
    if (pEntry == nullptr) {
      const int nErrno = errno;
      Close();
      if (nErrno != 0 && onError) {
        onError(m_strDirPath, nErrno);
      }
      return 0;
    }
    // A leading dot skips "." and "..", and every directory named like a
    // hidden one; testing the name first saves looking up its type.
    if (pEntry->d_name[0] == '.') {
      continue;
    }
    if (!ListingPatternAccepts(m_strPattern, pEntry->d_name)) {
      continue;
    }
    if (ClassifyEntry(dirfd(m_pDir), *pEntry, bFollowLinks) != EntryKind::kDirectory) {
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

int CDirWalker::EffectiveMaxDepth() const {
  return std::clamp(m_nMaxDepth, 0, kDeepestLevel);
}

void CDirWalker::ReportError(const std::string& strPath, int nErrno) const {
  if (m_onError) {
    m_onError(strPath, nErrno);
  }
}

bool CDirWalker::SetLevelDir(int nDepth, int nFd, std::string strPath, std::string strRelative) {
  struct stat status {};
  if (::fstat(nFd, &status) != 0) {
    const int nErrno = errno;
    ::close(nFd);
    errno = nErrno;
    return false;
  }
  const std::size_t nLevel = Level(nDepth);
  m_dirs[nLevel] = MakeDirHandle(nFd);
  m_dirIds[nLevel] = DirId{status.st_dev, status.st_ino};
  m_dirPaths[nLevel] = std::move(strPath);
  m_relativePaths[nLevel] = std::move(strRelative);
  return true;
}

bool CDirWalker::IsAncestor(int nDepth, int nFd) const {
  struct stat status {};
  if (::fstat(nFd, &status) != 0) return false;
  for (int d = 0; d < nDepth; ++d) {
    const DirId& id = m_dirIds[Level(d)];
    if (m_dirs[Level(d)] && id.nDevice == status.st_dev && id.nInode == status.st_ino) return true;
  }
  return false;
}

int CDirWalker::SetStartDirectory(const std::string& strDir, WalkNaming naming) {
  // The start directory may itself be a symbolic link: the user chose it.
  const int nFd = OpenListableDir(AT_FDCWD, strDir.c_str(), false);
  if (nFd < 0) {
    return 0;
  }
  std::string strPath = strDir;
  if (naming == WalkNaming::kAbsolute && !DirectoryPathOf(nFd, strDir, strPath)) {
    const int nErrno = errno;
    close(nFd);
    errno = nErrno;
    return 0;
  }
  CloseDirsFrom(0);
  m_nDepth = 0;
  m_bFound = 0;
  if (!SetLevelDir(0, nFd, std::move(strPath), std::string())) return 0;
  m_bStartChosen = 1;
  return 1;
}

void CDirWalker::OpenCurrentDirAsStart() {
  std::string strCwd;
  if (!CurrentWorkingDirectory(strCwd)) {
    ReportError(".", errno);
    return;
  }
  const int nFd = OpenListableDir(AT_FDCWD, ".", false);
  if (nFd < 0 || !SetLevelDir(0, nFd, strCwd, std::string())) {
    ReportError(strCwd, errno);
  }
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

  std::string strPath = JoinPath(CurrentDirPath(), name);
  // O_NOFOLLOW: a directory replaced by a symbolic link since it was listed
  // is refused rather than followed, unless links are followed anyway.
  const int nFd = OpenListableDir(CurrentDirFd(), name.c_str(), !m_bFollowLinks);
  if (nFd < 0) {
    const int nErrno = errno;
    ReportError(strPath, nErrno);
    errno = nErrno;
    return 0;
  }
  // A directory the walk already stands in would be walked again and again.
  if (IsAncestor(m_nDepth + 1, nFd)) {
    close(nFd);
    ReportError(strPath, ELOOP);
    errno = ELOOP;
    return 0;
  }
  std::string strRelative = CurrentRelativePath().empty() ? name : CurrentRelativePath() + "/" + name;
  if (!SetLevelDir(m_nDepth + 1, nFd, std::move(strPath), std::move(strRelative))) {
    const int nErrno = errno;
    ReportError(JoinPath(CurrentDirPath(), name), nErrno);
    errno = nErrno;
    return 0;
  }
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
      while (level.FindNextSubdir(m_onError, m_bFollowLinks) == 1) {
        if (m_pFilter != nullptr && m_pFilter->Excludes(m_nDepth, level.Name(), true)) {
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
