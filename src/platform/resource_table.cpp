// Reading the resource files. The dialogs file is
//   {"dialogs": [{"id", "caption", "size": [w, h], "font": {"face", "points"},
//                 "styles": [...], "controls": [{"id", "kind", "text",
//                 "rect": [x, y, w, h], "styles": [...]}, ...]}, ...]}
// with the controls in tab order; the strings file is
//   {"strings": [{"id", "text"}, ...]}
// and the icons file {"icons": [{"id", "files": [resource paths]}]}.

#include "platform/resource_table.h"

#include <algorithm>
#include <optional>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "desktop/text_codec.h"

namespace wendax {

namespace {

// Turns the JSON bytes of the resource files into maps keyed by number and answers lookups from
// those maps. The three parsers share one check of the outer structure, fill a local map and move
// it into the member only as their last step, so a refused file leaves the earlier contents
// untouched. Structural mistakes refuse a whole file, while missing or mistyped single values fall
// back to defaults such as 0.
std::optional<QJsonArray> TopLevelArray(const QByteArray& json, const char* pszKey) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  // A missing key gives an undefined value, which fails the array test like a wrong type does. An
  // empty array passes, and the caller then replaces its map with an empty one.
  const QJsonValue value = document.object().value(QLatin1String(pszKey));
  if (!value.isArray()) return std::nullopt;
  return value.toArray();
}

// A value that is missing or not a string is converted as an empty string, so it does not refuse
// the file.
std::string BytesOf(const QJsonValue& value) { return DisplayToBytes(value.toString()); }

std::vector<std::string> StylesOf(const QJsonValue& value) {
  std::vector<std::string> styles;
  for (const QJsonValue& style : value.toArray()) styles.push_back(BytesOf(style));
  return styles;
}

// The match is exact and case-sensitive. An unknown name makes ControlOf fail and with it the
// whole dialogs file, so a new ControlKind needs its row here before a file may use it.
std::optional<ControlKind> KindOf(const QString& strKind) {
  static constexpr struct {
    const char* pszName;
    ControlKind kind;
  } kKinds[] = {
      {"edit", ControlKind::kEdit},         {"pushbutton", ControlKind::kPushButton},
      {"checkbox", ControlKind::kCheckBox}, {"listbox", ControlKind::kListBox},
      {"listview", ControlKind::kListView}, {"static", ControlKind::kStatic},
      {"groupbox", ControlKind::kGroupBox}, {"icon", ControlKind::kIcon},
  };
  for (const auto& entry : kKinds) {
    if (strKind == QLatin1String(entry.pszName)) return entry.kind;
  }
  return std::nullopt;
}

std::optional<ControlTemplate> ControlOf(const QJsonObject& object) {
  const std::optional<ControlKind> kind = KindOf(object.value(QLatin1String("kind")).toString());
  const QJsonArray rect = object.value(QLatin1String("rect")).toArray();
  // Only the number of elements is checked: [5, 5, 40] is refused, while an element that is not a
  // whole number reads as 0.
  if (!kind || rect.size() != 4) return std::nullopt;
  ControlTemplate control;
  control.nId = object.value(QLatin1String("id")).toInt(-1);
  control.kind = *kind;
  control.strText = BytesOf(object.value(QLatin1String("text")));
  control.nX = rect.at(0).toInt();
  control.nY = rect.at(1).toInt();
  control.nWidth = rect.at(2).toInt();
  control.nHeight = rect.at(3).toInt();
  control.styles = StylesOf(object.value(QLatin1String("styles")));
  return control;
}

// A file that cannot be opened gives no bytes, which the JSON parser reports as an error, so the
// Parse methods need no separate case for it.
QByteArray ReadFile(const QString& strFile) {
  QFile file(strFile);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace

bool ControlTemplate::HasStyle(std::string_view strStyle) const {
  return std::find(styles.begin(), styles.end(), strStyle) != styles.end();
}

bool DialogTemplate::HasStyle(std::string_view strStyle) const {
  return std::find(styles.begin(), styles.end(), strStyle) != styles.end();
}

CResourceTable CResourceTable::FromFiles(const QString& strDialogsFile, const QString& strStringsFile,
                                         const QString& strIconsFile) {
  CResourceTable table;
  // The results are ignored on purpose of independence: a failed file leaves its own map empty and
  // the other two are still read.
  table.ParseDialogs(ReadFile(strDialogsFile));
  table.ParseStrings(ReadFile(strStringsFile));
  table.ParseIcons(ReadFile(strIconsFile));
  return table;
}

bool CResourceTable::ParseDialogs(const QByteArray& json) {
  const std::optional<QJsonArray> dialogs = TopLevelArray(json, "dialogs");
  if (!dialogs) return false;
  std::map<int, DialogTemplate> parsed;
  for (const QJsonValue& value : *dialogs) {
    const QJsonObject object = value.toObject();
    const QJsonArray size = object.value(QLatin1String("size")).toArray();
    // One dialog without a two-element size refuses the file, including the dialogs already parsed
    // before it.
    if (size.size() != 2) return false;
    DialogTemplate dialog;
    dialog.nId = object.value(QLatin1String("id")).toInt();
    dialog.strCaption = BytesOf(object.value(QLatin1String("caption")));
    dialog.nWidth = size.at(0).toInt();
    dialog.nHeight = size.at(1).toInt();
    const QJsonObject font = object.value(QLatin1String("font")).toObject();
    dialog.strFontFace = BytesOf(font.value(QLatin1String("face")));
    dialog.nFontPoints = font.value(QLatin1String("points")).toInt();
    dialog.styles = StylesOf(object.value(QLatin1String("styles")));
    for (const QJsonValue& controlValue : object.value(QLatin1String("controls")).toArray()) {
      std::optional<ControlTemplate> control = ControlOf(controlValue.toObject());
      if (!control) return false;
      dialog.controls.push_back(std::move(*control));
    }
    // A repeated number replaces the earlier dialog. Reading nId beside std::move is fine, since
    // the move itself happens only in the assignment.
    parsed[dialog.nId] = std::move(dialog);
  }
  m_dialogs = std::move(parsed);
  return true;
}

bool CResourceTable::ParseStrings(const QByteArray& json) {
  const std::optional<QJsonArray> strings = TopLevelArray(json, "strings");
  if (!strings) return false;
  std::map<int, std::string> parsed;
  for (const QJsonValue& value : *strings) {
    const QJsonObject object = value.toObject();
    parsed[object.value(QLatin1String("id")).toInt()] = BytesOf(object.value(QLatin1String("text")));
  }
  m_strings = std::move(parsed);
  return true;
}

bool CResourceTable::ParseIcons(const QByteArray& json) {
  const std::optional<QJsonArray> icons = TopLevelArray(json, "icons");
  if (!icons) return false;
  std::map<int, std::vector<QString>> parsed;
  for (const QJsonValue& value : *icons) {
    const QJsonObject object = value.toObject();
    // The entry is created even when no files follow, and a repeated number adds its files to
    // those already listed instead of replacing them.
    std::vector<QString>& files = parsed[object.value(QLatin1String("id")).toInt()];
    for (const QJsonValue& file : object.value(QLatin1String("files")).toArray()) {
      files.push_back(file.toString());
    }
  }
  m_iconFiles = std::move(parsed);
  return true;
}

// The pointer refers into the map, so it must not be kept across a later successful ParseDialogs.
const DialogTemplate* CResourceTable::FindDialog(int nId) const {
  const auto found = m_dialogs.find(nId);
  return found == m_dialogs.end() ? nullptr : &found->second;
}

std::string CResourceTable::LoadString(int nId) const {
  const auto found = m_strings.find(nId);
  return found == m_strings.end() ? std::string() : found->second;
}

QIcon CResourceTable::LoadIcon(int nId) const {
  QIcon icon;
  const auto found = m_iconFiles.find(nId);
  if (found == m_iconFiles.end()) return icon;
  // Each file is added to the same icon, which lets Qt pick the best fitting size when it draws.
  for (const QString& strFile : found->second) icon.addFile(strFile);
  return icon;
}

}  // namespace wendax
