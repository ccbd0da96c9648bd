// The list box control's window.

#include "platform/list_box_widget.h"

namespace wendax {

CListBoxWidget::CListBoxWidget(QWidget* pParent) : QListView(pParent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  // Files dropped on the list go to the dialog that holds it.
  setAcceptDrops(false);
  viewport()->setAcceptDrops(false);
}

}  // namespace wendax
