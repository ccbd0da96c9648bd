// The dialog's own settings file, read and changed line by line.

#include "ui/user_settings.h"

#include <algorithm>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include "desktop/atomic_file.h"
#include "ui/ini_text.h"

namespace wendax {

namespace {

constexpr char kFollowLinksKey[] = "follow-links";
constexpr char kKeepIndexKey[] = "keep-index";
constexpr char kOpenCommandKey[] = "open-command";
constexpr char kColumnWidthsKey[] = "column-widths";
constexpr char kSortColumnKey[] = "sort-column";
constexpr char kSortReversedKey[] = "sort-reversed";
constexpr char kWindowGeometryKey[] = "window-geometry";
constexpr char kRecentSearchesKey[] = "recent-searches";
constexpr char kRecentSearchKey[] = "text";
constexpr char kGeneral[] = "General";

// The file's lines; none when it cannot be read (it is missing, say).
CIniText ReadIniFile(const QString& strFile) {
  QFile file(strFile);
  if (!file.open(QIODevice::ReadOnly)) return CIniText();
  const QByteArray bytes = file.readAll();
  return CIniText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

std::optional<int> IniInt(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  bool bNumber = false;
  const int nValue = QString::fromStdString(IniUnquoted(*value)).toInt(&bNumber);
  return bNumber ? std::optional<int>(nValue) : std::nullopt;
}

}  // namespace

CUserSettings::CUserSettings() : CUserSettings(DefaultFilePath()) {}

CUserSettings::CUserSettings(const QString& strFile) : m_strFile(strFile) {}

// Defined here because the header only forward-declares QSettings, and unique_ptr needs the
// complete type to delete it.
CUserSettings::~CUserSettings() = default;

QString CUserSettings::ConfigDirectory() {
  // XDG_CONFIG_HOME when set and not empty, else ~/.config.
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/wendax");
}

QString CUserSettings::DefaultFilePath() { return ConfigDirectory() + QStringLiteral("/wendax.conf"); }

QString CUserSettings::FilePath() const { return m_strFile; }

// Every read takes the file anew: the user, or another instance, may have
// changed it meanwhile.
std::optional<std::string> CUserSettings::Value(std::string_view key) const {
  return ReadIniFile(m_strFile).Value(kGeneral, key);
}

void CUserSettings::Change(const std::function<void(CIniText&)>& change) {
  CIniText text = ReadIniFile(m_strFile);
  change(text);
  QDir().mkpath(QFileInfo(m_strFile).absolutePath());
  AtomicWriteError error;
  WriteFileAtomically(m_strFile.toStdString(), text.Text(), error);  // a setting that cannot be kept is no error
}

bool CUserSettings::FollowLinks() const {
  const std::optional<std::string> value = Value(kFollowLinksKey);
  return value && IniBool(*value);
}

void CUserSettings::SetFollowLinks(bool bFollowLinks) {
  Change([&](CIniText& text) { text.SetValue(kGeneral, kFollowLinksKey, bFollowLinks ? "true" : "false"); });
}

bool CUserSettings::KeepIndex() const {
  const std::optional<std::string> value = Value(kKeepIndexKey);
  return value && IniBool(*value);
}

void CUserSettings::SetKeepIndex(bool bKeepIndex) {
  Change([&](CIniText& text) { text.SetValue(kGeneral, kKeepIndexKey, bKeepIndex ? "true" : "false"); });
}

std::string CUserSettings::OpenCommand() const {
  // As written: its quotes and commas are the command's own (see
  // OpenCommandArguments), not the INI file's.
  return Value(kOpenCommandKey).value_or(std::string());
}

void CUserSettings::SetOpenCommand(const std::string& strCommand) {
  Change([&](CIniText& text) { text.SetValue(kGeneral, kOpenCommandKey, strCommand); });
}

std::vector<int> CUserSettings::ColumnWidths() const {
  const std::optional<std::string> value = Value(kColumnWidthsKey);
  if (!value) return {};
  // A list, or one number or a quoted list (as QSettings wrote it).
  std::vector<std::string> items;
  const std::string strOne = IniUnquoted(*value, &items);
  if (items.empty()) {
    for (const QString& strText : QString::fromStdString(strOne).split(QLatin1Char(','))) {
      items.push_back(strText.toStdString());
    }
  }
  std::vector<int> widths;
  for (const std::string& strItem : items) {
    const QString strText = QString::fromStdString(strItem).trimmed();
    if (!strText.isEmpty()) widths.push_back(strText.toInt());
  }
  return widths;
}

void CUserSettings::SetColumnWidths(const std::vector<int>& widths) {
  // Quoted, so that QSettings too reads one text, as it wrote it. Appended
  // piece by piece: "," + ... trips GCC 12's false -Wrestrict at -O3.
  std::string strWidths = "\"";
  for (std::size_t n = 0; n < widths.size(); ++n) {
    if (n > 0) strWidths += ',';
    strWidths += std::to_string(widths[n]);
  }
  strWidths += '"';
  Change([&](CIniText& text) { text.SetValue(kGeneral, kColumnWidthsKey, strWidths); });
}

CUserSettings::Sort CUserSettings::LastSort() const {
  const CIniText text = ReadIniFile(m_strFile);
  Sort sort;
  sort.nColumn = IniInt(text.Value(kGeneral, kSortColumnKey)).value_or(-1);
  const std::optional<std::string> reversed = text.Value(kGeneral, kSortReversedKey);
  sort.bReversed = reversed && IniBool(*reversed);
  return sort;
}

void CUserSettings::SetLastSort(const Sort& sort) {
  Change([&](CIniText& text) {
    text.SetValue(kGeneral, kSortColumnKey, std::to_string(sort.nColumn));
    text.SetValue(kGeneral, kSortReversedKey, sort.bReversed ? "true" : "false");
  });
}

QByteArray CUserSettings::WindowGeometry() const {
  const std::optional<std::string> value = Value(kWindowGeometryKey);
  const std::optional<std::string> bytes = value ? ParseIniByteArray(*value) : std::nullopt;
  return bytes ? QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())) : QByteArray();
}

void CUserSettings::SetWindowGeometry(const QByteArray& geometry) {
  const std::string strValue =
      IniByteArray(std::string_view(geometry.constData(), static_cast<std::size_t>(geometry.size())));
  Change([&](CIniText& text) { text.SetValue(kGeneral, kWindowGeometryKey, strValue); });
}

std::vector<std::string> CUserSettings::RecentSearches() const {
  // An array as QSettings keeps one: "N\text" for N from 1, and "size".
  // The size is the file's word only: no more than are kept are looked at.
  const CIniText text = ReadIniFile(m_strFile);
  const int nSize = IniInt(text.Value(kRecentSearchesKey, "size")).value_or(0);
  const int nLooked = std::clamp(nSize, 0, static_cast<int>(kMaxRecentSearches));
  std::vector<std::string> searches;
  for (int i = 1; i <= nLooked; ++i) {
    const std::optional<std::string> value =
        text.Value(kRecentSearchesKey, std::to_string(i) + "\\" + kRecentSearchKey);
    std::optional<std::string> bytes = value ? ParseIniByteArray(*value) : std::nullopt;
    if (bytes && !bytes->empty()) searches.push_back(std::move(*bytes));
  }
  return searches;
}

void CUserSettings::AddRecentSearch(const std::string& strSearch) {
  if (strSearch.empty()) return;
  std::vector<std::string> searches = RecentSearches();
  searches.erase(std::remove(searches.begin(), searches.end(), strSearch), searches.end());
  searches.insert(searches.begin(), strSearch);
  if (searches.size() > kMaxRecentSearches) searches.resize(kMaxRecentSearches);
  Change([&](CIniText& text) {
    text.RemoveSection(kRecentSearchesKey);
    for (std::size_t i = 0; i < searches.size(); ++i) {
      text.SetValue(kRecentSearchesKey, std::to_string(i + 1) + "\\" + kRecentSearchKey, IniByteArray(searches[i]));
    }
    text.SetValue(kRecentSearchesKey, "size", std::to_string(searches.size()));
  });
}

}  // namespace wendax
