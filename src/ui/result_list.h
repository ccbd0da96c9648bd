#pragma once
// The result list: the hits of a search run in four columns ("%", "Filename",
// "Content", "Line"), each row owning the HitRecord behind it. It inserts
// rows at the top for the file line search, draws every row itself, sorts
// its rows by the records when a column header is clicked, and fits its
// columns to their contents.

#include <string_view>

#include "match/hit_record.h"
#include "platform/list_ctrl.h"

namespace wendax {

// The columns of the result list.
inline constexpr int RESULT_COLUMN_SCORE = 0;
inline constexpr int RESULT_COLUMN_FILE = 1;
inline constexpr int RESULT_COLUMN_CONTENT = 2;
inline constexpr int RESULT_COLUMN_LINE = 3;

class CResultList : public CListCtrl<HitRecord> {
 public:
  // Inserts the four columns with their starting widths and fits the
  // Content column to the space the others leave; once, before any row.
  void SetupColumns();

  // Inserts a left-aligned column titled `strTitle` at `nCol`, as wide as the
  // title plus 15 pixels.
  void AddColumn(std::string_view strTitle, int nCol);

  // Column 0: inserts a new row at `nRow` whose first cell is `strText`, the
  // rows from there on moving down. Any other column: sets that cell of the
  // existing row `nRow`.
  void SetCellText(int nRow, int nCol, std::string_view strText);

  // Gives the Content column the width that the client area leaves beside
  // the other columns, so that the Line column ends at the right edge when
  // the widest content fits, and otherwise lies right of the visible area.
  void FitContentColumn();

  // The width of the widest cell text of column `nCol`, 0 without rows.
  int GetMaxTextWidth(int nCol) const;

  // Makes column `nCol` as wide as its widest text plus 20; returns the width.
  int AutoSizeColumn(int nCol);

  // Frees the records of all rows; the rows stay until they are removed.
  void FreeHitRecords();

  // Sorts the rows with CompareHits by `nKey`; rows without a record go last.
  void SortHits(int nKey);

  // A header click: a click on any column but "%" fits the file-name and the
  // Content column, and a click on any column but "Content" sorts by it.
  void OnColumnClick(int nColumn) override;

  // Draws row `item.nItemID`: its background across the whole row, in the
  // highlight colours when selected, each cell's text from the cell's
  // top-left corner cut at its right edge, and a focus rectangle around the
  // focused row.
  void DrawItem(const DrawItemStruct& item) override;

  int GetColumnCount() const { return m_nColumns; }

 private:
  int m_nColumns = 0;
};

}  // namespace wendax
