// The result list's columns, rows, sorting and drawing.

#include "ui/result_list.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>

#include "desktop/text_width.h"
#include "platform/drawing.h"

namespace wendax {

namespace {

// The margin that AddColumn gives a column beyond its title, and the one
// that AutoSizeColumn gives beyond its widest text.
constexpr int kTitleMargin = 15;
constexpr int kAutoSizeMargin = 20;

}  // namespace

void CResultList::SetupColumns() {
  AddColumn("%", RESULT_COLUMN_SCORE);
  AddColumn("Filename", RESULT_COLUMN_FILE);
  AddColumn("Content", RESULT_COLUMN_CONTENT);
  AddColumn("Line", RESULT_COLUMN_LINE);
  // The score column is first sized for its widest text, then for the
  // title of the file-name column, which is the width it keeps.
  SetColumnWidth(RESULT_COLUMN_SCORE, GetStringWidth("100.0"));
  SetColumnWidth(RESULT_COLUMN_SCORE, GetStringWidth("Filename"));
  FitContentColumn();
}

void CResultList::AddColumn(std::string_view strTitle, int nCol) {
  InsertColumn(nCol, strTitle, GetStringWidth(strTitle) + kTitleMargin);
  ++m_nColumns;
}

void CResultList::AppendHits(std::vector<HitBatch>&& batches) { m_model.Append(std::move(batches)); }

void CResultList::DeleteAllItems() {
  m_model.Clear();
  m_widest.fill(WidestText{});
  ShowSortIndicator();
}

std::string CResultList::GetItemText(int nRow, int nCol) const { return m_model.CellText(nRow, nCol); }

HitRecord CResultList::GetHitRecord(int nRow) const {
  if (!m_model.IsRow(nRow)) return {};
  return Rows().Record(Rows().RowAt(static_cast<std::size_t>(nRow)));
}

std::int64_t CResultList::GetFileLine(int nRow) const {
  if (!m_model.IsRow(nRow)) return 0;
  return Rows().FileLine(Rows().RowAt(static_cast<std::size_t>(nRow)));
}

void CResultList::AppendRowLine(std::string& out, int nRow, OutputFormat format) const {
  if (!m_model.IsRow(nRow)) return;
  const CResultRows& rows = Rows();
  const std::uint32_t nFound = rows.RowAt(static_cast<std::size_t>(nRow));
  PrintStyle style;
  style.format = format;
  const DisplaySortKey key = rows.Key(nFound);
  // The copy and the export show no column, so where a text begins in its
  // line (which the rows do not keep) is not needed.
  AppendHit(
      out,
      Hit{rows.File(nFound), key.nLine, rows.FileLine(nFound), 0, key.nScore, rows.Score(nFound), rows.Text(nFound)},
      style);
}

void CResultList::FitContentColumn() {
  const int nAvailable = GetClientWidth() - GetColumnWidth(RESULT_COLUMN_SCORE) - GetColumnWidth(RESULT_COLUMN_FILE);
  // The widest content fits when it is not wider than what the Line
  // column leaves (GetMaxTextWidth of the Content column plus the Line
  // column's width at most the available width).
  if (!HasTextWiderThan(RESULT_COLUMN_CONTENT, nAvailable - GetColumnWidth(RESULT_COLUMN_LINE))) {
    SetColumnWidth(RESULT_COLUMN_CONTENT, nAvailable - GetColumnWidth(RESULT_COLUMN_LINE));
  } else {
    SetColumnWidth(RESULT_COLUMN_CONTENT, nAvailable);
  }
}

std::size_t CResultList::TextsToMeasure(int nCol) const {
  // The names are measured once each, not once per row.
  return nCol == RESULT_COLUMN_FILE ? Rows().FileCount() : Rows().Count();
}

std::string_view CResultList::TextToMeasure(int nCol, std::size_t nText, std::string& strCell) const {
  // The names by their own numbering, each once; the other cells by hit.
  if (nCol == RESULT_COLUMN_FILE) return Rows().FileName(nText);
  return m_model.FoundCellText(static_cast<std::uint32_t>(nText), nCol, strCell);
}

int CResultList::GetMaxTextWidth(int nCol) const {
  if (!IsAttached() || nCol < 0 || nCol >= static_cast<int>(m_widest.size())) return 0;
  // Texts are only ever added until the list is emptied, so the widest of
  // those measured before stays the widest of them.
  const std::size_t nTexts = TextsToMeasure(nCol);
  WidestText& widest = m_widest[static_cast<std::size_t>(nCol)];
  if (widest.nMeasured >= nTexts) return widest.nWidth;
  // One measurer for all texts: each character's advance is looked up once.
  CTextWidths widths(GetWindow()->font());
  const qreal fAsciiAdvance = widths.MaxAsciiAdvance();
  std::string strCell;
  for (std::size_t i = widest.nMeasured; i < nTexts; ++i) {
    const std::string_view text = TextToMeasure(nCol, i, strCell);
    // An ASCII text too short to be wider than the widest so far is not
    // measured.
    if (IsAsciiText(text) && static_cast<qreal>(text.size()) * fAsciiAdvance <= widest.nWidth) continue;
    widest.nWidth = std::max(widest.nWidth, widths.Width(text));
  }
  widest.nMeasured = nTexts;
  widest.nWidestSeen = std::max(widest.nWidestSeen, widest.nWidth);
  return widest.nWidth;
}

bool CResultList::HasTextWiderThan(int nCol, int nLimit) const {
  if (!IsAttached() || nCol < 0 || nCol >= static_cast<int>(m_widest.size())) return 0 > nLimit;
  const std::size_t nTexts = TextsToMeasure(nCol);
  WidestText& widest = m_widest[static_cast<std::size_t>(nCol)];
  if (widest.nWidestSeen > nLimit) return true;
  if (widest.nMeasured >= nTexts) return widest.nWidth > nLimit;
  // The texts known not to be wider than the limit need no look; of the
  // others, only those long enough to be wider are measured, and the first
  // that is wider answers.
  std::size_t nFrom = widest.nMeasured;
  if (widest.nBound <= nLimit) nFrom = std::max(nFrom, widest.nBoundedUpTo);
  CTextWidths widths(GetWindow()->font());
  const qreal fAsciiAdvance = widths.MaxAsciiAdvance();
  std::string strCell;
  for (std::size_t i = nFrom; i < nTexts; ++i) {
    const std::string_view text = TextToMeasure(nCol, i, strCell);
    if (IsAsciiText(text) && static_cast<qreal>(text.size()) * fAsciiAdvance <= nLimit) continue;
    const int nWidth = widths.Width(text);
    if (nWidth > nLimit) {
      widest.nWidestSeen = std::max(widest.nWidestSeen, nWidth);
      return true;
    }
  }
  // None is wider: neither those before nFrom, as said above, nor the rest.
  widest.nBoundedUpTo = nTexts;
  widest.nBound = nLimit;
  return false;
}

int CResultList::AutoSizeColumn(int nCol) {
  const int nWidth = GetMaxTextWidth(nCol) + kAutoSizeMargin;
  SetColumnWidth(nCol, nWidth);
  return nWidth;
}

void CResultList::SortHits(int nKey, bool bReversed) {
  m_model.SortBy(nKey, bReversed);
  ShowSortIndicator();
}

void CResultList::SortForDisplay() {
  m_model.SortForDisplay();
  ShowSortIndicator();
}

void CResultList::ApplyLastHeaderSort() {
  if (m_lastHeaderSort.nColumn >= 0) SortHits(m_lastHeaderSort.nColumn, m_lastHeaderSort.bReversed);
}

void CResultList::ShowSortIndicator() {
  if (!IsAttached()) return;
  QHeaderView* pHeader = GetWindow()->header();
  const int nKey = Rows().SortKey();
  const bool bByColumn = nKey == SORT_BY_SCORE || nKey == SORT_BY_FILE || nKey == SORT_BY_LINE;
  pHeader->setSortIndicatorShown(bByColumn);
  if (!bByColumn) return;
  // Scores run from the highest down, names and lines up.
  const bool bDescending = (nKey == SORT_BY_SCORE) != Rows().IsReversed();
  pHeader->setSortIndicator(nKey, bDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void CResultList::FitColumnsToContents() {
  const int nWanted = std::min(GetMaxTextWidth(RESULT_COLUMN_FILE) + kAutoSizeMargin, GetClientWidth() / 2);
  if (nWanted > GetColumnWidth(RESULT_COLUMN_FILE)) SetColumnWidth(RESULT_COLUMN_FILE, nWanted);
  FitContentColumn();
}

void CResultList::OnColumnClick(int nColumn) {
  if (nColumn > 0) {
    AutoSizeColumn(RESULT_COLUMN_FILE);
    FitContentColumn();
  }
  if (nColumn == RESULT_COLUMN_CONTENT) {
    ShowSortIndicator();  // the header's own click handling moved it
    return;
  }
  const bool bReversed = Rows().SortKey() == nColumn && !Rows().IsReversed();
  m_lastHeaderSort = HeaderSort{nColumn, bReversed};
  SortHits(nColumn, bReversed);
}

void CResultList::DrawItem(const DrawItemStruct& item) {
  const int nItem = item.nItemID;
  const QRect rcBounds = GetItemRect(nItem, LVIR_BOUNDS);
  const QRect rcLabel = GetItemRect(nItem, LVIR_LABEL);
  QPainter& dc = *item.pDC;
  dc.save();

  const QWidget& window = *GetWindow();
  const bool bSelected = item.itemState.testFlag(ODS_SELECTED);
  const QColor clrBackground = GetSysColor(window, bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  const QColor clrText = GetSysColor(window, bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  dc.fillRect(rcBounds, clrBackground);
  dc.setBackground(clrBackground);
  dc.setPen(clrText);

  if (m_nColumns > 0) {
    const int nAscent = dc.fontMetrics().ascent();
    QRect rcCell = rcLabel;
    for (int nCol = 0; nCol < m_nColumns; ++nCol) {
      dc.save();
      dc.setClipRect(rcCell, Qt::IntersectClip);
      dc.drawText(QPoint(rcCell.left(), rcCell.top() + nAscent), CellDisplayText(GetItemText(nItem, nCol)));
      dc.restore();
      rcCell = QRect(rcCell.left() + rcCell.width(), rcCell.top(), GetColumnWidth(nCol + 1), rcCell.height());
    }
  }

  if (item.itemState.testFlag(ODS_FOCUS)) DrawFocusRect(dc, rcBounds);
  dc.restore();
}

}  // namespace wendax
