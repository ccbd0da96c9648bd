#pragma once
// Opening a file of the search list: in a text editor, where the classic
// program ran "notepad " and the name, or with the desktop's own application
// for it, where it asked the shell to "open" it. The program is started
// directly with an argument vector, never through a shell, and the name is
// its one argument with its bytes unchanged, so no byte of a name can change
// what runs. Tests switch it to scripted mode, which starts nothing and
// records every request.

#include <string>
#include <string_view>
#include <vector>

namespace wendax {

enum class OpenKind { kTextEditor, kDesktop };

struct OpenRecord {
  OpenKind kind = OpenKind::kTextEditor;
  std::string strName;                 // the name exactly as given, bytes
  std::string strProgram;              // the program started (its name)
  std::vector<std::string> arguments;  // its arguments after the program name
};

class CFileOpener {
 public:
  // Starts a text editor on `strName`: the first editor of TextEditors()
  // found on the search path, or the desktop's opener when there is none.
  // Does not wait for it. Returns whether the program could be started.
  bool OpenInTextEditor(const std::string& strName);

  // Starts the desktop's opener ("xdg-open") on `strName`. Does not wait.
  bool OpenWithDesktop(const std::string& strName);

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
  static bool StartDetached(const std::string& strProgram, const std::vector<std::string>& arguments);

  void SetScripted(bool bScripted) { m_bScripted = bScripted; }
  bool IsScripted() const { return m_bScripted; }
  const std::vector<OpenRecord>& Records() const { return m_records; }
  void ClearRecords() { m_records.clear(); }

 private:
  bool Open(OpenKind kind, const std::string& strProgram, const std::string& strName);

  bool m_bScripted = false;
  std::vector<OpenRecord> m_records;
};

}  // namespace wendax
