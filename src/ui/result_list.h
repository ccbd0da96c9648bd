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

#include "hits/hit_record.h"
#include "hits/search_sink.h"
#include "output/hit_printer.h"
#include "platform/list_ctrl.h"
#include "ui/result_list_model.h"

namespace wendax {

class CResultList : public CListCtrl {
 public:
  ~CResultList() override { Detach(); }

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
  // the other columns, so that the Line column ends at the right edge when
  // the widest content fits, and otherwise lies right of the visible area.
  void FitContentColumn();

  // The width of the widest cell text of column `nCol`, 0 without rows.
  // Rows are measured once: each call measures only the rows added since.
  int GetMaxTextWidth(int nCol) const;

  // Whether a cell text of column `nCol` is wider than `nLimit`:
  // GetMaxTextWidth(nCol) > nLimit, found with far fewer measurements.
  bool HasTextWiderThan(int nCol, int nLimit) const;

  // Makes column `nCol` as wide as its widest text plus 20; returns the width.
  int AutoSizeColumn(int nCol);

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
  void SetLastHeaderSort(const HeaderSort& sort) { m_lastHeaderSort = sort; }

  // After a run: the Filename column as wide as its widest name plus 20,
  // yet no more than half the client width (and no narrower than it is),
  // then the Content column fitted.
  void FitColumnsToContents();

  // A header click: a click on any column but "%" fits the file-name and the
  // Content column, and a click on any column but "Content" sorts by it; a
  // second click on the column the rows are sorted by reverses the order.
  void OnColumnClick(int nColumn) override;

  // Draws row `item.nItemID`: its background across the whole row, in the
  // highlight colours when selected, each cell's text from the cell's
  // top-left corner cut at its right edge, and a focus rectangle around the
  // focused row.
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
  // What is known of the widths of a column's texts (rows, or names for
  // the file column), which are only ever added until the list is emptied:
  // the widest of its first nMeasured texts; that none of its first
  // nBoundedUpTo is wider than nBound; and the widest measured at all.
  struct WidestText {
    std::size_t nMeasured = 0;
    int nWidth = 0;
    std::size_t nBoundedUpTo = 0;
    int nBound = 0;
    int nWidestSeen = 0;
  };

  // The cell text of column `nCol` for text `nText` (a row in the order
  // found, or a name), in `strCell` when it has to be made.
  std::string_view TextToMeasure(int nCol, std::size_t nText, std::string& strCell) const;
  std::size_t TextsToMeasure(int nCol) const;
  // The header's sort arrow, on the column the rows are sorted by.
  void ShowSortIndicator();

  CResultListModel m_model;
  int m_nColumns = 0;
  mutable std::array<WidestText, 4> m_widest{};
  HeaderSort m_lastHeaderSort;
};

}  // namespace wendax
