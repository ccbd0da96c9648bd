// The list view control's window: a QTreeView set up as a flat report list
// whose rows its owner draws.

#include "platform/list_view_widget.h"

#include "platform/text_width.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace wendax {

namespace {

// Gives every row the same height: the font's height and a pixel above and
// below.
class CFixedRowDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& /*index*/) const override {
    return QSize(option.rect.width(), option.fontMetrics.height() + 2);
  }
};

}  // namespace

CListViewWidget::CListViewWidget(QWidget* pParent) : QTreeView(pParent) {
  // Cells are drawn without kerning, so that a text is exactly as wide as
  // the list measures it.
  setFont(CellFont(font()));
  setItemDelegate(new CFixedRowDelegate(this));
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSortingEnabled(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setAcceptDrops(false);
  viewport()->setAcceptDrops(false);
  QHeaderView* pHeader = header();
  pHeader->setSectionsMovable(false);
  pHeader->setSectionsClickable(true);
  pHeader->setStretchLastSection(false);
  pHeader->setSortIndicatorShown(false);
  pHeader->setMinimumSectionSize(0);
  pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  pHeader->setSectionResizeMode(QHeaderView::Interactive);
}

void CListViewWidget::SetOwnerDraw(std::function<void(const DrawItemStruct&)> fnDrawItem) {
  m_fnDrawItem = std::move(fnDrawItem);
  viewport()->update();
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

QRect CListViewWidget::RowBounds(int nRow) const {
  if (model() == nullptr || nRow < 0 || nRow >= model()->rowCount()) return QRect();
  const QRect rcCell = visualRect(model()->index(nRow, 0));
  const int nLeft = header()->sectionViewportPosition(0);
  return QRect(nLeft, rcCell.top(), header()->length(), rcCell.height());
}

void CListViewWidget::drawRow(QPainter* pPainter, const QStyleOptionViewItem& /*option*/,
                              const QModelIndex& index) const {
  if (!m_fnDrawItem) return;
  DrawItemStruct item;
  item.nItemID = index.row();
  if (selectionModel() != nullptr && selectionModel()->isRowSelected(index.row(), QModelIndex())) {
    item.nItemState |= ODS_SELECTED;
  }
  if (hasFocus() && currentIndex().isValid() && currentIndex().row() == index.row()) {
    item.nItemState |= ODS_FOCUS;
  }
  item.pDC = pPainter;
  item.rcItem = RowBounds(index.row());
  m_fnDrawItem(item);
}

}  // namespace wendax
