// Writing a file through a temporary file beside it and rename(2).

#include "desktop/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text/path_names.h"

namespace wendax {

namespace {

constexpr int kMaxLinkHops = 40;
constexpr int kTemporaryAttempts = 8;
constexpr std::size_t kTemporarySuffixLength = 6;  // the "XXXXXX" of mkostemp

std::string ReasonOf(const char* pszStep, int nErrno) { return std::string(pszStep) + ": " + std::strerror(nErrno); }

// The link text of `strPath`, or nothing when it is no symbolic link.
bool ReadLink(const std::string& strPath, std::string& strTarget) {
  std::string strBuffer(256, '\0');
  for (;;) {
    const ssize_t nLength = ::readlink(strPath.c_str(), strBuffer.data(), strBuffer.size());
    if (nLength < 0) return false;
    if (static_cast<std::size_t>(nLength) < strBuffer.size()) {
      strTarget.assign(strBuffer.data(), static_cast<std::size_t>(nLength));
      return true;
    }
    strBuffer.resize(strBuffer.size() * 2);
  }
}

bool WriteAll(int nFd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t nWritten = ::write(nFd, bytes.data(), bytes.size());
    if (nWritten < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(nWritten));
  }
  return true;
}

// Whether `strName` is a name mkostemp gives a temporary file for
// `strBase`: a dot, the base name, a dot and six letters or digits.
bool IsTemporaryNameOf(const std::string& strName, const std::string& strBase) {
  const std::string strPrefix = "." + strBase + ".";
  if (strName.size() != strPrefix.size() + kTemporarySuffixLength) return false;
  if (strName.compare(0, strPrefix.size(), strPrefix) != 0) return false;
  for (std::size_t n = strPrefix.size(); n < strName.size(); ++n) {
    const char ch = strName[n];
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))) return false;
  }
  return true;
}

// Removes the temporary files of `strBase` that killed saves left in
// `strFolder`. A save holds a lock on its temporary file until the file has
// its final name, so one that can be locked has lost its writer.
void RemoveAbandonedTemporaries(const std::string& strFolder, const std::string& strBase) {
  DIR* pDir = ::opendir(strFolder.c_str());
  if (pDir == nullptr) return;
  while (const dirent* pEntry = ::readdir(pDir)) {
    if (!IsTemporaryNameOf(pEntry->d_name, strBase)) continue;
    const int nFd = ::openat(::dirfd(pDir), pEntry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (nFd < 0) continue;
    struct stat info {};
    if (::fstat(nFd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(nFd, LOCK_EX | LOCK_NB) == 0) {
      ::unlinkat(::dirfd(pDir), pEntry->d_name, 0);
    }
    ::close(nFd);
  }
  ::closedir(pDir);
}

// Creates the temporary file for `strTarget` in `strTemporary` and locks
// it; -1 with errno set when it cannot be made. A file that another save's
// cleanup got hold of first is given up for a new one.
int CreateLockedTemporary(const std::string& strTarget, std::string& strTemporary) {
  for (int nAttempt = 0; nAttempt < kTemporaryAttempts; ++nAttempt) {
    strTemporary = FolderOf(strTarget) + "/." + BaseNameOf(strTarget) + ".XXXXXX";
    const int nFd = ::mkostemp(strTemporary.data(), O_CLOEXEC);
    if (nFd < 0) return -1;
    struct stat info {};
    if (::flock(nFd, LOCK_EX | LOCK_NB) == 0 && ::fstat(nFd, &info) == 0 && info.st_nlink > 0) return nFd;
    ::close(nFd);
  }
  errno = EAGAIN;
  return -1;
}

// Whether the kernel follows the symbolic link `strLink` for this process
// as fs.protected_symlinks = 1 has it: outside a sticky folder that all may
// write to, always; inside one, when the link belongs to the process's
// user or to the folder's owner.
bool MayFollowLink(const std::string& strLink) {
  struct stat link {};
  struct stat folder {};
  if (::lstat(strLink.c_str(), &link) != 0 || ::stat(FolderOf(strLink).c_str(), &folder) != 0) return false;
  const bool bShared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !bShared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// The permission bits a file made by open(2) with 0666 gets.
mode_t NewFileMode() {
  const mode_t nMask = ::umask(022);
  ::umask(nMask);
  return 0666 & ~nMask;
}

}  // namespace

std::string ResolveSymbolicLinks(const std::string& strPath, std::string* pRefusedLink) {
  std::string strCurrent = strPath;
  if (pRefusedLink != nullptr) pRefusedLink->clear();
  for (int nHop = 0; nHop < kMaxLinkHops; ++nHop) {
    std::string strTarget;
    if (!ReadLink(strCurrent, strTarget)) break;
    if (pRefusedLink != nullptr && !MayFollowLink(strCurrent)) {
      *pRefusedLink = strCurrent;
      break;
    }
    strCurrent = (!strTarget.empty() && strTarget.front() == '/') ? strTarget : FolderOf(strCurrent) + "/" + strTarget;
  }
  return strCurrent;
}

bool WriteFileAtomically(const std::string& strPath, std::string_view bytes, AtomicWriteError& error) {
  std::string strRefusedLink;
  const std::string strTarget = ResolveSymbolicLinks(strPath, &strRefusedLink);
  if (!strRefusedLink.empty()) {
    error.strReason = "it is a symbolic link (" + strRefusedLink +
                      ") that the system does not follow for you: it is in a folder all may write to, and belongs to "
                      "neither you nor the folder's owner";
    return false;
  }
  // A FIFO or a device of that name is someone else's; it is not replaced.
  struct stat target {};
  const bool bExists = ::stat(strTarget.c_str(), &target) == 0;
  if (bExists && !S_ISREG(target.st_mode)) {
    error.strReason = "it is not a regular file";
    return false;
  }
  // Nor is a file this user may not write, which the rename would replace.
  if (bExists && ::faccessat(AT_FDCWD, strTarget.c_str(), W_OK, AT_EACCESS) != 0) {
    error.strReason = ReasonOf("you may not write it", errno);
    return false;
  }
  // What earlier saves left when they were killed goes first, which also
  // gives its space back to a full disk.
  RemoveAbandonedTemporaries(FolderOf(strTarget), BaseNameOf(strTarget));
  std::string strTemporary;
  const int nFd = CreateLockedTemporary(strTarget, strTemporary);
  if (nFd < 0) {
    error.strReason = ReasonOf("cannot create a file in its folder", errno);
    return false;
  }
  struct stat existing {};
  const mode_t nMode = ::stat(strTarget.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();

  const char* pszFailedStep = nullptr;
  if (!WriteAll(nFd, bytes)) {
    pszFailedStep = "cannot write";
  } else if (::fchmod(nFd, nMode) != 0) {
    pszFailedStep = "cannot set its permissions";
  } else if (::fsync(nFd) != 0) {
    pszFailedStep = "cannot flush it to the disk";
  } else if (::rename(strTemporary.c_str(), strTarget.c_str()) != 0) {
    pszFailedStep = "cannot replace it";
  }
  // The file stays open, and so locked, until it has its final name or is
  // gone; after a successful fsync, closing it can lose nothing.
  if (pszFailedStep != nullptr) {
    error.strReason = ReasonOf(pszFailedStep, errno);
    ::unlink(strTemporary.c_str());
    ::close(nFd);
    return false;
  }
  ::close(nFd);
  // The rename itself reaches the disk with its folder.
  const int nDirFd = ::open(FolderOf(strTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (nDirFd >= 0) {
    ::fsync(nDirFd);
    ::close(nDirFd);
  }
  return true;
}

}  // namespace wendax
