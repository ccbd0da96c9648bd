// Directory descriptors and streams for the walker, opened with openat so
// that the process's current directory is never needed or changed.

#include "walk/dir_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "walk/walk_path.h"

namespace wendax {

namespace {

constexpr int kDirOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Closes `nFd`, keeping errno; returns -1.
int CloseFailed(int nFd) {
  const int nErrno = errno;
  close(nFd);
  errno = nErrno;
  return -1;
}

// The identity of the directory open as `nFd`; false with errno set.
bool IdentityOf(int nFd, DirId& id) {
  struct stat status {};
  if (::fstat(nFd, &status) != 0) return false;
  id = DirId{status.st_dev, status.st_ino};
  return true;
}

}  // namespace

int OpenListableDir(int nParentFd, const char* name, bool bNoFollow, int* pnListFd) {
  const int nFd = openat(nParentFd, name, kDirOpenFlags | (bNoFollow ? O_NOFOLLOW : 0));
  if (nFd < 0) {
    return -1;
  }
  // Reading the directory needs read permission (checked by the open above);
  // listing it through "." and reaching its entries need search permission.
  const int nProbeFd = openat(nFd, ".", kDirOpenFlags);
  if (nProbeFd < 0) {
    const int nErrno = errno;
    close(nFd);
    errno = nErrno;
    return -1;
  }
  if (pnListFd != nullptr) {
    *pnListFd = nProbeFd;
  } else {
    close(nProbeFd);
  }
  return nFd;
}

CDirEntries::CDirEntries(int nFd) : m_nFd(nFd), m_pBuffer(new char[kBufferSize]) {}

CDirEntries::~CDirEntries() { close(m_nFd); }

const dirent* CDirEntries::Next(int& nErrno) {
  nErrno = 0;
  if (m_nPos == m_nEnd) {
    ssize_t nRead = 0;
    do {
      nRead = ::getdents64(m_nFd, m_pBuffer.get(), kBufferSize);
    } while (nRead < 0 && errno == EINTR);
    if (nRead <= 0) {
      if (nRead < 0) nErrno = errno;
      return nullptr;
    }
    m_nPos = 0;
    m_nEnd = static_cast<std::size_t>(nRead);
  }
  // The kernel's records are laid out as glibc's dirent (inode, offset,
  // length of the record, type, name), which readdir hands out the same way.
  const auto* pEntry = reinterpret_cast<const dirent*>(m_pBuffer.get() + m_nPos);
  m_nPos += pEntry->d_reclen;
  return pEntry;
}

const dirent* NextDirEntry(DirStream& stream, int& nErrno) {
  const dirent* pEntry = stream->Next(nErrno);
  if (pEntry == nullptr) stream.reset();
  return pEntry;
}

DirStream OpenDirStream(int nDirFd) {
  // A fresh open of "." rather than dup(): a duplicate would share the read
  // position with every other stream over the same directory.
  const int nFd = openat(nDirFd, ".", kDirOpenFlags);
  if (nFd < 0) {
    return nullptr;
  }
  return AdoptDirStream(nFd);
}

DirStream AdoptDirStream(int nListFd) { return std::make_unique<CDirEntries>(nListFd); }

int OpenStartDirectory(const std::string& strDir, WalkNaming naming, std::string& strPath, DirId& id, int* pnListFd) {
  int nListFd = -1;
  const int nFd = OpenListableDir(AT_FDCWD, strDir.c_str(), false, &nListFd);
  if (nFd < 0) return -1;
  const auto failed = [nFd, nListFd] {
    const int nErrno = errno;
    close(nListFd);
    errno = nErrno;
    return CloseFailed(nFd);
  };
  strPath = naming == WalkNaming::kBelowStart ? std::string() : strDir;
  if (naming == WalkNaming::kAbsolute && !DirectoryPathOf(nFd, strDir, strPath)) return failed();
  if (!IdentityOf(nFd, id)) return failed();
  if (pnListFd != nullptr) {
    *pnListFd = nListFd;
  } else {
    close(nListFd);
  }
  return nFd;
}

int EnterSubdirectory(int nParentFd, const char* name, bool bFollowLinks,
                      const std::function<bool(const DirId&)>& isOnWalkPath, DirId& id, int* pnListFd) {
  int nListFd = -1;
  const int nFd = OpenListableDir(nParentFd, name, !bFollowLinks, &nListFd);
  if (nFd < 0) return -1;
  const auto fail = [nFd, nListFd](int nErrno) {
    close(nListFd);
    close(nFd);
    errno = nErrno;
    return -1;
  };
  if (!IdentityOf(nFd, id)) return fail(errno);
  if (isOnWalkPath(id)) return fail(ELOOP);
  if (pnListFd != nullptr) {
    *pnListFd = nListFd;
  } else {
    close(nListFd);
  }
  return nFd;
}

}  // namespace wendax
