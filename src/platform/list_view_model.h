#pragma once
// The rows of a list view. CListViewModel holds what every list has, the
// column titles; a derived model holds the rows.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractTableModel>

#include "desktop/text_codec.h"

namespace wendax {

class CListViewModel : public QAbstractTableModel {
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

}  // namespace wendax
