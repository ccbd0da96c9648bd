#pragma once
// CExitWatch: programs started as children of this process, each in a
// session of its own with its standard streams on /dev/null, directly with
// an argument vector (no shell), whose end is told on the event loop of the
// thread that started them. The desktop's opener ends soon after it has
// handed a file to an application, and its exit status says whether it
// found one: that is what this hears of. A program still running when the
// watch goes keeps running; the system reaps it when it ends.
//
// It watches through a process file descriptor (pidfd_open, Linux 5.3);
// where there is none, IsAvailable says so and nothing can be watched.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wendax {

// The child's side of starting a program, between fork and exec: its own
// session, its standard streams on `nNull`, then execve of `pszExecutable`
// (a path) with `argv`. When that fails, its errno is written to
// `nErrorPipe` and the child ends with status 127. It calls only
// async-signal-safe functions, as a child of a process with threads must.
[[noreturn]] void ExecInChild(const char* pszExecutable, char* const* argv, int nNull, int nErrorPipe);

class CExitWatch {
 public:
  // What a watched program came to: its exit status, or 128 plus the
  // number of the signal that ended it, and how long it ran.
  using Ended = std::function<void(int nStatus, std::chrono::steady_clock::duration ran)>;

  CExitWatch();
  ~CExitWatch();
  CExitWatch(const CExitWatch&) = delete;
  CExitWatch& operator=(const CExitWatch&) = delete;

  // Whether this system lets a program's end be watched.
  static bool IsAvailable();

  // Starts the executable file `strExecutable` with `arguments` (its name
  // first) and calls `fnEnded` when it ends. 0 when it was started, else
  // why not as an errno value; fnEnded is then never called.
  int Start(const std::string& strExecutable, const std::vector<std::string>& arguments, Ended fnEnded);

  // Whether a program started here has not been heard to end yet.
  bool IsWatching() const { return !m_children.empty(); }

 private:
  struct Child;
  void OnEnded(Child* pChild);

  std::vector<std::unique_ptr<Child>> m_children;
};

}  // namespace wendax
