#pragma once
// CUserSettings: the dialog's settings that are no part of the default file,
// kept where Linux keeps a program's settings: the INI file
// $XDG_CONFIG_HOME/wendax/wendax.conf (~/.config/wendax/wendax.conf when
// the variable is unset or empty). A key is read from the file when it is
// asked for and written at once when it is set, so that the setting holds
// for the next start however the dialog ends. Setting a key changes its
// line only (CIniText): what the user wrote stays as written. Values are in
// the forms QSettings reads and writes, so that files written by either
// mean the same; but open-command is taken as written, its quotes and
// commas the command's own. Keys:
//
//   follow-links     bool, false when missing: the walks of path rows and the
//                    static expansion also enter symbolic links to directories
//   open-command     the command that opens a result row's file at its line,
//                    such as "gedit +%l %f" (see OpenCommandArguments); the
//                    desktop's default when missing or blank
//   column-widths    the result list's column widths in pixels, "%" first,
//                    separated by commas
//   sort-column      the column the result list was last sorted by with a
//                    header click (0 "%", 1 "Filename", 3 "Line"), -1 for none
//   sort-reversed    bool: that sort reversed by a second click
//   window-geometry  the main window's size and place (QWidget::saveGeometry)
//   recent-searches  the last search texts searched for, the newest first,
//                    as an array of byte arrays (their exact bytes); its
//                    size is trusted no further than kMaxRecentSearches

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QString>

namespace wendax {

class CIniText;

class CUserSettings {
 public:
  // How many search texts are kept.
  static constexpr std::size_t kMaxRecentSearches = 20;

  // A sort of the result list by a header click.
  struct Sort {
    int nColumn = -1;  // -1: none
    bool bReversed = false;
  };

  // The settings in the file that QStandardPaths names (see above).
  CUserSettings();
  // The settings in `strFile`.
  explicit CUserSettings(const QString& strFile);
  ~CUserSettings();
  CUserSettings(const CUserSettings&) = delete;
  CUserSettings& operator=(const CUserSettings&) = delete;

  // $XDG_CONFIG_HOME/wendax, or ~/.config/wendax: where the settings live.
  static QString ConfigDirectory();
  // That folder's wendax.conf.
  static QString DefaultFilePath();

  QString FilePath() const;

  bool FollowLinks() const;
  void SetFollowLinks(bool bFollowLinks);

  // "Keep an index of the searched directories" (off when missing).
  bool KeepIndex() const;
  void SetKeepIndex(bool bKeepIndex);

  // The open command as bytes, as written after "open-command=" (the
  // blanks around it dropped), empty when missing.
  std::string OpenCommand() const;
  void SetOpenCommand(const std::string& strCommand);

  // The widths kept, empty when missing; a width that is no number is 0.
  std::vector<int> ColumnWidths() const;
  void SetColumnWidths(const std::vector<int>& widths);

  Sort LastSort() const;
  void SetLastSort(const Sort& sort);

  QByteArray WindowGeometry() const;
  void SetWindowGeometry(const QByteArray& geometry);

  // The search texts kept, the newest first, at most kMaxRecentSearches.
  std::vector<std::string> RecentSearches() const;
  // Puts `strSearch` first, taking out an earlier copy of it and the
  // oldest beyond kMaxRecentSearches; an empty text is not kept.
  void AddRecentSearch(const std::string& strSearch);

 private:
  std::optional<std::string> Value(std::string_view key) const;  // in the General section, as written
  void Change(const std::function<void(CIniText&)>& change);     // the file read, changed and replaced

  QString m_strFile;
};

}  // namespace wendax
