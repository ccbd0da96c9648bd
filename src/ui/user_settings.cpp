// The dialog's own settings file, with QSettings.

#include "ui/user_settings.h"

#include <algorithm>

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace wendax {

namespace {

// Keeps the dialog's settings in one INI file through a single QSettings object that every getter
// and setter shares. Getters call sync() before reading, so a change made on disk by another
// instance or an editor is picked up, and setters call it after writing, so the value reaches the
// file at once. Missing or unusable values turn into defaults rather than errors. AddRecentSearch
// builds on RecentSearches and rewrites the whole array.
constexpr char kFollowLinksKey[] = "follow-links";
constexpr char kOpenCommandKey[] = "open-command";
constexpr char kColumnWidthsKey[] = "column-widths";
constexpr char kSortColumnKey[] = "sort-column";
constexpr char kSortReversedKey[] = "sort-reversed";
constexpr char kWindowGeometryKey[] = "window-geometry";
// An array in QSettings: its entries are stored as recent-searches/1/text, recent-searches/2/text
// and so on, with their number in recent-searches/size.
constexpr char kRecentSearchesKey[] = "recent-searches";
constexpr char kRecentSearchKey[] = "text";

}  // namespace

CUserSettings::CUserSettings() : CUserSettings(DefaultFilePath()) {}

CUserSettings::CUserSettings(const QString& strFile)
    : m_pSettings(std::make_unique<QSettings>(strFile, QSettings::IniFormat)) {}

// Defined here because the header only forward-declares QSettings, and unique_ptr needs the
// complete type to delete it.
CUserSettings::~CUserSettings() = default;

QString CUserSettings::ConfigDirectory() {
  // XDG_CONFIG_HOME when set and not empty, else ~/.config.
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/wendax");
}

QString CUserSettings::DefaultFilePath() { return ConfigDirectory() + QStringLiteral("/wendax.conf"); }

QString CUserSettings::FilePath() const { return m_pSettings->fileName(); }

bool CUserSettings::FollowLinks() const {
  m_pSettings->sync();  // another instance may have changed it
  return m_pSettings->value(QLatin1String(kFollowLinksKey), false).toBool();
}

void CUserSettings::SetFollowLinks(bool bFollowLinks) {
  m_pSettings->setValue(QLatin1String(kFollowLinksKey), bFollowLinks);
  m_pSettings->sync();
}

std::string CUserSettings::OpenCommand() const {
  m_pSettings->sync();  // the user may have edited the file meanwhile
  const QByteArray command = m_pSettings->value(QLatin1String(kOpenCommandKey)).toString().toUtf8();
  return std::string(command.constData(), static_cast<std::size_t>(command.size()));
}

void CUserSettings::SetOpenCommand(const std::string& strCommand) {
  m_pSettings->setValue(QLatin1String(kOpenCommandKey),
                        QString::fromUtf8(strCommand.data(), static_cast<qsizetype>(strCommand.size())));
  m_pSettings->sync();
}

std::vector<int> CUserSettings::ColumnWidths() const {
  m_pSettings->sync();
  // A list, or a single number, as QSettings reads a value with commas.
  const QVariant value = m_pSettings->value(QLatin1String(kColumnWidthsKey));
  // SetColumnWidths stores one string, which comes back whole and is split here; an unquoted
  // 60,200,50 typed into the file arrives as a list already. A missing key gives one empty text,
  // skipped below.
  const QStringList texts =
      value.typeId() == QMetaType::QStringList ? value.toStringList() : value.toString().split(QLatin1Char(','));
  std::vector<int> widths;
  for (const QString& strText : texts) {
    // Blank parts are dropped and so shorten the result: "60,,50" gives two widths, while
    // "60,x,50" gives 60, 0, 50. The dialog takes widths over only when their count equals its
    // column count.
    if (!strText.trimmed().isEmpty()) widths.push_back(strText.trimmed().toInt());
  }
  return widths;
}

void CUserSettings::SetColumnWidths(const std::vector<int>& widths) {
  QStringList texts;
  for (const int nWidth : widths) texts.append(QString::number(nWidth));
  m_pSettings->setValue(QLatin1String(kColumnWidthsKey), texts.join(QLatin1Char(',')));
  m_pSettings->sync();
}

CUserSettings::Sort CUserSettings::LastSort() const {
  m_pSettings->sync();
  Sort sort;
  bool bNumber = false;
  sort.nColumn = m_pSettings->value(QLatin1String(kSortColumnKey), -1).toInt(&bNumber);
  // A failed toInt returns 0, which would name the "%" column, so it is turned back into "none".
  if (!bNumber) sort.nColumn = -1;
  sort.bReversed = m_pSettings->value(QLatin1String(kSortReversedKey), false).toBool();
  return sort;
}

void CUserSettings::SetLastSort(const Sort& sort) {
  m_pSettings->setValue(QLatin1String(kSortColumnKey), sort.nColumn);
  m_pSettings->setValue(QLatin1String(kSortReversedKey), sort.bReversed);
  m_pSettings->sync();
}

QByteArray CUserSettings::WindowGeometry() const {
  m_pSettings->sync();
  return m_pSettings->value(QLatin1String(kWindowGeometryKey)).toByteArray();
}

void CUserSettings::SetWindowGeometry(const QByteArray& geometry) {
  m_pSettings->setValue(QLatin1String(kWindowGeometryKey), geometry);
  m_pSettings->sync();
}

std::vector<std::string> CUserSettings::RecentSearches() const {
  m_pSettings->sync();
  std::vector<std::string> searches;
  const int nCount = m_pSettings->beginReadArray(QLatin1String(kRecentSearchesKey));
  // The limit counts texts kept, not entries read, so empty entries use up no place.
  for (int i = 0; i < nCount && searches.size() < kMaxRecentSearches; ++i) {
    m_pSettings->setArrayIndex(i);
    const QByteArray text = m_pSettings->value(QLatin1String(kRecentSearchKey)).toByteArray();
    if (!text.isEmpty()) searches.emplace_back(text.constData(), static_cast<std::size_t>(text.size()));
  }
  // Closes the array's key prefix; without it later reads and writes would land below
  // recent-searches.
  m_pSettings->endArray();
  return searches;
}

void CUserSettings::AddRecentSearch(const std::string& strSearch) {
  if (strSearch.empty()) return;
  // Read afresh, so texts another instance has added meanwhile are kept.
  std::vector<std::string> searches = RecentSearches();
  // With a, b, c kept, adding b gives b, a, c.
  searches.erase(std::remove(searches.begin(), searches.end(), strSearch), searches.end());
  searches.insert(searches.begin(), strSearch);
  if (searches.size() > kMaxRecentSearches) searches.resize(kMaxRecentSearches);
  // Clears the old entries first, as a shorter array would otherwise leave the surplus ones in the
  // file.
  m_pSettings->remove(QLatin1String(kRecentSearchesKey));
  m_pSettings->beginWriteArray(QLatin1String(kRecentSearchesKey), static_cast<int>(searches.size()));
  for (std::size_t i = 0; i < searches.size(); ++i) {
    m_pSettings->setArrayIndex(static_cast<int>(i));
    m_pSettings->setValue(QLatin1String(kRecentSearchKey),
                          QByteArray(searches[i].data(), static_cast<qsizetype>(searches[i].size())));
  }
  m_pSettings->endArray();
  m_pSettings->sync();
}

}  // namespace wendax
