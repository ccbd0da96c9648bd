// Programs started as children, their ends heard through process file
// descriptors that a QSocketNotifier watches.

#include "desktop/exit_watch.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <QSocketNotifier>

extern char** environ;

namespace wendax {

namespace {

// A descriptor that becomes readable when process `nPid` ends, or -1. By
// its system call: glibc 2.36's <sys/pidfd.h> declares the wrapper without
// C linkage, so C++ code cannot link to it.
int OpenProcessFd(pid_t nPid) { return static_cast<int>(::syscall(SYS_pidfd_open, nPid, 0)); }

}  // namespace

void ExecInChild(const char* pszExecutable, char* const* argv, int nNull, int nErrorPipe) {
  ::setsid();
  ::dup2(nNull, STDIN_FILENO);
  ::dup2(nNull, STDOUT_FILENO);
  ::dup2(nNull, STDERR_FILENO);
  ::execve(pszExecutable, argv, environ);
  const int nError = errno;
  [[maybe_unused]] const ssize_t nWritten = ::write(nErrorPipe, &nError, sizeof nError);
  ::_exit(127);
}

struct CExitWatch::Child {
  pid_t nPid = -1;
  int nPidFd = -1;
  std::chrono::steady_clock::time_point started;
  Ended fnEnded;
  std::unique_ptr<QSocketNotifier> pNotifier;

  ~Child() {
    pNotifier.reset();
    if (nPidFd >= 0) ::close(nPidFd);
  }
};

CExitWatch::CExitWatch() = default;
CExitWatch::~CExitWatch() = default;

bool CExitWatch::IsAvailable() {
  const int nFd = OpenProcessFd(::getpid());
  if (nFd < 0) return false;
  ::close(nFd);
  return true;
}

int CExitWatch::Start(const std::string& strExecutable, const std::vector<std::string>& arguments, Ended fnEnded) {
  // Everything the child uses is made before fork (see ExecInChild).
  std::vector<std::string> strings = arguments;
  std::vector<char*> argv;
  for (std::string& strArgument : strings) argv.push_back(strArgument.data());
  argv.push_back(nullptr);
  const int nNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (nNull < 0) return errno;
  // The program's exec closes the pipe; a failed exec writes its errno.
  int pipeFds[2] = {-1, -1};
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    const int nError = errno;
    ::close(nNull);
    return nError;
  }
  const pid_t nPid = ::fork();
  if (nPid == 0) ExecInChild(strExecutable.c_str(), argv.data(), nNull, pipeFds[1]);
  const int nForkError = nPid < 0 ? errno : 0;
  ::close(pipeFds[1]);
  ::close(nNull);
  if (nForkError != 0) {
    ::close(pipeFds[0]);
    return nForkError;
  }
  int nExecError = 0;
  ssize_t nRead = 0;
  do {
    nRead = ::read(pipeFds[0], &nExecError, sizeof nExecError);
  } while (nRead < 0 && errno == EINTR);
  ::close(pipeFds[0]);
  if (nRead != 0) {
    // Not started: the child has ended, or ends at once.
    int nStatus = 0;
    while (::waitpid(nPid, &nStatus, 0) < 0 && errno == EINTR) {
    }
    return nRead == static_cast<ssize_t>(sizeof nExecError) ? nExecError : ECHILD;
  }

  auto pChild = std::make_unique<Child>();
  pChild->nPid = nPid;
  pChild->started = std::chrono::steady_clock::now();
  pChild->fnEnded = std::move(fnEnded);
  pChild->nPidFd = OpenProcessFd(nPid);
  if (pChild->nPidFd < 0) {
    // Started, but not to be watched: left to end by itself, its end
    // unheard (the system reaps it when this process ends).
    return 0;
  }
  // The descriptor becomes readable when the program ends.
  pChild->pNotifier = std::make_unique<QSocketNotifier>(pChild->nPidFd, QSocketNotifier::Read);
  Child* pWatched = pChild.get();
  QObject::connect(pChild->pNotifier.get(), &QSocketNotifier::activated, pChild->pNotifier.get(),
                   [this, pWatched] { OnEnded(pWatched); });
  m_children.push_back(std::move(pChild));
  return 0;
}

void CExitWatch::OnEnded(Child* pChild) {
  int nStatus = 0;
  pid_t nWaited = 0;
  do {
    nWaited = ::waitpid(pChild->nPid, &nStatus, WNOHANG);
  } while (nWaited < 0 && errno == EINTR);
  if (nWaited == 0) return;  // not yet: heard again when it is
  const int nExit = nWaited < 0 ? 127 : WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
  const std::chrono::steady_clock::duration ran = std::chrono::steady_clock::now() - pChild->started;
  Ended fnEnded = std::move(pChild->fnEnded);
  // Forgotten before it is told: fnEnded may start another program.
  for (auto it = m_children.begin(); it != m_children.end(); ++it) {
    if (it->get() == pChild) {
      // The notifier whose signal called this goes later, not inside it;
      // its descriptor is closed now, so it must not look at it again.
      QSocketNotifier* pNotifier = it->get()->pNotifier.release();
      pNotifier->setEnabled(false);
      pNotifier->deleteLater();
      m_children.erase(it);
      break;
    }
  }
  if (fnEnded) fnEnded(nExit, ran);
}

}  // namespace wendax
