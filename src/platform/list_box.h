#pragma once
// A list box in the manner of the Win32 list box: a list of texts (bytes)
// with extended selection and a current row, and the operations the
// dialog's handlers need (count, text, selection). The rows themselves are
// kept elsewhere, by the owner of the list box, who reads and changes them
// there and tells the list box what changed: rows appended at the end (many
// at once cost one update of the view), rows about to be removed, or all of
// them replaced. Changes made so send no notification, as with the list box
// messages; selection changes made by the user send LBN_SELCHANGE and a
// double click on a row LBN_DBLCLK.

#include <string>
#include <string_view>
#include <vector>

#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QPointer>

#include "platform/dialog_constants.h"
#include "platform/list_box_widget.h"

namespace wendax {

// The result of a list box operation that found nothing or failed.
inline constexpr int LB_ERR = -1;

// What a list box shows: the texts of rows kept by its owner.
class CListBoxRows {
 public:
  virtual ~CListBoxRows() = default;
  virtual int RowCount() const = 0;
  virtual std::string_view RowText(int nRow) const = 0;
};

// The rows of a list box as Qt's views see them: as many as the owner has
// announced.
class CListBoxModel final : public QAbstractListModel {
 public:
  explicit CListBoxModel(const CListBoxRows& rows) : m_rows(rows) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int nRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  bool IsRow(int nRow) const { return nRow >= 0 && nRow < m_nShown; }

  void ShowAppendedRows();
  void BeginRemoveRows(int nFirst, int nLast);
  void EndRemoveRows();
  void BeginReset();
  void EndReset();

 private:
  const CListBoxRows& m_rows;
  int m_nShown = 0;  // the rows the views know of
};

class CListBox {
 public:
  // Shows `rows`, which outlive the list box.
  explicit CListBox(const CListBoxRows& rows) : m_model(rows), m_rows(rows) {}
  CListBox(const CListBox&) = delete;
  CListBox& operator=(const CListBox&) = delete;
  virtual ~CListBox() { Detach(); }

  // Makes this object the list of `pWindow`, a list box control built from a
  // dialog template. Returns false when `pWindow` is not one.
  bool Attach(QWidget* pWindow);

  bool IsAttached() const { return m_pWindow != nullptr; }
  CListBoxWidget* GetWindow() const { return m_pWindow; }

  int GetCount() const { return m_model.rowCount(); }

  // The text of row `nIndex`; empty for a row that does not exist.
  std::string GetText(int nIndex) const;

  int GetSelCount() const;

  // The indexes of the selected rows in ascending order.
  std::vector<int> GetSelItems() const;

  bool GetSel(int nIndex) const;

  // The current row, the one with the focus; LB_ERR when there is none.
  int GetCurSel() const;

  // Selects or deselects row `nIndex`, or every row for -1.
  bool SetSel(int nIndex, bool bSelect = true);

  // Makes row `nIndex` the current row without changing the selection.
  bool SetCaretIndex(int nIndex);

  // What the owner tells of its changes: rows beyond those shown have been
  // appended; rows [nFirst, nLast] are about to be removed, and have been;
  // every row is about to be replaced, and has been. The selection follows
  // without notifications.
  void RowsAppended() { m_model.ShowAppendedRows(); }
  void BeginRemoveRows(int nFirst, int nLast);
  void EndRemoveRows();
  void BeginReset();
  void EndReset();

 private:
  void Detach();

  CListBoxModel m_model;
  const CListBoxRows& m_rows;
  QPointer<CListBoxWidget> m_pWindow;
  bool m_bQuiet = false;     // the notifications are held back
  bool m_bWasQuiet = false;  // what m_bQuiet was before a removal or reset
};

}  // namespace wendax
