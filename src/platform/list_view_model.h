#pragma once
// The rows of a list view. CListViewModelBase holds what every list has, the
// column titles; a derived model holds the rows. CListViewModel keeps each
// row's cell texts (bytes) and item data, as a list whose cells are set one
// by one does: rows are kept bottom row first, so inserting a new top row,
// the common case, appends to the storage and costs O(1); a sort reorders
// them with a comparison of their item data, never of their texts.

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractTableModel>

#include "platform/text_codec.h"

namespace wendax {

class CListViewModelBase : public QAbstractTableModel {
 public:
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_titles.size());
  }

  QVariant headerData(int nSection, Qt::Orientation orientation, int nRole) const override {
    if (orientation != Qt::Horizontal || nRole != Qt::DisplayRole || nSection < 0 || nSection >= columnCount()) {
      return {};
    }
    return BytesToDisplay(m_titles[static_cast<std::size_t>(nSection)]);
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return IsRow(index.row()) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }

  bool IsRow(int nRow) const { return nRow >= 0 && nRow < rowCount(); }

  // Inserts a column with `strTitle` before column `nCol` (at the end when
  // `nCol` is past it); returns its index.
  int InsertColumn(int nCol, std::string_view strTitle) {
    nCol = std::clamp(nCol, 0, columnCount());
    beginInsertColumns(QModelIndex(), nCol, nCol);
    m_titles.insert(m_titles.begin() + nCol, std::string(strTitle));
    OnColumnInserted(nCol);
    endInsertColumns();
    return nCol;
  }

 protected:
  // A column was inserted at `nCol`: rows that keep cells per column make
  // room for it.
  virtual void OnColumnInserted(int /*nCol*/) {}

  // Moves the persistent indexes (the selection, the current row) of a
  // reordering in which the row at `nOld` goes to fnNewRowOf(nOld); call
  // between layoutAboutToBeChanged and layoutChanged.
  template <class NewRowOf>
  void MovePersistentRows(NewRowOf fnNewRowOf) {
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before) after.append(index(fnNewRowOf(old.row()), old.column()));
    changePersistentIndexList(before, after);
  }

 private:
  std::vector<std::string> m_titles;
};

template <class TItemData>
class CListViewModel final : public CListViewModelBase {
 public:
  struct Row {
    std::vector<std::string> cells;
    std::unique_ptr<TItemData> pData;
  };

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
  }

  QVariant data(const QModelIndex& index, int nRole) const override {
    if (nRole != Qt::DisplayRole || !IsRow(index.row())) return {};
    return BytesToDisplay(Text(index.row(), index.column()));
  }

  // Inserts a row whose first cell is `strText` before row `nRow` (at the
  // end when `nRow` is past it); returns its index.
  int InsertRow(int nRow, std::string_view strText) {
    nRow = std::clamp(nRow, 0, rowCount());
    beginInsertRows(QModelIndex(), nRow, nRow);
    Row row;
    row.cells.resize(std::max(static_cast<std::size_t>(columnCount()), std::size_t{1}));
    row.cells[0] = std::string(strText);
    m_rows.insert(m_rows.end() - nRow, std::move(row));
    endInsertRows();
    return nRow;
  }

  bool SetText(int nRow, int nCol, std::string_view strText) {
    if (!IsRow(nRow) || nCol < 0) return false;
    std::vector<std::string>& cells = At(nRow).cells;
    if (static_cast<int>(cells.size()) <= nCol) cells.resize(static_cast<std::size_t>(nCol) + 1);
    cells[static_cast<std::size_t>(nCol)] = std::string(strText);
    const QModelIndex changed = index(nRow, nCol);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
    return true;
  }

  // The text of a cell; empty for a cell that does not exist.
  const std::string& Text(int nRow, int nCol) const {
    if (!IsRow(nRow) || nCol < 0) return m_strEmpty;
    const std::vector<std::string>& cells = At(nRow).cells;
    return nCol < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(nCol)] : m_strEmpty;
  }

  bool SetData(int nRow, std::unique_ptr<TItemData> pData) {
    if (!IsRow(nRow)) return false;
    At(nRow).pData = std::move(pData);
    return true;
  }

  TItemData* Data(int nRow) const { return IsRow(nRow) ? At(nRow).pData.get() : nullptr; }

  void Clear() {
    beginResetModel();
    m_rows.clear();
    endResetModel();
  }

  // Reorders the rows so that a row whose item data `fnCompare` puts before
  // another's (a negative result) stands above it; rows that compare equal
  // keep their order. The selection and the current row stay with their rows.
  template <class Compare>
  void Sort(Compare fnCompare) {
    const int nCount = rowCount();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> order(static_cast<std::size_t>(nCount));  // new row -> old row
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int nFirst, int nSecond) {
      return fnCompare(static_cast<const TItemData*>(At(nFirst).pData.get()),
                       static_cast<const TItemData*>(At(nSecond).pData.get())) < 0;
    });
    std::vector<int> newRowOf(order.size());
    std::vector<Row> sorted(order.size());
    for (int nNew = 0; nNew < nCount; ++nNew) {
      const int nOld = order[static_cast<std::size_t>(nNew)];
      newRowOf[static_cast<std::size_t>(nOld)] = nNew;
      sorted[StorageIndex(nNew)] = std::move(At(nOld));
    }
    m_rows = std::move(sorted);
    MovePersistentRows([&newRowOf](int nOld) { return newRowOf[static_cast<std::size_t>(nOld)]; });
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  }

 protected:
  void OnColumnInserted(int nCol) override {
    for (Row& row : m_rows) {
      if (static_cast<int>(row.cells.size()) > nCol) row.cells.insert(row.cells.begin() + nCol, std::string());
    }
  }

 private:
  std::size_t StorageIndex(int nRow) const { return m_rows.size() - 1 - static_cast<std::size_t>(nRow); }
  Row& At(int nRow) { return m_rows[StorageIndex(nRow)]; }
  const Row& At(int nRow) const { return m_rows[StorageIndex(nRow)]; }

  std::vector<Row> m_rows;  // the bottom row first
  std::string m_strEmpty;
};

}  // namespace wendax
