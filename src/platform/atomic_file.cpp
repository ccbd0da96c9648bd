// Writing a file through a temporary file beside it and rename(2).

#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wendax {

namespace {

// Replaces a file's contents in one step, so that a reader of the name finds either the old bytes
// or the new ones. WriteFileAtomically follows symbolic links to the real file, fills a temporary
// file in the same folder, sets its permissions, flushes it and renames it over the target. When a
// step up to the rename fails, the error gets that step with the system's reason, and a temporary
// file already made is removed.
constexpr int kMaxLinkHops = 40;

std::string FolderOf(const std::string& strPath) {
  const std::size_t nSlash = strPath.rfind('/');
  if (nSlash == std::string::npos) return ".";
  return nSlash == 0 ? std::string("/") : strPath.substr(0, nSlash);
}

std::string BaseNameOf(const std::string& strPath) {
  const std::size_t nSlash = strPath.rfind('/');
  return nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
}

std::string ReasonOf(const char* pszStep, int nErrno) {
  return std::string(pszStep) + ": " + std::strerror(nErrno);
}

// The link text of `strPath`, or nothing when it is no symbolic link.
bool ReadLink(const std::string& strPath, std::string& strTarget) {
  std::string strBuffer(256, '\0');
  for (;;) {
    // readlink(2) cuts a long target without an error and adds no terminator. A result that fills
    // the buffer may therefore be cut, and is read again with twice the room: 256, then 512 bytes.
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
  // write(2) may take only part of the bytes: after 4096 of 10000, the loop goes on with the
  // remaining 5904. A call interrupted by a signal is repeated.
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

// The permission bits a file made by open(2) with 0666 gets.
mode_t NewFileMode() {
  // umask(2) tells the old mask only by setting a new one, so the second call puts it back. A mask
  // of 027 gives 0640.
  const mode_t nMask = ::umask(022);
  ::umask(nMask);
  return 0666 & ~nMask;
}

}  // namespace

std::string ResolveSymbolicLinks(const std::string& strPath) {
  std::string strCurrent = strPath;
  for (int nHop = 0; nHop < kMaxLinkHops; ++nHop) {
    std::string strTarget;
    if (!ReadLink(strCurrent, strTarget)) break;
    // A relative target counts from the link's own folder: "/a/b" pointing to "c/d" becomes
    // "/a/c/d".
    strCurrent = (!strTarget.empty() && strTarget.front() == '/')
                     ? strTarget
                     : FolderOf(strCurrent) + "/" + strTarget;
  }
  return strCurrent;
}

bool WriteFileAtomically(const std::string& strPath, std::string_view bytes, AtomicWriteError& error) {
  // Renaming over a link would replace the link itself, so its target is found first.
  const std::string strTarget = ResolveSymbolicLinks(strPath);
  // The same folder means the same file system, which rename(2) needs.
  std::string strTemporary = FolderOf(strTarget) + "/." + BaseNameOf(strTarget) + ".XXXXXX";
  const int nFd = ::mkostemp(strTemporary.data(), O_CLOEXEC);
  if (nFd < 0) {
    error.strReason = ReasonOf("cannot create a file in its folder", errno);
    return false;
  }
  struct stat existing {};
  // mkostemp makes the file with mode 0600, so the mode of the file being replaced is carried
  // over.
  const mode_t nMode = ::stat(strTarget.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();

  const char* pszFailedStep = nullptr;
  if (!WriteAll(nFd, bytes)) {
    pszFailedStep = "cannot write";
  } else if (::fchmod(nFd, nMode) != 0) {
    pszFailedStep = "cannot set its permissions";
  } else if (::fsync(nFd) != 0) {
    pszFailedStep = "cannot flush it to the disk";
  }
  // Saved here because close may change errno.
  const int nErrno = errno;
  if (::close(nFd) != 0 && pszFailedStep == nullptr) {
    error.strReason = ReasonOf("cannot write", errno);
    ::unlink(strTemporary.c_str());
    return false;
  }
  if (pszFailedStep != nullptr) {
    error.strReason = ReasonOf(pszFailedStep, nErrno);
    ::unlink(strTemporary.c_str());
    return false;
  }
  if (::rename(strTemporary.c_str(), strTarget.c_str()) != 0) {
    error.strReason = ReasonOf("cannot replace it", errno);
    ::unlink(strTemporary.c_str());
    return false;
  }
  // The rename itself reaches the disk with its folder.
  const int nDirFd = ::open(FolderOf(strTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (nDirFd >= 0) {
    ::fsync(nDirFd);
    ::close(nDirFd);
  }
  return true;
}

}  // namespace wendax
