#pragma once
// A list box in the manner of the Win32 list box: a list of texts (bytes)
// with extended selection and a current row, and the operations the
// dialog's handlers need (count, text, selection). The rows themselves are
// kept elsewhere, by the owner of the list box, who shows them through a
// CListBoxModel of its own and tells that model what changed: rows appended
// at the end (many at once cost one update of the view), rows about to be
// removed, or all of them replaced. Changes made so send no notification,
// as with the list box messages; selection changes made by the user send
// LBN_SELCHANGE and a double click on a row LBN_DBLCLK.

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

// The rows of a list box as Qt's views see them: texts (bytes) kept by the
// list box's owner, as many as the owner has announced. A derived model says
// how many rows it keeps and what their texts are, and announces its changes
// with the functions below.
class CListBoxModel : public QAbstractListModel {
 public:
  int rowCount(const QModelIndex& parent = QModelIndex()) const final;
  QVariant data(const QModelIndex& index, int nRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  bool IsRow(int nRow) const { return nRow >= 0 && nRow < m_nShown; }

  // The text of row `nRow` of those kept (0 <= nRow < KeptRowCount()).
  virtual std::string_view RowText(int nRow) const = 0;

  // Rows beyond those shown have been appended; rows [nFirst, nLast] are
  // about to be removed, and have been; every row is about to be replaced,
  // and has been.
  void ShowAppendedRows();
  void BeginRemoveRows(int nFirst, int nLast);
  void EndRemoveRows();
  void BeginReset();
  void EndReset();

 protected:
  // The rows the owner keeps, announced or not.
  virtual int KeptRowCount() const = 0;

 private:
  int m_nShown = 0;  // the rows the views know of
};

class CListBox {
 public:
  // Shows the rows of `model`, which outlives the list box and starts out
  // showing none.
  explicit CListBox(CListBoxModel& model);
  CListBox(const CListBox&) = delete;
  CListBox& operator=(const CListBox&) = delete;
  virtual ~CListBox();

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

  // The rows' changes that the model announces move the selection without
  // notifications.

 private:
  void Detach();
  void BeQuiet();
  void EndQuiet();

  CListBoxModel& m_model;
  QMetaObject::Connection m_beforeRemoval;
  QMetaObject::Connection m_beforeReset;
  QPointer<CListBoxWidget> m_pWindow;
  bool m_bQuiet = false;     // the notifications are held back
  bool m_bWasQuiet = false;  // what m_bQuiet was before a removal or reset
};

}  // namespace wendax
