#pragma once
// Opening a file of the search list: in a text editor, where the classic
// program ran "notepad " and the name, or with the desktop's own application
// for it, where it asked the shell to "open" it; and opening the file of a
// result row at its line, in the user's editor. The program is started
// directly with an argument vector, never through a shell, and the name is
// its one argument with its bytes unchanged, so no byte of a name can change
// what runs. Tests switch it to scripted mode, which starts nothing and
// records every request. The desktop's opener is watched where the caller
// wants to hear that it failed after it started (see OpenFailed).

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/exit_watch.h"

namespace wendax {

enum class OpenKind {
  kTextEditor,   // a search-list row in a text editor
  kDesktop,      // with the desktop's application for it, no line
  kOpenCommand,  // at a line, by the user's open command
  kLineEditor,   // at a line, in the desktop's default editor for plain text
};

struct OpenRecord {
  OpenKind kind = OpenKind::kTextEditor;
  std::string strName;                 // the name exactly as given, bytes
  std::string strProgram;              // the program started (its name)
  std::vector<std::string> arguments;  // its arguments after the program name
  std::int64_t nLine = 0;              // the line asked for, 0 for none
};

// How a request to open a file went.
struct OpenOutcome {
  bool bStarted = false;
  std::string strCommand;  // what was started, or tried: the program and its arguments (CommandLineText)
  std::string strReason;   // why it could not start, or why it failed after it had started
};

// Told later, on the event loop, that a request which had started the
// desktop's opener failed after all: the opener ended, within the time
// that CFileOpener::SetOpenerWatchedFor sets, with a status other than 0,
// having found no application for the file, or the application could not
// open it. The outcome's strReason says so.
using OpenFailed = std::function<void(const OpenOutcome& outcome)>;

class CFileOpener {
 public:
  // Starts a text editor on `strName`: the first editor of TextEditors()
  // found on the search path, or the desktop's opener when there is none.
  // Does not wait for it. Returns whether the program could be started.
  bool OpenInTextEditor(const std::string& strName);

  // Starts the desktop's opener ("xdg-open") on `strName`. Does not wait.
  bool OpenWithDesktop(const std::string& strName);

  // Opens `strPath` at line `nLine` in the user's editor and does not wait:
  // by `strOpenCommand` (see OpenCommandArguments) unless it is blank;
  // otherwise by the desktop's default application for plain text when
  // the way it is told a line is known (LineCommandOfDesktopApplication)
  // and it is on the search path; otherwise with the desktop's opener,
  // without a line.
  // When it falls back to the desktop's opener, `fnFailed` hears of a
  // failure that comes after the start.
  OpenOutcome OpenAtLine(const std::string& strPath, std::int64_t nLine, const std::string& strOpenCommand,
                         OpenFailed fnFailed = {});

  // The same as OpenWithDesktop, with the reason when it fails; when it has
  // started, `fnFailed` hears of a failure that comes after the start.
  OpenOutcome OpenWithDesktopApplication(const std::string& strPath, OpenFailed fnFailed = {});

  // The desktop's opener hands a file on and ends at once, unless it runs
  // the application itself (as on a desktop it does not know); a status
  // given later than this is the application's, not the opener's verdict,
  // and is not reported. 10 seconds unless set otherwise.
  void SetOpenerWatchedFor(std::chrono::steady_clock::duration watchedFor) { m_openerWatchedFor = watchedFor; }

  // Whether the end of an opener started with an OpenFailed is awaited.
  bool IsWatching() const { return m_watch.IsWatching(); }

  // The desktop's default application for plain text, the name of its
  // .desktop file as "xdg-mime query default text/plain" tells it; empty
  // when there is none or it cannot be asked. Scripted, the answer set
  // with SetDefaultTextApplication.
  std::string DefaultTextApplication() const;
  void SetDefaultTextApplication(std::string strDesktopId) { m_strScriptedTextApplication = std::move(strDesktopId); }

  // The programs tried for OpenInTextEditor, in order.
  static std::vector<std::string> TextEditors();

  // The program that OpenInTextEditor starts: the first of TextEditors()
  // that is an executable file on `strSearchPath` (folders separated by
  // ':'), otherwise "xdg-open".
  static std::string FindTextEditor(std::string_view strSearchPath);

  // The full path of the executable file `strProgram` on `strSearchPath`, or
  // empty when there is none.
  static std::string FindOnSearchPath(const std::string& strProgram, std::string_view strSearchPath);

  // The arguments a program is given to open `strName`: the name alone, with
  // "./" put before a name that begins with '-', so that it is never taken
  // for an option.
  static std::vector<std::string> ArgumentsFor(const std::string& strName);

  // Starts `strProgram` (found on the search path) with `arguments`, in a
  // session of its own, with its standard streams on /dev/null, and does not
  // wait for it: an intermediate child starts it and ends at once, so the
  // program never becomes a child of this process. Returns whether it was
  // started.
  static bool StartDetached(const std::string& strProgram, const std::vector<std::string>& arguments) {
    return TryStartDetached(strProgram, arguments) == 0;
  }

  // StartDetached, which returns 0 when the program was started, else why
  // not as an errno value (ENOENT when it is not on the search path).
  static int TryStartDetached(const std::string& strProgram, const std::vector<std::string>& arguments);

  void SetScripted(bool bScripted) { m_bScripted = bScripted; }
  bool IsScripted() const { return m_bScripted; }
  const std::vector<OpenRecord>& Records() const { return m_records; }
  void ClearRecords() { m_records.clear(); }

 private:
  // Starts `strProgram` on `strName` (see ArgumentsFor).
  OpenOutcome Open(OpenKind kind, const std::string& strProgram, const std::string& strName, OpenFailed fnFailed = {});
  // Records `arguments` (the program first) and starts them unless
  // scripted: the desktop's opener watched when `fnFailed` is given and the
  // system allows it, anything else detached.
  OpenOutcome Start(OpenKind kind, const std::string& strName, std::int64_t nLine,
                    const std::vector<std::string>& arguments, OpenFailed fnFailed = {});

  bool m_bScripted = false;
  CExitWatch m_watch;
  std::chrono::steady_clock::duration m_openerWatchedFor = std::chrono::seconds(10);
  std::string m_strScriptedTextApplication;
  std::vector<OpenRecord> m_records;
};

}  // namespace wendax
