#pragma once
// What the search list's dialog tests share: a folder of files to add,
// reading rows and files back, a search path with a folder first, and a
// drop as a file manager makes it.

#include <QDropEvent>
#include <QMimeData>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "dialog_fixture.h"

namespace wendax::testing {

inline constexpr char kNotValidText[] = "The given File/Path is not valid\n Add it anyway ?";

// A folder of the fixture: docs/ with two levels below it.
inline void MakeDocs(const CDialogFixture& fixture) {
  fixture.Dir().WriteFile("docs/a.txt", "alpha\n");
  fixture.Dir().WriteFile("docs/b.HTM", "<p>beta</p>\n");
  fixture.Dir().WriteFile("docs/d.csv", "1,2\n");
  fixture.Dir().WriteFile("docs/README", "readme\n");
  fixture.Dir().WriteFile("docs/sub/c.html", "<b>gamma</b>\n");
  fixture.Dir().WriteFile("docs/sub/deep/e.txt", "epsilon\n");
}

inline std::vector<std::string> Sorted(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

inline std::string ReadBytes(const std::string& strPath) {
  std::ifstream file(strPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// What the search list's rows show, top to bottom.
inline QStringList ShownRows(const CWendaxDlg& dlg) {
  QStringList shown;
  const QAbstractItemModel* pModel = dlg.m_searchList.GetWindow()->model();
  for (int nRow = 0; nRow < pModel->rowCount(); ++nRow) shown << pModel->index(nRow, 0).data().toString();
  return shown;
}

// Puts a folder first on the search path while it lives.
class CSearchPathFirst {
 public:
  explicit CSearchPathFirst(const std::string& strFolder) {
    const char* pszPath = std::getenv("PATH");
    if (pszPath != nullptr) m_saved = pszPath;
    ::setenv("PATH", (strFolder + (m_saved ? ":" + *m_saved : std::string())).c_str(), 1);
  }
  ~CSearchPathFirst() {
    if (m_saved) {
      ::setenv("PATH", m_saved->c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
  }
  CSearchPathFirst(const CSearchPathFirst&) = delete;
  CSearchPathFirst& operator=(const CSearchPathFirst&) = delete;

 private:
  std::optional<std::string> m_saved;
};

inline bool HoldsAFileNamed(const std::string& strFolder, const std::string& strName) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(strFolder)) {
    if (entry.path().filename() == strName) return true;
  }
  return false;
}

// Drops the URIs of `strUriList` on the search list as a file manager does.
inline void DropUris(CWendaxDlg& dlg, const std::string& strUriList) {
  QMimeData dropped;
  dropped.setData(QStringLiteral("text/uri-list"), QByteArray::fromStdString(strUriList));
  const QPoint point = dlg.m_searchList.GetWindow()->geometry().center();
  QDragEnterEvent enter(point, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&dlg, &enter);
  QDropEvent drop(QPointF(point), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&dlg, &drop);
}

}  // namespace wendax::testing
