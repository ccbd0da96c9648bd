#pragma once
// Keeps every file this process writes below a size while an object of this
// class lives, so that a write beyond it fails with EFBIG as on a full disk,
// also for root. SIGXFSZ is ignored meanwhile.

#include <sys/resource.h>

#include <csignal>

namespace wendax::testing {

class CFileSizeLimit {
 public:
  explicit CFileSizeLimit(rlim_t nBytes) {
    ::getrlimit(RLIMIT_FSIZE, &m_saved);
    m_pfnSavedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_saved;
    limit.rlim_cur = nBytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~CFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_pfnSavedHandler);
  }
  CFileSizeLimit(const CFileSizeLimit&) = delete;
  CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

 private:
  rlimit m_saved{};
  void (*m_pfnSavedHandler)(int) = nullptr;
};

}  // namespace wendax::testing
