#pragma once
// The program's resources as data: dialog templates (controls with their
// identifiers, kinds, texts, positions and sizes in dialog units, styles and
// tab order), the string table and the icons, read from JSON files that the
// program carries as Qt resources.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QIcon>
#include <QString>

namespace wendax {

enum class ControlKind {
  kEdit,        // a one-line edit field
  kPushButton,  // a push button
  kCheckBox,    // a check box
  kListBox,     // a list of texts
  kListView,    // a list of rows in columns with a header
  kStatic,      // a static text
  kGroupBox,    // a frame around other controls
  kIcon,        // an icon from the resources; its text is the icon's number
};

// One control of a dialog template; positions and sizes in dialog units.
struct ControlTemplate {
  int nId = -1;
  ControlKind kind = ControlKind::kStatic;
  std::string strText;  // bytes (UTF-8 in the resource files)
  int nX = 0;
  int nY = 0;
  int nWidth = 0;
  int nHeight = 0;
  std::vector<std::string> styles;

  bool HasStyle(std::string_view strStyle) const;
};

// A dialog: its caption, client size in dialog units, font, window styles and
// its controls in tab order.
struct DialogTemplate {
  int nId = 0;
  std::string strCaption;
  int nWidth = 0;
  int nHeight = 0;
  std::string strFontFace;
  int nFontPoints = 0;
  std::vector<std::string> styles;
  std::vector<ControlTemplate> controls;

  bool HasStyle(std::string_view strStyle) const;
};

class CResourceTable {
 public:
  // Reads the three resource files (JSON); a file that cannot be read or
  // parsed leaves its part of the table empty.
  static CResourceTable FromFiles(const QString& strDialogsFile, const QString& strStringsFile,
                                  const QString& strIconsFile);

  // Each returns false, taking over nothing, when `json` is not a well-formed
  // resource file of its kind.
  bool ParseDialogs(const QByteArray& json);
  bool ParseStrings(const QByteArray& json);
  bool ParseIcons(const QByteArray& json);

  // The dialog template with the number `nId`, or null.
  const DialogTemplate* FindDialog(int nId) const;

  // The string with the number `nId`, empty when there is none.
  std::string LoadString(int nId) const;

  // The icon with the number `nId` in all its sizes; a null icon when there
  // is none.
  QIcon LoadIcon(int nId) const;

 private:
  std::map<int, DialogTemplate> m_dialogs;
  std::map<int, std::string> m_strings;
  std::map<int, std::vector<QString>> m_iconFiles;
};

}  // namespace wendax
