#pragma once
// Ways to drive the result rows' commands in the dialog, for their tests: a
// search to the end, a click on a row, and what the launcher was asked to
// start.

#include <QTest>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "desktop/file_opener.h"
#include "dialog_fixture.h"
#include "platform/list_view_widget.h"

namespace wendax::testing {

using Words = std::vector<std::string>;

inline std::string ReadBytes(const std::string& strPath) {
  std::ifstream file(strPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline CListViewWidget& ListOf(CWendaxDlg& dlg) { return *dlg.m_resultList.GetWindow(); }

// Searches for `strSearch` above `strThreshold` and waits for the end.
inline bool Search(CDialogFixture& fixture, const std::string& strSearch, const std::string& strThreshold = "50") {
  fixture.Type(IDC_SEARCH_TEXT, strSearch);
  fixture.Type(IDC_THRESHOLD, strThreshold);
  fixture.Press(IDC_GO);
  return fixture.WaitForRunEnd();
}

// Makes `nRow` the current and only selected row, as a click does.
inline void ClickRow(CWendaxDlg& dlg, int nRow, Qt::KeyboardModifiers modifiers = {}) {
  CListViewWidget& list = ListOf(dlg);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, list.RowBounds(nRow).center());
}

// What the opener was asked to start, the program first.
inline Words Started(const OpenRecord& record) {
  Words started{record.strProgram};
  started.insert(started.end(), record.arguments.begin(), record.arguments.end());
  return started;
}

// `words` with "@" in each replaced by `strPath`.
inline Words WithPath(Words words, const std::string& strPath) {
  for (std::string& strWord : words) {
    if (const std::size_t nAt = strWord.find('@'); nAt != std::string::npos) strWord.replace(nAt, 1, strPath);
  }
  return words;
}

// The lines of `text`, each with its line end.
inline std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t nFrom = 0; nFrom < text.size();) {
    const std::size_t nEnd = text.find('\n', nFrom);
    lines.push_back(text.substr(nFrom, nEnd - nFrom + 1));
    nFrom = nEnd + 1;
  }
  return lines;
}

}  // namespace wendax::testing
