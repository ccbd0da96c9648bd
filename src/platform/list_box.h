#pragma once
// A list box in the manner of the Win32 list box: an unsorted list of texts
// (bytes) with item data, extended selection and a current row, and the
// operations the dialog's handlers need (add, find ignoring case, item data,
// selection, delete). Each row owns its item data; removing a row frees it.
// Changes made through these operations send no notification, as with the
// list box messages; selection changes made by the user send LBN_SELCHANGE
// and a double click on a row LBN_DBLCLK.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QPointer>

#include "platform/dialog_constants.h"
#include "platform/list_box_widget.h"
#include "platform/text_codec.h"

namespace wendax {

// The result of a list box operation that found nothing or failed.
inline constexpr int LB_ERR = -1;

// True when the two texts are equal with the ASCII letters compared without
// regard to case, the rule of the list box's exact-string search.
bool EqualsIgnoringCase(std::string_view first, std::string_view second);

// The rows of a list box: texts with their item data, in row order.
template <class TItemData>
class CListBoxModel final : public QAbstractListModel {
 public:
  struct Row {
    std::string strText;
    std::unique_ptr<TItemData> pData;
  };

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
  }

  QVariant data(const QModelIndex& index, int nRole) const override {
    if (!IsRow(index.row()) || nRole != Qt::DisplayRole) return {};
    return BytesToDisplay(m_rows[static_cast<std::size_t>(index.row())].strText);
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return IsRow(index.row()) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }

  bool IsRow(int nRow) const { return nRow >= 0 && nRow < rowCount(); }

  int Append(std::string_view strText) {
    const int nRow = rowCount();
    beginInsertRows(QModelIndex(), nRow, nRow);
    m_rows.push_back(Row{std::string(strText), nullptr});
    endInsertRows();
    return nRow;
  }

  void Remove(int nRow) {
    beginRemoveRows(QModelIndex(), nRow, nRow);
    m_rows.erase(m_rows.begin() + nRow);
    endRemoveRows();
  }

  void Clear() {
    beginResetModel();
    m_rows.clear();
    endResetModel();
  }

  Row& At(int nRow) { return m_rows[static_cast<std::size_t>(nRow)]; }
  const Row& At(int nRow) const { return m_rows[static_cast<std::size_t>(nRow)]; }

 private:
  std::vector<Row> m_rows;
};

template <class TItemData>
class CListBox {
 public:
  CListBox() = default;
  CListBox(const CListBox&) = delete;
  CListBox& operator=(const CListBox&) = delete;
  ~CListBox() { Detach(); }

  // Makes this object the list of `pWindow`, a list box control built from a
  // dialog template. Returns false when `pWindow` is not one.
  bool Attach(QWidget* pWindow) {
    auto* pList = qobject_cast<CListBoxWidget*>(pWindow);
    if (pList == nullptr) return false;
    Detach();
    m_pWindow = pList;
    m_pWindow->setModel(&m_model);
    QObject::connect(m_pWindow->selectionModel(), &QItemSelectionModel::selectionChanged,
                     m_pWindow, [this] {
                       if (!m_bQuiet) m_pWindow->SendNotify(LBN_SELCHANGE);
                     });
    QObject::connect(m_pWindow, &QAbstractItemView::doubleClicked, m_pWindow,
                     [this] { m_pWindow->SendNotify(LBN_DBLCLK); });
    return true;
  }

  bool IsAttached() const { return m_pWindow != nullptr; }
  CListBoxWidget* GetWindow() const { return m_pWindow; }

  int GetCount() const { return m_model.rowCount(); }

  // Appends a row with `strText` and no item data; returns its index.
  int AddString(std::string_view strText) { return m_model.Append(strText); }

  // The first row after `nStartAfter` whose whole text equals `strText`
  // without regard to case, wrapping round to the top; -1 searches from the
  // first row. LB_ERR when there is none.
  int FindStringExact(int nStartAfter, std::string_view strText) const {
    const int nCount = GetCount();
    if (nCount == 0) return LB_ERR;
    const int nFirst = (nStartAfter < 0 || nStartAfter >= nCount) ? 0 : nStartAfter + 1;
    for (int n = 0; n < nCount; ++n) {
      const int nRow = (nFirst + n) % nCount;
      if (EqualsIgnoringCase(m_model.At(nRow).strText, strText)) return nRow;
    }
    return LB_ERR;
  }

  // The text of row `nIndex`; empty for a row that does not exist.
  std::string GetText(int nIndex) const {
    return m_model.IsRow(nIndex) ? m_model.At(nIndex).strText : std::string();
  }

  // The item data of row `nIndex`, null when it has none or does not exist.
  TItemData* GetItemData(int nIndex) const {
    return m_model.IsRow(nIndex) ? m_model.At(nIndex).pData.get() : nullptr;
  }

  // Gives row `nIndex` its item data, freeing what it held before.
  bool SetItemData(int nIndex, std::unique_ptr<TItemData> pData) {
    if (!m_model.IsRow(nIndex)) return false;
    m_model.At(nIndex).pData = std::move(pData);
    return true;
  }

  int GetSelCount() const {
    return IsAttached() ? static_cast<int>(m_pWindow->selectionModel()->selectedRows().size()) : 0;
  }

  // The indexes of the selected rows in ascending order.
  std::vector<int> GetSelItems() const {
    std::vector<int> rows;
    if (!IsAttached()) return rows;
    for (int nRow = 0; nRow < GetCount(); ++nRow) {
      if (m_pWindow->selectionModel()->isRowSelected(nRow, QModelIndex())) rows.push_back(nRow);
    }
    return rows;
  }

  bool GetSel(int nIndex) const {
    return IsAttached() && m_model.IsRow(nIndex) &&
           m_pWindow->selectionModel()->isRowSelected(nIndex, QModelIndex());
  }

  // The current row, the one with the focus; LB_ERR when there is none.
  int GetCurSel() const {
    if (!IsAttached()) return LB_ERR;
    const QModelIndex current = m_pWindow->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : LB_ERR;
  }

  // Selects or deselects row `nIndex`, or every row for -1.
  bool SetSel(int nIndex, bool bSelect = true) {
    if (!IsAttached() || (nIndex != -1 && !m_model.IsRow(nIndex))) return false;
    const QuietScope quiet(*this);
    const auto flags = bSelect ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    if (nIndex == -1) {
      if (GetCount() == 0) return true;
      m_pWindow->selectionModel()->select(
          QItemSelection(m_model.index(0), m_model.index(GetCount() - 1)), flags);
    } else {
      m_pWindow->selectionModel()->select(m_model.index(nIndex), flags);
    }
    return true;
  }

  // Makes row `nIndex` the current row without changing the selection.
  bool SetCaretIndex(int nIndex) {
    if (!IsAttached() || !m_model.IsRow(nIndex)) return false;
    const QuietScope quiet(*this);
    m_pWindow->selectionModel()->setCurrentIndex(m_model.index(nIndex),
                                                 QItemSelectionModel::NoUpdate);
    return true;
  }

  // Removes row `nIndex` with its item data; returns the number of rows
  // left, or LB_ERR when there is no such row.
  int DeleteString(int nIndex) {
    if (!m_model.IsRow(nIndex)) return LB_ERR;
    const QuietScope quiet(*this);
    m_model.Remove(nIndex);
    return GetCount();
  }

  // Removes every row with its item data.
  void ResetContent() {
    const QuietScope quiet(*this);
    m_model.Clear();
  }

 private:
  // Keeps the notifications back while an operation changes the selection.
  class QuietScope {
   public:
    explicit QuietScope(CListBox& list) : m_list(list), m_bWasQuiet(list.m_bQuiet) {
      m_list.m_bQuiet = true;
    }
    ~QuietScope() { m_list.m_bQuiet = m_bWasQuiet; }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

   private:
    CListBox& m_list;
    bool m_bWasQuiet;
  };

  void Detach() {
    if (m_pWindow == nullptr) return;
    QObject::disconnect(m_pWindow->selectionModel(), nullptr, m_pWindow, nullptr);
    QObject::disconnect(m_pWindow, &QAbstractItemView::doubleClicked, m_pWindow, nullptr);
    m_pWindow->setModel(nullptr);
    m_pWindow = nullptr;
  }

  CListBoxModel<TItemData> m_model;
  QPointer<CListBoxWidget> m_pWindow;
  bool m_bQuiet = false;
};

}  // namespace wendax
