#pragma once
// The result list's rows as the list view sees them: CResultRows behind the
// four columns, each cell's text made when it is asked for, and the view
// told of every change so that the selection and the current row stay with
// their rows.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hits/search_sink.h"
#include "platform/list_view_model.h"
#include "ui/result_rows.h"

namespace wendax {

// The columns of the result list.
inline constexpr int RESULT_COLUMN_SCORE = 0;
inline constexpr int RESULT_COLUMN_FILE = 1;
inline constexpr int RESULT_COLUMN_CONTENT = 2;
inline constexpr int RESULT_COLUMN_LINE = 3;

class CResultListModel final : public CListViewModel {
 public:
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int nRole) const override;

  const CResultRows& Rows() const { return m_rows; }

  // The text of a cell as the list shows it: the score "%.1f" of the score
  // rounded to float, the file name, the line as it was scored, the line
  // number "%d"; empty for a cell that does not exist.
  std::string CellText(int nRow, int nCol) const;

  // What the row's tooltip says, in every cell: the file's whole name, and
  // the line in the file where it is not the Line column's number.
  std::string RowToolTip(int nRow) const;

  // The same text for the hit found `nFound`th (CResultRows' numbering),
  // the one place where a cell's text is made: a view of the rows' own
  // bytes, or of `strCell` for a number written for it.
  std::string_view FoundCellText(std::uint32_t nFound, int nCol, std::string& strCell) const;

  // Adds hits in the order found: at the top, newest first, until the rows
  // are sorted, and in their places after that.
  void Append(std::vector<HitBatch>&& batches);

  void Clear();

  // See CResultRows::SortBy and SortForDisplay.
  void SortBy(int nKey, bool bReversed = false);
  void SortForDisplay();

 private:
  // Reorders the rows with fnReorder, keeping the persistent indexes with
  // their rows.
  template <class Reorder>
  void Reordered(Reorder fnReorder);

  CResultRows m_rows;
};

}  // namespace wendax
