// Starting an editor or the desktop's opener on a file, detached from the
// program: a short-lived shell starts it in the background and ends, so no
// child is left to wait for.

#include "platform/file_opener.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

// Opens files in other programs, and reports whether the program could be started and, if not,
// why. The public calls choose a program and build its arguments, then meet in Start, which
// records the request and, unless scripted mode is on, passes it to TryStartDetached. OpenAtLine
// prefers the caller's command, then a line-aware command for the desktop's default text
// application, and finally the desktop opener. Programs given by bare name are looked up in the
// folders of PATH.
extern char** environ;

namespace wendax {

namespace {

constexpr char kDesktopOpener[] = "xdg-open";

bool IsExecutableFile(const std::string& strPath) {
  struct stat info {};
  return ::stat(strPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(strPath.c_str(), X_OK) == 0;
}

}  // namespace

std::vector<std::string> CFileOpener::TextEditors() {
  return {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad",
          "xed", "pluma", "featherpad", "leafpad"};
}

std::string CFileOpener::FindTextEditor(std::string_view strSearchPath) {
  for (const std::string& strEditor : TextEditors()) {
    std::size_t nStart = 0;
    while (nStart <= strSearchPath.size()) {
      std::size_t nEnd = strSearchPath.find(':', nStart);
      if (nEnd == std::string_view::npos) nEnd = strSearchPath.size();
      const std::string_view folder = strSearchPath.substr(nStart, nEnd - nStart);
      if (!folder.empty() && IsExecutableFile(std::string(folder) + "/" + strEditor)) {
        return strEditor;
      }
      nStart = nEnd + 1;
    }
  }
  return kDesktopOpener;
}

bool CFileOpener::OpenInTextEditor(const std::string& strName) {
  m_records.push_back({OpenKind::kTextEditor, strName});
  if (m_bScripted) return true;
  const char* pszPath = std::getenv("PATH");
  return Launch(FindTextEditor(pszPath != nullptr ? pszPath : ""), strName);
}

bool CFileOpener::OpenWithDesktop(const std::string& strName) {
  m_records.push_back({OpenKind::kDesktop, strName});
  if (m_bScripted) return true;
  return Launch(kDesktopOpener, strName);
}

bool CFileOpener::Launch(const std::string& strProgram, const std::string& strName) {
  // sh -c 'SCRIPT' sh PROGRAM NAME: the program and the name reach the
  // script as $1 and $2, so no byte of them is ever parsed by the shell.
  std::string strShell = "sh";
  std::string strScript = "\"$1\" \"$2\" </dev/null >/dev/null 2>&1 &";
  std::string strZero = "sh";
  std::string strProgramArg = strProgram;
  std::string strNameArg = strName;
  std::string strDashC = "-c";
  char* argv[] = {strShell.data(), strDashC.data(), strScript.data(), strZero.data(),
                  strProgramArg.data(), strNameArg.data(), nullptr};
  pid_t nPid = 0;
  if (::posix_spawnp(&nPid, "sh", nullptr, nullptr, argv, environ) != 0) return false;
  int nStatus = 0;
  pid_t nWaited = 0;
  do {
    nWaited = ::waitpid(nPid, &nStatus, 0);
  } while (nWaited < 0 && errno == EINTR);
  return nWaited == nPid && WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
}

}  // namespace wendax
