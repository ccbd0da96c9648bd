#pragma once
// A small tmpfs mounted on an existing folder while an object of this class
// lives, so that tests can fill a file system up or make it read-only.
// Mounting needs root (CAP_SYS_ADMIN); when it fails, Error() says why.
// The tmpfs is detached lazily at the end, also while a process is still in
// it, and the folder beneath is what it was before.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace wendax::testing {

class CSmallTmpfs {
 public:
  // Mounts a tmpfs of `strSize` bytes (as "64k") on `strFolder`.
  CSmallTmpfs(const std::string& strFolder, const std::string& strSize) : m_strFolder(strFolder) {
    const std::string strOptions = "size=" + strSize + ",mode=0755";
    if (::mount("tmpfs", m_strFolder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, strOptions.c_str()) == 0) {
      m_bMounted = true;
    } else {
      m_strError = "cannot mount a tmpfs on " + m_strFolder + ": " + std::strerror(errno) +
                   " (this needs root with CAP_SYS_ADMIN)";
    }
  }
  ~CSmallTmpfs() {
    if (m_bMounted) ::umount2(m_strFolder.c_str(), MNT_DETACH);
  }
  CSmallTmpfs(const CSmallTmpfs&) = delete;
  CSmallTmpfs& operator=(const CSmallTmpfs&) = delete;

  bool IsMounted() const { return m_bMounted; }
  const std::string& Error() const { return m_strError; }

  // Writes the file `strName` in it until the file system is full; true
  // when a write failed for want of space.
  bool Fill(const std::string& strName) const {
    const int nFd = ::open((m_strFolder + "/" + strName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (nFd < 0) return false;
    const std::string strBlock(4096, 'f');
    int nErrno = 0;
    for (int nBlock = 0; nBlock < 1 << 16 && nErrno == 0; ++nBlock) {
      if (::write(nFd, strBlock.data(), strBlock.size()) < 0) nErrno = errno;
    }
    ::close(nFd);
    return nErrno == ENOSPC;
  }

  // Mounts it again read-only, keeping what it holds.
  bool MakeReadOnly() const {
    return ::mount("tmpfs", m_strFolder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
  }

 private:
  std::string m_strFolder;
  bool m_bMounted = false;
  std::string m_strError;
};

}  // namespace wendax::testing
