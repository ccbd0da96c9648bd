#pragma once
// An open directory that the walker and the files it lists share: a listed
// file is opened relative to its directory's descriptor (openat), so that no
// rename or symbolic link put in place after the listing can lead the open
// elsewhere. The descriptor stays open for as long as anyone holds it.

#include <memory>

namespace wendax {

class CDirHandle {
 public:
  // Takes ownership of `nFd`, an open directory (close-on-exec).
  explicit CDirHandle(int nFd) : m_nFd(nFd) {}
  ~CDirHandle();
  CDirHandle(const CDirHandle&) = delete;
  CDirHandle& operator=(const CDirHandle&) = delete;

  int Fd() const { return m_nFd; }

 private:
  int m_nFd;
};

using DirHandle = std::shared_ptr<const CDirHandle>;

// Wraps `nFd` in a shared handle; nullptr when nFd is negative.
DirHandle MakeDirHandle(int nFd);

}  // namespace wendax
