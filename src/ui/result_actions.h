#pragma once
// CResultActions: what the rows of the result list lead to. A double click
// or Enter opens a row's file at its line in the user's editor; the row's
// menu (a right click, the menu key or Shift+F10) also opens its folder,
// copies its line or file name, copies the selected rows (Ctrl+C) and
// exports all rows as wendax-cli prints them, and explains the row's score
// in a small window. The rows are the list's; the texts it copies and
// writes are the engine's output formats (AppendHit), so they are exactly
// what wendax-cli prints for the same hits.

#include <functional>
#include <memory>
#include <string>

#include <QObject>
#include <QPointer>

#include "desktop/file_opener.h"
#include "output/hit_printer.h"

class QDialog;
class QMenu;
class QPoint;

namespace wendax {

class CDialog;
class CResultList;
class CUserSettings;

class CResultActions : public QObject {
  Q_OBJECT

 public:
  // Acts on the rows of `list` (attached already), a control of `dialog`;
  // the open command comes from `settings`, and `fnStatus` shows a line
  // that says what was done.
  CResultActions(CDialog& dialog, CResultList& list, CUserSettings& settings,
                 std::function<void(const std::string&)> fnStatus);
  ~CResultActions() override;

  // The search text of the run whose rows the list shows, and the folder
  // that was current then, against which its relative file names are taken.
  void SetRunSource(std::string strSearch, std::string strDirectory);

  // The commands; those on one row take the current row.
  void OnOpen();
  void OnOpenFolder();
  void OnCopyLineText();
  void OnCopyFileName();
  void OnCopySelectedRows();
  void OnExportAllRows();
  void OnExplainScore();

  // The row menu with its commands, enabled as the rows allow.
  std::unique_ptr<QMenu> MakeRowMenu();

  // The lines of the selected rows, or of all rows, in the order shown,
  // as wendax-cli prints them (bytes).
  std::string SelectedRowLines() const;
  std::string AllRowLines(OutputFormat format) const;

  // The explanation of row `nRow`'s score (UTF-8, as the window shows it).
  std::string ExplainRow(int nRow) const;
  // The title of its window (bytes): the row's score, file and line, and
  // its line in the file where that is another number.
  std::string ExplainTitle(int nRow) const;

  // The last explanation window, while it is open; null otherwise.
  QDialog* ExplainWindow() const { return m_pExplainWindow; }

 protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

 private:
  int CurrentRow() const;
  int SelectedRowCount() const;
  std::string AbsolutePathOf(const std::string& strFile) const;
  void ShowRowMenu(const QPoint& globalPos);
  void CopyText(const QString& text, const std::string& strStatus);
  // What says that `strWhat` ("The file") could not be opened, in a box,
  // and `strName` in the status line: at once, or when the desktop's
  // opener fails after it has started.
  OpenFailed NotOpened(const std::string& strWhat, const std::string& strName);

  CDialog& m_dialog;
  CResultList& m_list;
  CUserSettings& m_settings;
  std::function<void(const std::string&)> m_fnStatus;
  std::string m_strRunSearch;
  std::string m_strRunDirectory;
  QPointer<QDialog> m_pExplainWindow;
};

}  // namespace wendax
