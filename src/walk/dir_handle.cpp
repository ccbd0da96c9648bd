// The shared directory descriptor of the walker and its listed files.

#include "walk/dir_handle.h"

#include <unistd.h>

namespace wendax {

CDirHandle::~CDirHandle() {
  if (m_nFd >= 0) ::close(m_nFd);
}

DirHandle MakeDirHandle(int nFd) {
  if (nFd < 0) return nullptr;
  return std::make_shared<const CDirHandle>(nFd);
}

}  // namespace wendax
