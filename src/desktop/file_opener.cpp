// Starting an editor or the desktop's opener on a file, detached from the
// program, with fork(2) and execve(2) and no shell.

#include "desktop/file_opener.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <QProcess>

#include "desktop/exit_watch.h"
#include "desktop/open_command.h"

namespace wendax {

namespace {

// Requests to open a file all end in Start, which records the request, builds its display text
// and, unless scripted, launches the argument vector. OpenInTextEditor and the desktop calls reach
// it through Open, which puts the program before the file name; OpenAtLine calls it directly with
// arguments made from a command template, or falls back to the desktop's opener. Start then
// chooses between two launches: through m_watch, when a late failure of the opener is to be
// reported, or through TryStartDetached, which leaves no child behind. Both report failure as an
// errno value, which Start turns into the outcome's reason.
constexpr char kDesktopOpener[] = "xdg-open";

// The regular-file test is needed because access with X_OK also succeeds on a folder that may be
// searched.
bool IsExecutableFile(const std::string& strPath) {
  struct stat info {};
  return ::stat(strPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(strPath.c_str(), X_OK) == 0;
}

// What the desktop's opener (xdg-utils) says by its exit status.
std::string OpenerStatusText(int nStatus) {
  std::string strText = std::string(kDesktopOpener) + " ended with status " + std::to_string(nStatus);
  switch (nStatus) {
    case 1: return strText + ": it did not take its command line";
    case 2: return strText + ": the file or folder does not exist";
    case 3: return strText + ": no program to open it with was found";
    case 4: return strText + ": the program that was to open it failed";
    // Also covers the values CExitWatch makes up: an opener killed by signal 9 arrives as 137 and
    // gets the bare text "xdg-open ended with status 137".
    default: return strText;
  }
}

std::string SearchPath() {
  const char* pszPath = std::getenv("PATH");
  // An unset PATH counts as an empty one, on which no bare program name is found.
  return pszPath != nullptr ? pszPath : "";
}

}  // namespace

std::vector<std::string> CFileOpener::TextEditors() {
  return {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "xed", "pluma", "featherpad", "leafpad"};
}

// A name containing '/' is tested as it stands and the search path is ignored. Otherwise the first
// folder holding an executable regular file of that name wins.
std::string CFileOpener::FindOnSearchPath(const std::string& strProgram, std::string_view strSearchPath) {
  if (strProgram.find('/') != std::string::npos) {
    return IsExecutableFile(strProgram) ? strProgram : std::string();
  }
  std::size_t nStart = 0;
  // With "/usr/bin::/bin" (14 bytes) nStart goes 0, 9, 10 and then 15, which ends the loop. The
  // empty folder at 9 is skipped, so it does not stand for the current directory.
  while (nStart <= strSearchPath.size()) {
    std::size_t nEnd = strSearchPath.find(':', nStart);
    if (nEnd == std::string_view::npos) nEnd = strSearchPath.size();
    const std::string_view folder = strSearchPath.substr(nStart, nEnd - nStart);
    if (!folder.empty()) {
      const std::string strCandidate = std::string(folder) + "/" + strProgram;
      if (IsExecutableFile(strCandidate)) return strCandidate;
    }
    nStart = nEnd + 1;
  }
  return std::string();
}

std::string CFileOpener::FindTextEditor(std::string_view strSearchPath) {
  for (const std::string& strEditor : TextEditors()) {
    if (!FindOnSearchPath(strEditor, strSearchPath).empty()) return strEditor;
  }
  // Returned without looking for it; if it is missing too, Start reports that.
  return kDesktopOpener;
}

std::vector<std::string> CFileOpener::ArgumentsFor(const std::string& strName) {
  if (!strName.empty() && strName.front() == '-') return {"./" + strName};
  return {strName};
}

bool CFileOpener::OpenInTextEditor(const std::string& strName) {
  return Open(OpenKind::kTextEditor, FindTextEditor(SearchPath()), strName).bStarted;
}

bool CFileOpener::OpenWithDesktop(const std::string& strName) { return OpenWithDesktopApplication(strName).bStarted; }

OpenOutcome CFileOpener::Open(OpenKind kind, const std::string& strProgram, const std::string& strName,
                              OpenFailed fnFailed) {
  std::vector<std::string> arguments = ArgumentsFor(strName);
  // Start expects the program as the first element, and takes everything after it as the
  // arguments.
  arguments.insert(arguments.begin(), strProgram);
  return Start(kind, strName, 0, arguments, std::move(fnFailed));
}

OpenOutcome CFileOpener::Start(OpenKind kind, const std::string& strName, std::int64_t nLine,
                               const std::vector<std::string>& arguments, OpenFailed fnFailed) {
  // `arguments` must not be empty, since front() and begin() + 1 are used unchecked. Recording
  // comes before the scripted test, so real and scripted requests are both kept, including those
  // that then fail to start.
  m_records.push_back({kind, strName, arguments.front(), {arguments.begin() + 1, arguments.end()}, nLine});
  OpenOutcome outcome;
  outcome.strCommand = CommandLineText(arguments);
  if (m_bScripted) {
    outcome.bStarted = true;
    return outcome;
  }
  int nError = 0;
  const std::string strExecutable = FindOnSearchPath(arguments.front(), SearchPath());
  // Only a program named exactly "xdg-open" is watched. If any of these conditions fails, the
  // launch is detached and `fnFailed` is never called.
  if (fnFailed && arguments.front() == kDesktopOpener && !strExecutable.empty() && CExitWatch::IsAvailable()) {
    nError = m_watch.Start(strExecutable, arguments,
                           [fnFailed = std::move(fnFailed), strCommand = outcome.strCommand,
                            watchedFor = m_openerWatchedFor](int nStatus, std::chrono::steady_clock::duration ran) {
                             // With the default of 10 seconds, status 3 after 0.2 seconds is
                             // reported and status 3 after 12 seconds is dropped. The limit was
                             // copied at the start, so a later SetOpenerWatchedFor does not affect
                             // an opener already running.
                             if (nStatus == 0 || ran >= watchedFor) return;
                             OpenOutcome failed;
                             failed.strCommand = strCommand;
                             failed.strReason = OpenerStatusText(nStatus);
                             fnFailed(failed);
                           });
  } else {
    nError = TryStartDetached(arguments.front(), {arguments.begin() + 1, arguments.end()});
  }
  outcome.bStarted = nError == 0;
  // ENOENT alone is ambiguous: execve also gives it for a script whose interpreter is missing.
  // Searching again tells the cases apart, and a file that does exist gets the system's error text
  // instead.
  if (nError == ENOENT && FindOnSearchPath(arguments.front(), SearchPath()).empty()) {
    outcome.strReason = "no executable program of that name was found";
  } else if (nError != 0) {
    outcome.strReason = std::strerror(nError);
  }
  return outcome;
}

OpenOutcome CFileOpener::OpenAtLine(const std::string& strPath, std::int64_t nLine, const std::string& strOpenCommand,
                                    OpenFailed fnFailed) {
  // A command of only spaces and tabs counts as blank.
  if (strOpenCommand.find_first_not_of(" \t") != std::string::npos) {
    const std::optional<std::vector<std::string>> arguments = OpenCommandArguments(strOpenCommand, strPath, nLine);
    if (!arguments) {
      // Returns without reaching Start, so a command that cannot be split leaves no record.
      OpenOutcome outcome;
      outcome.strCommand = strOpenCommand;
      outcome.strReason = "a quote is not closed";
      return outcome;
    }
    // `fnFailed` is not passed on, so the user's command runs detached and only a failure to start
    // it is reported.
    return Start(OpenKind::kOpenCommand, strPath, nLine, *arguments);
  }
  const std::string strLineCommand = LineCommandOfDesktopApplication(DefaultTextApplication());
  if (!strLineCommand.empty()) {
    std::optional<std::vector<std::string>> arguments = OpenCommandArguments(strLineCommand, strPath, nLine);
    // The editor is looked up before Start so that a missing one leads to the desktop's opener
    // below rather than to a failed outcome.
    if (arguments && !FindOnSearchPath(arguments->front(), SearchPath()).empty()) {
      return Start(OpenKind::kLineEditor, strPath, nLine, *arguments);
    }
  }
  return OpenWithDesktopApplication(strPath, std::move(fnFailed));
}

OpenOutcome CFileOpener::OpenWithDesktopApplication(const std::string& strPath, OpenFailed fnFailed) {
  return Open(OpenKind::kDesktop, kDesktopOpener, strPath, std::move(fnFailed));
}

std::string CFileOpener::DefaultTextApplication() const {
  // Scripted mode answers before any process is run.
  if (m_bScripted) return m_strScriptedTextApplication;
  if (FindOnSearchPath("xdg-mime", SearchPath()).empty()) return std::string();
  QProcess query;
  query.setStandardInputFile(QProcess::nullDevice());
  query.setStandardErrorFile(QProcess::nullDevice());
  query.start(QStringLiteral("xdg-mime"),
              {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")});
  // It reads a few small files; a desktop that does not answer soon is
  // not waited for.
  if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
    query.kill();
    query.waitForFinished(1000);
    return std::string();
  }
  const QByteArray answer = query.readAllStandardOutput().trimmed();
  return std::string(answer.constData(), static_cast<std::size_t>(answer.size()));
}

int CFileOpener::TryStartDetached(const std::string& strProgram, const std::vector<std::string>& arguments) {
  // Everything the children use is made before fork: after it, in a process
  // with threads, they may only call async-signal-safe functions.
  std::string strExecutable = FindOnSearchPath(strProgram, SearchPath());
  if (strExecutable.empty()) return ENOENT;
  std::vector<std::string> strings;
  strings.reserve(arguments.size() + 1);
  // argv[0] is the name as the caller gave it, while execve gets the path found. `strings` must
  // stay unchanged once argv points into it.
  strings.push_back(strProgram);
  strings.insert(strings.end(), arguments.begin(), arguments.end());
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

  const pid_t nChild = ::fork();
  if (nChild == 0) {
    // The second fork makes the program an orphan when the intermediate child exits, so the system
    // reaps it and this process waits only for the short-lived one. _exit keeps that child from
    // running the exit handlers and flushing the stdio buffers it inherited.
    const pid_t nGrandchild = ::fork();
    if (nGrandchild == 0) ExecInChild(strExecutable.c_str(), argv.data(), nNull, pipeFds[1]);
    ::_exit(nGrandchild < 0 ? 1 : 0);
  }
  // errno is saved before the close calls can change it. The parent must close its own write end,
  // or the read below would never see end of file.
  const int nForkError = nChild < 0 ? errno : 0;
  ::close(pipeFds[1]);
  ::close(nNull);
  // ECHILD stands whenever the result cannot be learned: the wait fails, the intermediate child is
  // killed by a signal, or the read fails or comes up short.
  int nError = nForkError != 0 ? nForkError : ECHILD;
  if (nChild > 0) {
    int nStatus = 0;
    pid_t nWaited = 0;
    do {
      nWaited = ::waitpid(nChild, &nStatus, 0);
    } while (nWaited < 0 && errno == EINTR);
    // Status 0 means only that the second fork worked; whether the program itself runs is learned
    // from the pipe.
    if (nWaited == nChild && WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) {
      int nExecError = 0;
      ssize_t nRead = 0;
      do {
        // Blocks until the exec closes the last write end, giving 0 bytes, or ExecInChild writes
        // its errno, giving sizeof(int) bytes. A file without a usable format, for example, yields
        // ENOEXEC here.
        nRead = ::read(pipeFds[0], &nExecError, sizeof nExecError);
      } while (nRead < 0 && errno == EINTR);
      if (nRead == 0) {
        nError = 0;
      } else if (nRead == static_cast<ssize_t>(sizeof nExecError)) {
        nError = nExecError;
      }
    } else if (nWaited == nChild && WIFEXITED(nStatus)) {
      nError = EAGAIN;  // the intermediate child could not fork
    }
  }
  ::close(pipeFds[0]);
  return nError;
}

}  // namespace wendax
