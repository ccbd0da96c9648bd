#pragma once
// CUserSettings: the dialog's settings that are no part of the default file,
// kept where Linux keeps a program's settings: the INI file
// $XDG_CONFIG_HOME/wendax/wendax.conf (~/.config/wendax/wendax.conf when
// the variable is unset or empty), read and written with QSettings. A key is
// read when it is asked for and written at once when it is set, so that the
// setting holds for the next start however the dialog ends. Keys:
//
//   follow-links   bool, false when missing: the walks of path rows and the
//                  static expansion also enter symbolic links to directories

#include <memory>

#include <QString>

class QSettings;

namespace wendax {

class CUserSettings {
 public:
  // The settings in the file that QStandardPaths names (see above).
  CUserSettings();
  // The settings in `strFile`.
  explicit CUserSettings(const QString& strFile);
  ~CUserSettings();
  CUserSettings(const CUserSettings&) = delete;
  CUserSettings& operator=(const CUserSettings&) = delete;

  // $XDG_CONFIG_HOME/wendax/wendax.conf, or ~/.config/wendax/wendax.conf.
  static QString DefaultFilePath();

  QString FilePath() const;

  bool FollowLinks() const;
  void SetFollowLinks(bool bFollowLinks);

 private:
  std::unique_ptr<QSettings> m_pSettings;
};

}  // namespace wendax
