// The list view control's window: a flat report list over a header, whose
// rows its owner draws.

#include "platform/list_view_widget.h"

#include <algorithm>
#include <climits>

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "desktop/text_width.h"

namespace wendax {

// Places every row by arithmetic instead of keeping per-row state: a row's top is its index times
// RowHeight, less the vertical scroll bar's value, which counts pixels. Model changes arrive
// through RowsChanged or rowsInserted, and both go to updateGeometries, which makes room for
// header and footer and sets the scroll ranges. Painting turns the exposed rectangle back into row
// numbers with RowAt and hands each row to the owner's callback. The header supplies the column
// positions, so its offset has to follow the horizontal scroll bar.
CListViewWidget::CListViewWidget(QWidget* pParent)
    : QAbstractItemView(pParent), m_pHeader(new QHeaderView(Qt::Horizontal, this)) {
  // Cells are drawn without kerning, so that a text is exactly as wide as
  // the list measures it.
  setFont(CellFont(font()));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setAcceptDrops(false);
  viewport()->setAcceptDrops(false);
  m_pHeader->setFocusPolicy(Qt::NoFocus);
  m_pHeader->setSectionsMovable(false);
  m_pHeader->setSectionsClickable(true);
  m_pHeader->setStretchLastSection(false);
  m_pHeader->setSortIndicatorShown(false);
  m_pHeader->setHighlightSections(false);
  m_pHeader->setMinimumSectionSize(0);
  m_pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_pHeader->setSectionResizeMode(QHeaderView::Interactive);
  // A column's new width changes the total length, and with it the horizontal scroll range, as
  // well as the rectangle each row is drawn in.
  connect(m_pHeader, &QHeaderView::sectionResized, this, [this] {
    updateGeometries();
    viewport()->update();
  });
}

void CListViewWidget::setModel(QAbstractItemModel* pModel) {
  // Without this a replaced model that lives on would keep calling RowsChanged here. It has to
  // come before the base call, after which model() is already the new one.
  if (model() != nullptr) disconnect(model(), nullptr, this, nullptr);
  QAbstractItemView::setModel(pModel);
  m_pHeader->setModel(pModel);
  if (pModel != nullptr) {
    // Insertions are not connected here: the base class already routes them to the virtual
    // rowsInserted, which also has to adjust the scroll position.
    connect(pModel, &QAbstractItemModel::rowsRemoved, this, &CListViewWidget::RowsChanged);
    connect(pModel, &QAbstractItemModel::modelReset, this, &CListViewWidget::RowsChanged);
    connect(pModel, &QAbstractItemModel::layoutChanged, this, &CListViewWidget::RowsChanged);
  }
  RowsChanged();
}

void CListViewWidget::SetOwnerDraw(std::function<void(const DrawItemStruct&)> fnDrawItem) {
  m_fnDrawItem = std::move(fnDrawItem);
  viewport()->update();
}

void CListViewWidget::SetFooter(QWidget* pFooter) {
  // Deletion waits for the event loop, so a footer may be replaced from a handler of its own.
  // Passing the current footer again keeps it.
  if (m_pFooter != nullptr && m_pFooter != pFooter) m_pFooter->deleteLater();
  m_pFooter = pFooter;
  if (m_pFooter != nullptr) {
    // Changing a widget's parent hides it, hence the show that follows.
    m_pFooter->setParent(this);
    m_pFooter->show();
  }
  updateGeometries();
}

int CListViewWidget::ClientWidth() const {
  // Until the list is first shown, the viewport has not been laid out yet;
  // its width is then the inside of the frame, less a vertical scroll bar
  // that is already showing.
  if (testAttribute(Qt::WA_PendingResizeEvent) || !viewport()->testAttribute(Qt::WA_Resized)) {
    int nWidth = contentsRect().width();
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) {
      nWidth -= verticalScrollBar()->sizeHint().width();
    }
    return nWidth;
  }
  return viewport()->width();
}

int CListViewWidget::RowHeight() const { return fontMetrics().height() + 2; }

int CListViewWidget::RowAt(int nY) const {
  // The sum is tested before dividing because integer division rounds toward zero: with 18-pixel
  // rows, -5 / 18 is 0, and a point above the list would count as row 0.
  if (model() == nullptr || nY + verticalOffset() < 0) return -1;
  // With 18-pixel rows and an offset of 36, height 10 in the viewport is 46 / 18, row 2.
  const int nRow = (nY + verticalOffset()) / RowHeight();
  return nRow < model()->rowCount(rootIndex()) ? nRow : -1;
}

QRect CListViewWidget::RowBounds(int nRow) const {
  if (model() == nullptr || nRow < 0 || nRow >= model()->rowCount(rootIndex())) return QRect();
  const int nHeight = RowHeight();
  // Sections cannot be moved, so section 0 is the leftmost. Its position turns negative once the
  // list is scrolled sideways, and the rectangle may reach past the viewport on either side.
  return QRect(m_pHeader->sectionViewportPosition(0), nRow * nHeight - verticalOffset(), m_pHeader->length(), nHeight);
}

QRect CListViewWidget::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != model()) return QRect();
  const int nHeight = RowHeight();
  return QRect(m_pHeader->sectionViewportPosition(index.column()), index.row() * nHeight - verticalOffset(),
               m_pHeader->sectionSize(index.column()), nHeight);
}

void CListViewWidget::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid()) return;
  const int nHeight = RowHeight();
  const int nTop = index.row() * nHeight;
  const int nView = viewport()->height();
  QScrollBar* pBar = verticalScrollBar();
  // The targets need no bounds check, as setValue clamps them to the range set by
  // updateGeometries.
  switch (hint) {
    case PositionAtTop: pBar->setValue(nTop); break;
    case PositionAtBottom: pBar->setValue(nTop + nHeight - nView); break;
    // For row 10 of 18-pixel rows in a 100-pixel view, this is 180 - 82 / 2 = 139, which leaves 41
    // pixels above the row and 41 below.
    case PositionAtCenter: pBar->setValue(nTop - (nView - nHeight) / 2); break;
    // Scrolls by the least that shows the row: at offset 0 in a 100-pixel view, row 5 spans 90 to
    // 108, so the offset becomes 8. A row already in full view moves nothing.
    case EnsureVisible:
      if (nTop < pBar->value()) {
        pBar->setValue(nTop);
      } else if (nTop + nHeight > pBar->value() + nView) {
        pBar->setValue(nTop + nHeight - nView);
      }
      break;
  }
}

QModelIndex CListViewWidget::indexAt(const QPoint& point) const {
  const int nRow = RowAt(point.y());
  const int nColumn = m_pHeader->logicalIndexAt(point.x());
  // A point past the last row or the last column belongs to no cell. A missing model also ends
  // here, since RowAt then gives -1.
  if (nRow < 0 || nColumn < 0) return QModelIndex();
  return model()->index(nRow, nColumn, rootIndex());
}

QModelIndex CListViewWidget::moveCursor(CursorAction action, Qt::KeyboardModifiers /*modifiers*/) {
  if (model() == nullptr) return QModelIndex();
  const int nCount = model()->rowCount(rootIndex());
  if (nCount == 0) return QModelIndex();
  const QModelIndex current = currentIndex();
  // With no current row the count starts at -1, so MoveDown lands on row 0, and MoveUp reaches -2,
  // which the clamp below turns into row 0 as well.
  const int nRow = current.isValid() ? current.row() : -1;
  // At least one row, so that the page keys still move when the viewport is lower than a row.
  const int nPage = std::max(1, viewport()->height() / RowHeight());
  int nNext = nRow;
  switch (action) {
    case MoveUp:
    case MovePrevious: nNext = nRow - 1; break;
    case MoveDown:
    case MoveNext: nNext = nRow + 1; break;
    case MovePageUp: nNext = nRow - nPage; break;
    case MovePageDown: nNext = nRow + nPage; break;
    case MoveHome: nNext = 0; break;
    case MoveEnd: nNext = nCount - 1; break;
    case MoveLeft:
    case MoveRight:
      // Rows are selected whole: the keys scroll the columns instead.
      horizontalScrollBar()->triggerAction(action == MoveLeft ? QAbstractSlider::SliderSingleStepSub
                                                              : QAbstractSlider::SliderSingleStepAdd);
      return current;
  }
  nNext = std::clamp(nNext, 0, nCount - 1);
  return model()->index(nNext, current.isValid() ? current.column() : 0, rootIndex());
}

int CListViewWidget::horizontalOffset() const { return horizontalScrollBar()->value(); }

int CListViewWidget::verticalOffset() const { return verticalScrollBar()->value(); }

bool CListViewWidget::isIndexHidden(const QModelIndex& /*index*/) const { return false; }

void CListViewWidget::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
  if (model() == nullptr || selectionModel() == nullptr) return;
  const int nCount = model()->rowCount(rootIndex());
  const int nColumns = model()->columnCount(rootIndex());
  const QRect normal = rect.normalized();
  const int nHeight = RowHeight();
  // The rectangle comes in viewport coordinates; adding the offset gives content coordinates. Its
  // horizontal extent is ignored, because rows are selected across all columns.
  const int nFirst = std::max(0, (normal.top() + verticalOffset()) / nHeight);
  const int nLast = std::min(nCount - 1, (normal.bottom() + verticalOffset()) / nHeight);
  QItemSelection selection;
  // The last test rejects a rectangle wholly above row 0, whose negative bottom could otherwise
  // round to row 0. An empty model gives nLast = -1 and fails the second test.
  if (nColumns > 0 && nFirst <= nLast && normal.bottom() + verticalOffset() >= 0) {
    selection.select(model()->index(nFirst, 0, rootIndex()), model()->index(nLast, nColumns - 1, rootIndex()));
  }
  // An empty selection is passed on too, so that a command that clears first still clears when no
  // row was hit.
  selectionModel()->select(selection, command);
}

QRegion CListViewWidget::visualRegionForSelection(const QItemSelection& selection) const {
  QRegion region;
  const int nHeight = RowHeight();
  for (const QItemSelectionRange& range : selection) {
    if (!range.isValid()) continue;
    // Spans the viewport's full width, whatever columns the range covers.
    const QRect rows(0, range.top() * nHeight - verticalOffset(), viewport()->width(),
                     (range.bottom() - range.top() + 1) * nHeight);
    region += rows.intersected(viewport()->rect());
  }
  return region;
}

void CListViewWidget::updateGeometries() {
  const int nHeaderHeight = m_pHeader->sizeHint().height();
  const int nFooterHeight = m_pFooter != nullptr ? m_pFooter->sizeHint().height() : 0;
  // Changing the margins resizes the viewport, and viewportEvent answers a resize by calling this
  // method again; comparing first keeps the two from setting each other off.
  if (viewportMargins() != QMargins(0, nHeaderHeight, 0, nFooterHeight)) {
    setViewportMargins(0, nHeaderHeight, 0, nFooterHeight);
  }
  // Read only now, since the margins above decide where the viewport lies. The header and footer
  // are children of the list and sit in those margins.
  const QRect rcView = viewport()->geometry();
  m_pHeader->setGeometry(rcView.left(), rcView.top() - nHeaderHeight, rcView.width(), nHeaderHeight);
  if (m_pFooter != nullptr) m_pFooter->setGeometry(rcView.left(), rcView.bottom() + 1, rcView.width(), nFooterHeight);

  const int nRows = model() != nullptr ? model()->rowCount(rootIndex()) : 0;
  const int nRowHeight = RowHeight();
  // Computed in 64 bits: 200 million rows of 18 pixels make 3.6 billion, more than an int holds.
  const qint64 nContentHeight = static_cast<qint64>(nRows) * nRowHeight;
  QScrollBar* pVertical = verticalScrollBar();
  pVertical->setSingleStep(nRowHeight);
  pVertical->setPageStep(std::max(nRowHeight, rcView.height()));
  // The maximum is what does not fit: 100 rows of 18 pixels in a 300-pixel view give 1800 - 300 =
  // 1500. Content that fits gives 0.
  pVertical->setRange(0, static_cast<int>(std::clamp<qint64>(nContentHeight - rcView.height(), 0, INT_MAX)));
  QScrollBar* pHorizontal = horizontalScrollBar();
  pHorizontal->setSingleStep(20);
  pHorizontal->setPageStep(std::max(1, rcView.width()));
  pHorizontal->setRange(0, std::max(0, m_pHeader->length() - rcView.width()));
  // A smaller range may just have pulled the scroll value back, so the header is aligned again
  // with the value that is left.
  m_pHeader->setOffset(pHorizontal->value());
  QAbstractItemView::updateGeometries();
}

void CListViewWidget::scrollContentsBy(int nDx, int nDy) {
  if (nDx != 0) m_pHeader->setOffset(horizontalScrollBar()->value());
  QAbstractItemView::scrollContentsBy(nDx, nDy);
}

bool CListViewWidget::viewportEvent(QEvent* pEvent) {
  const bool bResult = QAbstractItemView::viewportEvent(pEvent);
  if (pEvent->type() == QEvent::Resize) {
    updateGeometries();
    if (viewport()->width() != m_nLastClientWidth) {
      // Stored before the handler runs, so that a resize the handler itself causes is not reported
      // again for the same width. The initial -1 makes the first resize count as a change.
      m_nLastClientWidth = viewport()->width();
      if (m_fnClientWidthChanged) m_fnClientWidthChanged();
    }
  }
  return bResult;
}

void CListViewWidget::paintEvent(QPaintEvent* pEvent) {
  if (model() == nullptr || !m_fnDrawItem) return;
  const int nCount = model()->rowCount(rootIndex());
  const int nFirst = std::max(0, RowAt(pEvent->rect().top()));
  int nLast = RowAt(pEvent->rect().bottom());
  // The exposed area reaches below the last row. In an empty model this leaves -1, and the loop
  // does not run.
  if (nLast < 0) nLast = nCount - 1;
  QPainter painter(viewport());
  const QItemSelectionModel* pSelection = selectionModel();
  const QModelIndex current = currentIndex();
  for (int nRow = nFirst; nRow <= nLast; ++nRow) {
    DrawItemStruct item;
    item.nItemID = nRow;
    if (pSelection != nullptr && pSelection->isRowSelected(nRow, rootIndex())) item.itemState |= ODS_SELECTED;
    if (hasFocus() && current.isValid() && current.row() == nRow) item.itemState |= ODS_FOCUS;
    item.pDC = &painter;
    item.rcItem = RowBounds(nRow);
    m_fnDrawItem(item);
  }
}

void CListViewWidget::rowsInserted(const QModelIndex& parent, int nFirst, int nLast) {
  QAbstractItemView::rowsInserted(parent, nFirst, nLast);
  // Rows that come above the first row in sight move the view down with
  // them, so that what is being read stays put.
  const int nHeight = RowHeight();
  // With 18-pixel rows and an offset of 36, three rows inserted at row 1 shift the view by 54, to
  // 90. At offset 0 nothing shifts, so rows added at the top come into sight.
  const int nShift = verticalOffset() > 0 && nFirst * nHeight <= verticalOffset() ? (nLast - nFirst + 1) * nHeight : 0;
  // The range has to grow first, or setValue would clamp the shifted position to the old maximum.
  updateGeometries();
  if (nShift > 0) verticalScrollBar()->setValue(verticalOffset() + nShift);
  viewport()->update();
}

// Unlike rowsInserted, this does not shift the view: the pixel offset stays, unless the new range
// is too short for it.
void CListViewWidget::RowsChanged() {
  updateGeometries();
  viewport()->update();
}

}  // namespace wendax
