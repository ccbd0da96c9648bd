#pragma once
// CDefaultFileKeeper: where the dialog's default file lives, and reading
// and writing it with the messages a failure gives. The file is the start
// directory's "wendxl02.txt" when there is one, else the one in the
// configuration folder (LocateDefaultFile), which is made when the file is
// first saved there. The settings and rows the file holds are the dialog's;
// this class only moves them to and from the file.

#include <optional>
#include <string>
#include <vector>

#include "searchlist/default_file.h"
#include "searchlist/default_file_location.h"

namespace wendax {

class CDialog;

class CDefaultFileKeeper {
 public:
  // Its messages are boxes owned by `dialog`.
  explicit CDefaultFileKeeper(CDialog& dialog) : m_dialog(dialog) {}

  // Finds the file for the start directory `strStartDir` (with a '/'
  // appended; empty when it was gone).
  void Locate(const std::string& strStartDir);

  // The file, read at the start and saved back there.
  const std::string& Path() const { return m_location.strPath; }
  // Whether it is the start directory's own file, not the configuration
  // folder's.
  bool IsInStartDir() const { return m_location.bInStartDir; }

  // The settings and rows of the file at `strPath`; nothing when it cannot
  // be opened (silently) or is refused (a box says why).
  std::optional<DefaultFileContents> Read(const std::string& strPath);

  // Writes `settings` and `rows` to the file at `strPath`. False when it
  // could not be written and the user chose to keep the dialog open. A file
  // that Read found but did not read (MayReplaceAfterLoad) is kept: a box
  // says so, and asks the same.
  bool Write(const std::string& strPath, const DefaultFileSettings& settings, const std::vector<SearchListRow>& rows);

  // Where the settings file `strSettingsPath` and the default file live,
  // as the About dialog says it, the home folder shown as "~".
  std::string PlaceText(const std::string& strSettingsPath) const;

 private:
  CDialog& m_dialog;
  DefaultFileLocation m_location;
  // A file Read found but did not read, and why.
  std::string m_strUnreadPath;
  std::string m_strUnreadReason;
};

}  // namespace wendax
