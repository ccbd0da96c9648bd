#pragma once
// Opening a file of the search list: in a text editor, where the classic
// program ran "notepad " and the name, or with the desktop's own application
// for it, where it asked the shell to "open" it. Tests switch it to scripted
// mode, which starts nothing and records every request.

#include <string>
#include <string_view>
#include <vector>

namespace wendax {

enum class OpenKind { kTextEditor, kDesktop };

struct OpenRecord {
  OpenKind kind = OpenKind::kTextEditor;
  std::string strName;  // the name exactly as given, bytes
};

class CFileOpener {
 public:
  // Starts a text editor on `strName`, passed as one argument with its bytes
  // unchanged: the first editor of TextEditors() found on the search path,
  // or the desktop's opener when there is none. Does not wait for it.
  // Returns whether a program could be started.
  bool OpenInTextEditor(const std::string& strName);

  // Starts the desktop's opener ("xdg-open") on `strName`. Does not wait.
  bool OpenWithDesktop(const std::string& strName);

  // The programs tried for OpenInTextEditor, in order.
  static std::vector<std::string> TextEditors();

  // The program that OpenInTextEditor starts: the first of TextEditors()
  // that is an executable file on `strSearchPath` (folders separated by
  // ':'), otherwise "xdg-open".
  static std::string FindTextEditor(std::string_view strSearchPath);

  void SetScripted(bool bScripted) { m_bScripted = bScripted; }
  bool IsScripted() const { return m_bScripted; }
  const std::vector<OpenRecord>& Records() const { return m_records; }
  void ClearRecords() { m_records.clear(); }

 private:
  bool Launch(const std::string& strProgram, const std::string& strName);

  bool m_bScripted = false;
  std::vector<OpenRecord> m_records;
};

}  // namespace wendax
