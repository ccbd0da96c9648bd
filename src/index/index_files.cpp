// The files of an index's directory.

#include "index/index_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <unordered_set>

namespace wendax {

std::string DefaultIndexBase() {
  const char* pszCache = std::getenv("XDG_CACHE_HOME");
  // A relative value counts as unset, since the index would otherwise move with the working
  // directory.
  if (pszCache != nullptr && pszCache[0] == '/') return std::string(pszCache) + "/wendax";
  const char* pszHome = std::getenv("HOME");
  if (pszHome != nullptr && pszHome[0] == '/') return std::string(pszHome) + "/.cache/wendax";
  return std::string();
}

std::string IndexDirectory(const std::string& strBase, const IndexMode& mode) {
  return strBase + "/index-" + mode.Name();
}

bool MakeDirectories(const std::string& strDir) {
  // Each pass makes the path up to the next slash: "/a/b" gives "/a", then "/a/b". The search
  // starts past the leading slash, so the root is not tried alone. The last pass finds no slash,
  // substr then takes the whole path, and the loop ends.
  for (std::size_t nSlash = 1; nSlash != std::string::npos;) {
    nSlash = strDir.find('/', nSlash + 1);
    const std::string strPart = strDir.substr(0, nSlash);
    // EEXIST also comes back when the name is a plain file, which the stat below tells apart.
    if (::mkdir(strPart.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat status {};
  if (::stat(strDir.c_str(), &status) != 0) return false;
  if (!S_ISDIR(status.st_mode)) {
    // The stat succeeded and so set no errno; callers print errno, so it is set by hand.
    errno = ENOTDIR;
    return false;
  }
  return true;
}

CIndexLock::CIndexLock(const std::string& strDir) {
  // The lock is on the open file, not on its existence, so a "lock" file left from an earlier run
  // blocks nobody. O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and
  // holding the lock on.
  m_nFd = ::open((strDir + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (m_nFd < 0) {
    m_nErrno = errno;
    return;
  }
  while (::flock(m_nFd, LOCK_EX) != 0) {
    // A signal can break off the wait, which then starts again.
    if (errno == EINTR) continue;
    // Kept before close, which may overwrite errno.
    m_nErrno = errno;
    ::close(m_nFd);
    m_nFd = -1;
    return;
  }
}

CIndexLock::~CIndexLock() {
  if (m_nFd >= 0) ::close(m_nFd);
}

std::string SegmentName(std::uint32_t nFirstBlock) {
  // The time tells apart the segments of updates that began at the same
  // block after a killed one.
  const auto nNow = std::chrono::steady_clock::now().time_since_epoch().count();
  // For block 40 in process 1234 this gives "segment-40-1234-", the clock's count and ".wdx".
  // RemoveStraySegments knows segments by the "segment-" prefix, so the two must change together.
  return "segment-" + std::to_string(nFirstBlock) + "-" + std::to_string(::getpid()) + "-" + std::to_string(nNow) +
         ".wdx";
}

void RemoveStraySegments(const std::string& strDir, const std::vector<CatalogueSegment>& segments) {
  std::unordered_set<std::string> listed;
  for (const CatalogueSegment& segment : segments) listed.insert(segment.strName);
  DIR* pDir = ::opendir(strDir.c_str());
  if (pDir == nullptr) return;
  while (const dirent* pEntry = ::readdir(pDir)) {
    const std::string strName = pEntry->d_name;
    // The prefix test spares the catalogue, its side files and the lock.
    if (strName.starts_with("segment-") && listed.count(strName) == 0) ::unlinkat(::dirfd(pDir), pEntry->d_name, 0);
  }
  ::closedir(pDir);
}

std::uint64_t IndexBytesOnDisk(const std::string& strDir) {
  std::uint64_t nBytes = 0;
  DIR* pDir = ::opendir(strDir.c_str());
  if (pDir == nullptr) return 0;
  while (const dirent* pEntry = ::readdir(pDir)) {
    struct stat status {};
    // Counts each regular file, so SQLite's side files and the lock too, by length rather than by
    // disk blocks used.
    if (::fstatat(::dirfd(pDir), pEntry->d_name, &status, 0) == 0 && S_ISREG(status.st_mode)) {
      nBytes += static_cast<std::uint64_t>(status.st_size);
    }
  }
  ::closedir(pDir);
  return nBytes;
}

}  // namespace wendax
