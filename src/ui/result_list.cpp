// The result list's columns, rows, sorting and drawing.

#include "ui/result_list.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/drawing.h"
#include "platform/text_width.h"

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

void CResultList::SetCellText(int nRow, int nCol, std::string_view strText) {
  if (nCol == 0) {
    InsertItem(nRow, strText);
  } else {
    SetItemText(nRow, nCol, strText);
  }
}

void CResultList::FitContentColumn() {
  const int nAvailable = GetClientWidth() - GetColumnWidth(RESULT_COLUMN_SCORE) -
                         GetColumnWidth(RESULT_COLUMN_FILE);
  const int nNeeded = GetMaxTextWidth(RESULT_COLUMN_CONTENT) + GetColumnWidth(RESULT_COLUMN_LINE);
  if (nNeeded <= nAvailable) {
    SetColumnWidth(RESULT_COLUMN_CONTENT, nAvailable - GetColumnWidth(RESULT_COLUMN_LINE));
  } else {
    SetColumnWidth(RESULT_COLUMN_CONTENT, nAvailable);
  }
}

int CResultList::GetMaxTextWidth(int nCol) const {
  if (!IsAttached()) return 0;
  // One measurer for all rows: each character's advance is looked up once.
  CTextWidths widths(GetWindow()->font());
  int nMaxWidth = 0;
  const int nCount = GetItemCount();
  for (int nRow = 0; nRow < nCount; ++nRow) {
    const int nWidth = widths.Width(GetItemText(nRow, nCol));
    if (nWidth > nMaxWidth) nMaxWidth = nWidth;
  }
  return nMaxWidth;
}

int CResultList::AutoSizeColumn(int nCol) {
  const int nWidth = GetMaxTextWidth(nCol) + kAutoSizeMargin;
  SetColumnWidth(nCol, nWidth);
  return nWidth;
}

void CResultList::FreeHitRecords() {
  const int nCount = GetItemCount();
  for (int nRow = 0; nRow < nCount; ++nRow) {
    if (GetItemData(nRow) != nullptr) SetItemData(nRow, nullptr);
  }
}

void CResultList::SortHits(int nKey) {
  SortItems([nKey](const HitRecord* pFirst, const HitRecord* pSecond) {
    // Every row has a record while the list can be sorted; a row caught
    // between its insertion and its record sorts last rather than crash.
    if (pFirst == nullptr || pSecond == nullptr) {
      return (pFirst == nullptr ? 1 : 0) - (pSecond == nullptr ? 1 : 0);
    }
    return CompareHits(*pFirst, *pSecond, nKey);
  });
}

void CResultList::OnColumnClick(int nColumn) {
  if (nColumn > 0) {
    AutoSizeColumn(RESULT_COLUMN_FILE);
    FitContentColumn();
  }
  if (nColumn != RESULT_COLUMN_CONTENT) SortHits(nColumn);
}

void CResultList::DrawItem(const DrawItemStruct& item) {
  const int nItem = item.nItemID;
  const QRect rcBounds = GetItemRect(nItem, LVIR_BOUNDS);
  const QRect rcLabel = GetItemRect(nItem, LVIR_LABEL);
  QPainter& dc = *item.pDC;
  dc.save();

  const QWidget& window = *GetWindow();
  const bool bSelected = (item.nItemState & ODS_SELECTED) != 0;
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
      dc.drawText(QPoint(rcCell.left(), rcCell.top() + nAscent),
                  CellDisplayText(GetItemText(nItem, nCol)));
      dc.restore();
      rcCell = QRect(rcCell.left() + rcCell.width(), rcCell.top(), GetColumnWidth(nCol + 1),
                     rcCell.height());
    }
  }

  if ((item.nItemState & ODS_FOCUS) != 0) DrawFocusRect(dc, rcBounds);
  dc.restore();
}

}  // namespace wendax
