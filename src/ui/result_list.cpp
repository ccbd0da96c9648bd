// The result list's columns, rows, sorting and drawing.

#include "ui/result_list.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

#include "desktop/text_width.h"
#include "platform/drawing.h"

namespace wendax {

namespace {

// The margin that AddColumn gives a column beyond its title, the one that
// the Filename column gets beyond its widest name, the one that the Line
// column gets beyond its widest number, and the room that a text cut or
// elided at its cell's edge leaves before the next cell.
constexpr int kTitleMargin = 15;
constexpr int kAutoSizeMargin = 20;
constexpr int kNumberMargin = 8;
constexpr int kCellGap = 4;

// While one lives, the list sets widths itself: a width that the header
// changes meanwhile is no user's.
class CFitting {
 public:
  explicit CFitting(bool& bFitting) : m_bFitting(bFitting), m_bBefore(bFitting) { m_bFitting = true; }
  ~CFitting() { m_bFitting = m_bBefore; }
  CFitting(const CFitting&) = delete;
  CFitting& operator=(const CFitting&) = delete;

 private:
  bool& m_bFitting;
  bool m_bBefore;
};

}  // namespace

// Whether a mouse button is down on the header: from a press (or the second
// press of a double click) to its release. A width that changes meanwhile
// is one the user drags.
class CHeaderMouse final : public QObject {
 public:
  explicit CHeaderMouse(QHeaderView* pHeader) : QObject(pHeader) { pHeader->viewport()->installEventFilter(this); }
  bool IsDown() const { return m_bDown; }

 protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
    if (pEvent->type() == QEvent::MouseButtonPress || pEvent->type() == QEvent::MouseButtonDblClick) m_bDown = true;
    if (pEvent->type() == QEvent::MouseButtonRelease) m_bDown = false;
    return QObject::eventFilter(pWatched, pEvent);
  }

 private:
  bool m_bDown = false;
};

CResultList::~CResultList() {
  delete m_pHeaderMouse;
  Detach();
}

void CResultList::SetupColumns() {
  AddColumn("%", RESULT_COLUMN_SCORE);
  AddColumn("Filename", RESULT_COLUMN_FILE);
  AddColumn("Content", RESULT_COLUMN_CONTENT);
  AddColumn("Line", RESULT_COLUMN_LINE);
  // The score column is first sized for its widest text, then for the
  // title of the file-name column, which is the width it keeps.
  SetColumnWidth(RESULT_COLUMN_SCORE, GetStringWidth("100.0"));
  SetColumnWidth(RESULT_COLUMN_SCORE, GetStringWidth("Filename"));
  WatchHeader();
  FitColumnsToContents();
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

void CResultList::WatchHeader() {
  if (!IsAttached() || m_pHeaderMouse != nullptr) return;
  QHeaderView* pHeader = GetWindow()->header();
  m_pHeaderMouse = new CHeaderMouse(pHeader);
  QObject::connect(pHeader, &QHeaderView::sectionResized, m_pHeaderMouse,
                   [this](int nCol, int /*nOld*/, int /*nNew*/) { OnSectionResized(nCol); });
  QObject::connect(pHeader, &QHeaderView::sectionHandleDoubleClicked, m_pHeaderMouse,
                   [this](int nCol) { OnHandleDoubleClicked(nCol); });
}

void CResultList::OnSectionResized(int nCol) {
  if (m_bFitting || m_pHeaderMouse == nullptr || !m_pHeaderMouse->IsDown()) return;
  if (nCol == RESULT_COLUMN_CONTENT || nCol < 0 || nCol >= static_cast<int>(m_sizedByUser.size())) return;
  // Dragged: kept, and the Content column gives or takes the difference,
  // so that the Line column stays at the right edge.
  m_sizedByUser[static_cast<std::size_t>(nCol)] = true;
  FitContentColumn();
}

void CResultList::OnHandleDoubleClicked(int nCol) {
  if (nCol < 0 || nCol >= static_cast<int>(m_sizedByUser.size())) return;
  m_sizedByUser[static_cast<std::size_t>(nCol)] = false;
  FitColumnsToContents();
}

bool CResultList::IsSizedByUser(int nCol) const {
  return nCol >= 0 && nCol < static_cast<int>(m_sizedByUser.size()) && m_sizedByUser[static_cast<std::size_t>(nCol)];
}

void CResultList::SetWidthByUser(int nCol, int nWidth) {
  if (nCol == RESULT_COLUMN_CONTENT || nCol < 0 || nCol >= static_cast<int>(m_sizedByUser.size())) return;
  {
    const CFitting fitting(m_bFitting);
    SetColumnWidth(nCol, nWidth);
  }
  m_sizedByUser[static_cast<std::size_t>(nCol)] = true;
  FitContentColumn();
}

std::vector<int> CResultList::UserWidths() const {
  std::vector<int> widths;
  for (int nCol = 0; nCol < m_nColumns; ++nCol) widths.push_back(IsSizedByUser(nCol) ? GetColumnWidth(nCol) : 0);
  return widths;
}

void CResultList::SetUserWidths(const std::vector<int>& widths) {
  if (static_cast<int>(widths.size()) != m_nColumns) return;
  for (int nCol = 0; nCol < m_nColumns; ++nCol) {
    if (widths[static_cast<std::size_t>(nCol)] > 0) SetWidthByUser(nCol, widths[static_cast<std::size_t>(nCol)]);
  }
  FitColumnsToContents();
}

int CResultList::TitleWidthWithArrow(int nCol) const {
  if (!IsAttached()) return 0;
  const QHeaderView* pHeader = GetWindow()->header();
  QStyleOptionHeader option;
  option.initFrom(pHeader);
  option.orientation = Qt::Horizontal;
  option.state |= QStyle::State_Horizontal;
  option.section = nCol;
  option.text = Model().headerData(nCol, Qt::Horizontal, Qt::DisplayRole).toString();
  option.sortIndicator = QStyleOptionHeader::SortDown;
  return pHeader->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), pHeader).width();
}

void CResultList::FitContentColumn() {
  const CFitting fitting(m_bFitting);
  SetColumnWidth(RESULT_COLUMN_CONTENT, GetClientWidth() - GetColumnWidth(RESULT_COLUMN_SCORE) -
                                            GetColumnWidth(RESULT_COLUMN_FILE) - GetColumnWidth(RESULT_COLUMN_LINE));
}

void CResultList::FitColumnsToContents() {
  {
    const CFitting fitting(m_bFitting);
    if (!IsSizedByUser(RESULT_COLUMN_LINE)) {
      SetColumnWidth(RESULT_COLUMN_LINE, std::max(TitleWidthWithArrow(RESULT_COLUMN_LINE),
                                                  GetMaxTextWidth(RESULT_COLUMN_LINE) + kNumberMargin));
    }
    if (!IsSizedByUser(RESULT_COLUMN_FILE)) {
      const int nShare = GetClientWidth() * kFileSharePercent / 100;
      const int nWanted = std::min(GetMaxTextWidth(RESULT_COLUMN_FILE) + kAutoSizeMargin, nShare);
      SetColumnWidth(RESULT_COLUMN_FILE, std::max(TitleWidthWithArrow(RESULT_COLUMN_FILE), nWanted));
    }
  }
  FitContentColumn();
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
  return widest.nWidth;
}

void CResultList::SortHits(int nKey, bool bReversed) {
  m_model.SortBy(nKey, bReversed);
  ShowSortIndicator();
}

void CResultList::SortForDisplay() {
  m_model.SortForDisplay();
  ShowSortIndicator();
}

void CResultList::SetLastHeaderSort(const HeaderSort& sort) {
  m_lastHeaderSort = sort;
  if (GetItemCount() == 0) ApplyLastHeaderSort();
}

void CResultList::ApplyLastHeaderSort() {
  if (m_lastHeaderSort.nColumn >= 0) SortHits(m_lastHeaderSort.nColumn, m_lastHeaderSort.bReversed);
}

void CResultList::ShowSortIndicator() {
  if (!IsAttached()) return;
  QHeaderView* pHeader = GetWindow()->header();
  // A finished run's order is by score first (then file name, line and the
  // order found): the arrow is on "%" then too.
  const int nKey = Rows().SortKey() == CResultRows::kDisplayOrder ? SORT_BY_SCORE : Rows().SortKey();
  const bool bByColumn = nKey == SORT_BY_SCORE || nKey == SORT_BY_FILE || nKey == SORT_BY_LINE;
  pHeader->setSortIndicatorShown(bByColumn);
  if (!bByColumn) return;
  // Scores run from the highest down, names and lines up.
  const bool bDescending = (nKey == SORT_BY_SCORE) != Rows().IsReversed();
  pHeader->setSortIndicator(nKey, bDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void CResultList::OnColumnClick(int nColumn) {
  if (nColumn > 0) FitColumnsToContents();
  if (nColumn == RESULT_COLUMN_CONTENT) {
    ShowSortIndicator();  // the header's own click handling moved it
    return;
  }
  const bool bReversed = Rows().SortKey() == nColumn && !Rows().IsReversed();
  m_lastHeaderSort = HeaderSort{nColumn, bReversed};
  SortHits(nColumn, bReversed);
}

QString CResultList::ShownCellText(int nRow, int nCol) const {
  const std::string strText = GetItemText(nRow, nCol);
  QString text = CellDisplayText(strText);
  if (nCol != RESULT_COLUMN_FILE || !IsAttached()) return text;
  const int nWidth = GetColumnWidth(nCol);
  if (GetStringWidth(strText) <= nWidth) return text;
  return QFontMetrics(GetWindow()->font()).elidedText(text, Qt::ElideMiddle, std::max(0, nWidth - kCellGap));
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
      // A text cut at the edge stops short of the next cell's text.
      dc.setClipRect(rcCell.width() > kCellGap ? rcCell.adjusted(0, 0, -kCellGap, 0) : rcCell, Qt::IntersectClip);
      dc.drawText(QPoint(rcCell.left(), rcCell.top() + nAscent), ShownCellText(nItem, nCol));
      dc.restore();
      rcCell = QRect(rcCell.left() + rcCell.width(), rcCell.top(), GetColumnWidth(nCol + 1), rcCell.height());
    }
  }

  if (item.itemState.testFlag(ODS_FOCUS)) DrawFocusRect(dc, rcBounds);
  dc.restore();
}

}  // namespace wendax
