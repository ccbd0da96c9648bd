#pragma once
// Ways to drive and read a search run in the dialog, for its tests: the
// result rows and files, the GO button's text, a run held in its middle by
// a path row whose directory is gone (the run waits for the answer to its
// question, which the test gives when it likes), and the controls a run
// locks.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dialog_fixture.h"

namespace wendax::testing {

// The result list's rows as "score|file|content|line", top to bottom.
inline std::vector<std::string> ResultRows(const CWendaxDlg& dlg) {
  std::vector<std::string> rows;
  for (int nRow = 0; nRow < dlg.m_resultList.GetItemCount(); ++nRow) {
    std::string strRow;
    for (int nCol = 0; nCol < 4; ++nCol) strRow += (nCol > 0 ? "|" : "") + dlg.m_resultList.GetItemText(nRow, nCol);
    rows.push_back(strRow);
  }
  return rows;
}

inline std::vector<std::string> ResultFiles(const CWendaxDlg& dlg) {
  std::vector<std::string> files;
  for (int nRow = 0; nRow < dlg.m_resultList.GetItemCount(); ++nRow) {
    files.push_back(dlg.m_resultList.GetHitRecord(nRow).strFile);
  }
  return files;
}

inline QString GoText(const CWendaxDlg& dlg) { return qobject_cast<QPushButton*>(dlg.GetDlgItem(IDC_GO))->text(); }

// Whether `part` is `whole` with some rows left out, in the same order.
inline bool IsInOrderWithin(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  std::size_t nAt = 0;
  for (const std::string& strRow : part) {
    while (nAt < whole.size() && whole[nAt] != strRow) ++nAt;
    if (nAt == whole.size()) return false;
    ++nAt;
  }
  return true;
}

// Makes a directory, adds it as a path row and takes it away again, so that
// a run asks about it; Check type must be off to add a plain name.
inline void AddGonePath(CDialogFixture& fixture, const std::string& strName) {
  fixture.Dir().MakeDir(strName);
  fixture.Add(strName);
  std::filesystem::remove_all(fixture.Dir() / strName);
}

// Starts and shows the dialog with Check type off, the search list `rows`
// (each a name in the start directory, "gone" a path row whose directory
// is gone) and "hello world" typed; the run's question about the gone row
// will stay open until the test answers it.
inline CWendaxDlg& StartHeld(CDialogFixture& fixture, const std::vector<std::string>& rows) {
  CWendaxDlg& dlg = fixture.Start();
  dlg.activateWindow();
  static_cast<void>(QTest::qWaitForWindowActive(&dlg));
  fixture.Tick(IDC_CHECK_TYPE, false);
  for (const std::string& strRow : rows) {
    if (strRow == "gone") {
      AddGonePath(fixture, strRow);
    } else {
      fixture.Add(strRow);
    }
  }
  fixture.Type(IDC_SEARCH_TEXT, "hello world");
  fixture.Platform().MessageBoxes().QueueAnswers({IDNOANSWERYET});
  return dlg;
}

// Lets the event loop run until the run asks about a path row (the box is
// up); false when it never does.
inline bool WaitForQuestion(CDialogFixture& fixture) {
  const auto asked = [&fixture] { return !fixture.Platform().MessageBoxes().OpenAsked().empty(); };
  static_cast<void>(QTest::qWaitFor([&] { return asked() || !fixture.Dlg().IsRunning(); }, 60000));
  return asked();
}

// Answers the open question as the user would.
inline void Answer(CDialogFixture& fixture, int nAnswer) {
  CMessageBoxes& boxes = fixture.Platform().MessageBoxes();
  boxes.AnswerAsked(boxes.OpenAsked().front(), nAnswer);
}

inline const std::vector<int> kLockedControls = {
    IDC_SEARCH_TEXT, IDC_THRESHOLD, IDC_SEARCH_LIST, IDC_FILE_PATH,  IDC_BROWSE,      IDC_ADD,         IDC_DELETE,
    IDC_DELETE_ALL,  IDC_LEVELS,    IDC_MASK,        IDC_CHECK_TYPE, IDC_OEM_CONVERT, IDC_STATIC_FILES};

inline bool AllEnabled(const CWendaxDlg& dlg, bool bEnabled) {
  for (const int nId : kLockedControls) {
    if (dlg.GetDlgItem(nId)->isEnabled() != bEnabled) return false;
  }
  return true;
}

// Presses and releases Esc in `pWidget` at `nTime`, the window system's
// milliseconds that the dialog compares key presses by; `bRepeat` for a
// press the key's repeat makes while it is held down.
inline void PressEscapeAt(QWidget* pWidget, std::uint64_t nTime, bool bRepeat = false) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), bRepeat);
  press.setTimestamp(nTime);
  QCoreApplication::sendEvent(pWidget, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QString(), bRepeat);
  release.setTimestamp(nTime + 1);
  QCoreApplication::sendEvent(pWidget, &release);
}

}  // namespace wendax::testing
