#pragma once
// A scope in which the kernel checks permissions as an unprivileged user
// would meet them: a test run as root, whom file permissions do not stop,
// takes on the user and group "nobody" (65534) as its effective ones until
// the scope ends; a test run as another user is unprivileged already and
// stays as it is. Files made in the scope belong to whoever it runs as.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace wendax::testing {

class CUnprivilegedScope {
 public:
  static constexpr uid_t kNobody = 65534;

  CUnprivilegedScope() {
    if (::geteuid() != 0) return;
    // The group first: once the user is no longer root, it may not change.
    if (::setegid(kNobody) != 0 || ::seteuid(kNobody) != 0) {
      m_strReason = std::string("cannot act as the user nobody: ") + std::strerror(errno);
      Restore();
      return;
    }
    m_bSwitched = true;
  }
  ~CUnprivilegedScope() { Restore(); }
  CUnprivilegedScope(const CUnprivilegedScope&) = delete;
  CUnprivilegedScope& operator=(const CUnprivilegedScope&) = delete;

  // Whether the scope checks permissions as an unprivileged user; if not,
  // Reason() says why, for the test to skip.
  bool Ready() const { return m_strReason.empty(); }
  const std::string& Reason() const { return m_strReason; }
  // Whether the scope switched from root to nobody.
  bool Switched() const { return m_bSwitched; }

  // Ends the scope early.
  void Restore() {
    // Back to root: the saved user is root still, so this cannot be refused.
    if (m_bSwitched && ::seteuid(0) != 0) m_strReason = std::string("cannot return to root: ") + std::strerror(errno);
    if (::getegid() != ::getgid() && ::setegid(::getgid()) != 0) m_strReason = "cannot return to the group";
    m_bSwitched = false;
  }

 private:
  bool m_bSwitched = false;
  std::string m_strReason;
};

}  // namespace wendax::testing
