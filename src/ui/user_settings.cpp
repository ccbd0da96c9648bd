// The dialog's own settings file, with QSettings.

#include "ui/user_settings.h"

#include <QSettings>
#include <QStandardPaths>

namespace wendax {

namespace {

constexpr char kFollowLinksKey[] = "follow-links";

}  // namespace

CUserSettings::CUserSettings() : CUserSettings(DefaultFilePath()) {}

CUserSettings::CUserSettings(const QString& strFile)
    : m_pSettings(std::make_unique<QSettings>(strFile, QSettings::IniFormat)) {}

CUserSettings::~CUserSettings() = default;

QString CUserSettings::DefaultFilePath() {
  // XDG_CONFIG_HOME when set and not empty, else ~/.config.
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/wendax/wendax.conf");
}

QString CUserSettings::FilePath() const { return m_pSettings->fileName(); }

bool CUserSettings::FollowLinks() const {
  m_pSettings->sync();  // another instance may have changed it
  return m_pSettings->value(QLatin1String(kFollowLinksKey), false).toBool();
}

void CUserSettings::SetFollowLinks(bool bFollowLinks) {
  m_pSettings->setValue(QLatin1String(kFollowLinksKey), bFollowLinks);
  m_pSettings->sync();
}

}  // namespace wendax
