#pragma once
// The result list: the hits of a search run in four columns ("%", "Filename",
// "Content", "Line"). It takes hits in batches as a run finds them (the
// newest on top until the rows are sorted), keeps them compactly
// (CResultRows), draws every row itself, sorts its rows by their keys when
// a column header is clicked, and fits its columns to their contents.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <QPointer>

#include "hits/hit_record.h"
#include "hits/search_sink.h"
#include "output/hit_printer.h"
#include "platform/list_ctrl.h"
#include "ui/result_list_model.h"

class QString;

namespace wendax {

class CHeaderMouse;

class CResultList : public CListCtrl {
 public:
  ~CResultList() override;

  // Inserts the four columns with their starting widths and fits the
  // Content column to the space the others leave; once, before any row.
  void SetupColumns();

  // Inserts a left-aligned column titled `strTitle` at `nCol`, as wide as the
  // title plus 15 pixels.
  void AddColumn(std::string_view strTitle, int nCol);

  // Adds the hits of `batches`, in the order found: on top, the newest
  // first, until the rows are sorted; where the order puts them after that.
  void AppendHits(std::vector<HitBatch>&& batches);

  // Removes every row.
  void DeleteAllItems();

  // The text of a cell as it is drawn; empty for one that does not exist.
  std::string GetItemText(int nRow, int nCol) const;

  // The record behind row `nRow`: its line, score and file name.
  HitRecord GetHitRecord(int nRow) const;

  // Row `nRow`'s line in its file as an editor counts it, which an editor
  // opens at; after a line longer than a read it is less than the Line
  // column's number. 0 for a row that does not exist.
  std::int64_t GetFileLine(int nRow) const;

  // Row `nRow` as the line that wendax-cli prints for its hit in `format`
  // (tab-separated, or a JSON line), appended to `out`.
  void AppendRowLine(std::string& out, int nRow, OutputFormat format) const;

  // Gives the Content column the width that the client area leaves beside
  // the other columns (none when they fill it), so that the Line column
  // ends at the right edge and no sideways scrolling is needed; a content
  // wider than its cell is cut at the cell's edge.
  void FitContentColumn();

  // The width of the widest cell text of column `nCol`, 0 without rows.
  // Rows are measured once: each call measures only the rows added since.
  int GetMaxTextWidth(int nCol) const;

  // Sorts the rows stably with CompareHits by `nKey`, or by its reverse
  // with `bReversed`; rows added later are merged into that order. The
  // header shows the sort arrow on that column.
  void SortHits(int nKey, bool bReversed = false);

  // Sorts the rows as a finished run shows them: by score, highest first,
  // then file name, line and the order found.
  void SortForDisplay();

  // Emptied for a new run, the list takes the last header sort (see
  // HeaderSort), when there was one, so that the rows arriving during the
  // run are merged into the order the user chose; the run's end still sorts
  // them by score.
  void ApplyLastHeaderSort();

  // The sort a header click chose last (a column, or -1 for none), kept
  // from run to run and from one start to the next.
  struct HeaderSort {
    int nColumn = -1;
    bool bReversed = false;
  };
  HeaderSort LastHeaderSort() const { return m_lastHeaderSort; }
  // An empty list takes it at once, and its header shows the arrow there:
  // the order that the next run's rows come in.
  void SetLastHeaderSort(const HeaderSort& sort);

  // Fits the columns to their texts and the client width: the Line column
  // to its widest number and its title with the sort arrow; the Filename
  // column to its widest name plus 20, yet to no more than a share of the
  // client width (kFileSharePercent) and no less than its title with the
  // arrow; each only while the user has not dragged its width; then the
  // Content column takes the rest. After a run, on a header click, on
  // resizing.
  void FitColumnsToContents();

  // The Filename column's share of the client width, in percent, that
  // FitColumnsToContents gives it at most.
  static constexpr int kFileSharePercent = 40;

  // Whether the user has dragged the width of column `nCol` at its header's
  // edge: it keeps that width until the edge is double-clicked, which lets
  // the list fit it again. The Content column is never kept: it takes
  // what the others leave.
  bool IsSizedByUser(int nCol) const;
  // Column `nCol` as the user left it: `nWidth` pixels, kept (see
  // IsSizedByUser), the Content column fitted to the rest.
  void SetWidthByUser(int nCol, int nWidth);

  // The widths the user dragged, one per column, 0 for a column the list
  // fits (the Content column always): what column-widths keeps.
  std::vector<int> UserWidths() const;
  // Takes `widths` as UserWidths gave them (nothing when there are not as
  // many as columns) and fits the other columns.
  void SetUserWidths(const std::vector<int>& widths);

  // The width a column's header needs for its title with a sort arrow
  // beside it, as the header's style draws them.
  int TitleWidthWithArrow(int nCol) const;

  // A cell's text as it is drawn: a file name wider than its column
  // elided in the middle, so that its start and its base name show (the
  // row's tooltip holds it whole); the other cells as they are, cut at the
  // cell's edge.
  QString ShownCellText(int nRow, int nCol) const;

  // A header click: a click on any column but "%" fits the columns, and a
  // click on any column but "Content" sorts by it; a second click on the
  // column the rows are sorted by reverses the order.
  void OnColumnClick(int nColumn) override;

  // Draws row `item.nItemID`: its background across the whole row, in the
  // highlight colours when selected, each cell's text (ShownCellText) from
  // the cell's top-left corner cut a few pixels short of its right edge,
  // and a focus rectangle around the focused row.
  void DrawItem(const DrawItemStruct& item) override;

  int GetColumnCount() const { return m_nColumns; }
  const CResultRows& Rows() const { return m_model.Rows(); }

 protected:
  CListViewModel& Model() override { return m_model; }
  const CListViewModel& Model() const override { return m_model; }
  // The vertical scroll bar came or went: the Line column keeps ending at
  // the right edge.
  void OnClientWidthChanged() override { FitContentColumn(); }

 private:
  // The widest of the first nMeasured texts of a column (rows, or names
  // for the file column), which are only ever added until the list is
  // emptied.
  struct WidestText {
    std::size_t nMeasured = 0;
    int nWidth = 0;
  };

  // The cell text of column `nCol` for text `nText` (a row in the order
  // found, or a name), in `strCell` when it has to be made.
  std::string_view TextToMeasure(int nCol, std::size_t nText, std::string& strCell) const;
  std::size_t TextsToMeasure(int nCol) const;
  // The header's sort arrow, on the column the rows are sorted by.
  void ShowSortIndicator();
  // Watches the header for widths dragged and edges double-clicked.
  void WatchHeader();
  void OnSectionResized(int nCol);
  void OnHandleDoubleClicked(int nCol);

  CResultListModel m_model;
  int m_nColumns = 0;
  mutable std::array<WidestText, 4> m_widest{};
  HeaderSort m_lastHeaderSort;
  std::array<bool, 4> m_sizedByUser{};
  QPointer<CHeaderMouse> m_pHeaderMouse;  // a child of the header
  bool m_bFitting = false;                // while the list sets widths itself
};

}  // namespace wendax
