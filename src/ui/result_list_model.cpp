// The result list's rows behind the list view.

#include "ui/result_list_model.h"

#include <algorithm>
#include <utility>

#include "desktop/text_codec.h"
#include "read/text_reader.h"

namespace wendax {

// The rows form a flat list, so a valid parent, which would be a row, has no children.
int CResultListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.Count());
}

QVariant CResultListModel::data(const QModelIndex& index, int nRole) const {
  if (!IsRow(index.row())) return {};
  if (nRole == Qt::DisplayRole) return BytesToDisplay(CellText(index.row(), index.column()));
  if (nRole == Qt::ToolTipRole) return BytesToDisplay(RowToolTip(index.row()));
  return {};
}

std::string CResultListModel::RowToolTip(int nRow) const {
  if (!IsRow(nRow)) return {};
  const std::uint32_t nFound = m_rows.RowAt(static_cast<std::size_t>(nRow));
  std::string strTip(m_rows.File(nFound));
  const CResultRows::Line nFileLine = m_rows.FileLine(nFound);
  if (nFileLine != m_rows.Key(nFound).nLine) {
    strTip += "\nLine " + std::to_string(nFileLine) + " in the file, as an editor counts; the Line column counts " +
              "reads of at most " + std::to_string(CTextReader::kMaxReadLength) + " bytes";
  }
  return strTip;
}

// The result is copied into a string because the view may point into the local strCell, which ends
// with this call.
std::string CResultListModel::CellText(int nRow, int nCol) const {
  if (!IsRow(nRow)) return {};
  std::string strCell;
  return std::string(FoundCellText(m_rows.RowAt(static_cast<std::size_t>(nRow)), nCol, strCell));
}

// For the score and line columns the view points into `strCell`, so it holds only until the caller
// changes or destroys that string; an unknown column gives an empty view.
std::string_view CResultListModel::FoundCellText(std::uint32_t nFound, int nCol, std::string& strCell) const {
  switch (nCol) {
    case RESULT_COLUMN_SCORE: strCell = FormatScoreText(m_rows.Score(nFound)); return strCell;
    case RESULT_COLUMN_FILE: return m_rows.File(nFound);
    case RESULT_COLUMN_CONTENT: return m_rows.Text(nFound);
    case RESULT_COLUMN_LINE: strCell = std::to_string(m_rows.Key(nFound).nLine); return strCell;
    default: return {};
  }
}

// The hits are counted first because the view must be told the exact range before the rows change;
// a batch list without hits returns early, as its range would end before it starts.
void CResultListModel::Append(std::vector<HitBatch>&& batches) {
  std::size_t nAdded = 0;
  for (const HitBatch& batch : batches) nAdded += batch.hits.size();
  if (nAdded == 0) return;
  const int nCount = rowCount();
  if (m_rows.SortKey() == CResultRows::kNewestFirst) {
    // Display row 0 is the row found last, so three added hits take rows 0 to 2 and every older
    // row moves down by three.
    beginInsertRows(QModelIndex(), 0, static_cast<int>(nAdded) - 1);
    m_rows.Append(std::move(batches));
    endInsertRows();
    return;
  }
  // Added at the end, then moved to their places.
  beginInsertRows(QModelIndex(), nCount, nCount + static_cast<int>(nAdded) - 1);
  m_rows.Append(std::move(batches));
  endInsertRows();
  // Announced before TakeMergeMoves, which changes the display order. With three old rows and two
  // added ones that belong after one and after three of them, oldBefore is {1, 3}: old row 1 moves
  // to row 2, and the added rows land on 1 and 4.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const CResultRows::MergeMoves moves = m_rows.TakeMergeMoves();
  MovePersistentRows([&moves](int nOld) { return static_cast<int>(moves.NewRowOf(static_cast<std::uint32_t>(nOld))); });
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// A reset drops the persistent indexes, and the cleared rows are back to newest first, so the next
// Append inserts at the top.
void CResultListModel::Clear() {
  beginResetModel();
  m_rows.Clear();
  endResetModel();
}

template <class Reorder>
void CResultListModel::Reordered(Reorder fnReorder) {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // The rows behind the persistent indexes, which are few (the selection,
  // the current row), found again in the new order in one pass.
  const QModelIndexList before = persistentIndexList();
  // Read before fnReorder runs: a row's number in the order found survives sorting, its display
  // row does not.
  std::vector<std::uint32_t> kept;
  for (const QModelIndex& old : before) kept.push_back(m_rows.RowAt(static_cast<std::size_t>(old.row())));
  fnReorder();
  std::vector<int> newRowOfKept(kept.size(), 0);
  if (!kept.empty()) {
    for (std::size_t nRow = 0; nRow < m_rows.Count(); ++nRow) {
      const std::uint32_t nFound = m_rows.RowAt(nRow);
      // No early exit, since indexes in different columns can share one row.
      for (std::size_t k = 0; k < kept.size(); ++k) {
        if (kept[k] == nFound) newRowOfKept[k] = static_cast<int>(nRow);
      }
    }
  }
  QModelIndexList after;
  after.reserve(before.size());
  for (qsizetype k = 0; k < before.size(); ++k) {
    after.append(index(newRowOfKept[static_cast<std::size_t>(k)], before[k].column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Checked here as well as in CResultRows, so that a key such as the Content column's 2 sends the
// view no layout signals.
void CResultListModel::SortBy(int nKey, bool bReversed) {
  if (nKey != SORT_BY_SCORE && nKey != SORT_BY_FILE && nKey != SORT_BY_LINE) return;
  Reordered([this, nKey, bReversed] { m_rows.SortBy(nKey, bReversed); });
}

void CResultListModel::SortForDisplay() {
  Reordered([this] { m_rows.SortForDisplay(); });
}

}  // namespace wendax
