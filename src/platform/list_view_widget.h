#pragma once
// The window of a list view control in report view: rows in columns under a
// header of clickable buttons, one selected row at a time unless its owner
// chooses another selection mode, no sorting of its own, no editing, no
// icons. Its owner draws every row.
//
// Every row is as high as the font's height and a pixel above and below, so
// the view needs nothing per row: where a row stands is its index times that
// height, and only the rows in sight are asked for and drawn. A list of
// millions of rows shows, scrolls and re-sorts as fast as a short one.
// Rows inserted above the first row in sight push nothing out of sight: the
// rows being read stay where they are.

#include <functional>

#include <QAbstractItemView>
#include <QFlags>

class QHeaderView;
class QPainter;

namespace wendax {

// Row states passed to the owner's drawing, combined with |.
enum ItemDrawStateFlag : unsigned {
  ODS_SELECTED = 0x0001,
  ODS_FOCUS = 0x0010,
};
Q_DECLARE_FLAGS(ItemDrawState, ItemDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ItemDrawState)

// What the owner gets to draw one row.
struct DrawItemStruct {
  int nItemID = -1;         // the row
  ItemDrawState itemState;  // ODS_SELECTED, ODS_FOCUS
  QPainter* pDC = nullptr;  // paints the viewport, in its coordinates
  QRect rcItem;             // the whole row across all columns
};

class CListViewWidget : public QAbstractItemView {
  Q_OBJECT

 public:
  explicit CListViewWidget(QWidget* pParent = nullptr);

  void setModel(QAbstractItemModel* pModel) override;

  // The column header: sections, widths, clicks.
  QHeaderView* header() const { return m_pHeader; }

  // Who draws the rows; without one, rows are left empty.
  void SetOwnerDraw(std::function<void(const DrawItemStruct&)> fnDrawItem);

  // Called whenever the width that shows rows changes, as when the
  // vertical scroll bar comes or goes.
  void SetClientWidthHandler(std::function<void()> fnChanged) { m_fnClientWidthChanged = std::move(fnChanged); }

  // A widget shown inside the frame below the rows, as wide as they are
  // (a status line); null for none. The list takes it over.
  void SetFooter(QWidget* pFooter);

  // The width of the area that shows the rows: the list's client width.
  int ClientWidth() const;

  // The height of every row.
  int RowHeight() const;

  // The whole row `nRow` across all columns, in viewport coordinates.
  QRect RowBounds(int nRow) const;

  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex& index) const override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void updateGeometries() override;
  void scrollContentsBy(int nDx, int nDy) override;
  bool viewportEvent(QEvent* pEvent) override;
  void paintEvent(QPaintEvent* pEvent) override;
  void rowsInserted(const QModelIndex& parent, int nFirst, int nLast) override;

 private:
  void RowsChanged();
  int RowAt(int nY) const;  // the row at viewport height nY, or -1

  QHeaderView* m_pHeader;
  QWidget* m_pFooter = nullptr;
  std::function<void(const DrawItemStruct&)> m_fnDrawItem;
  std::function<void()> m_fnClientWidthChanged;
  int m_nLastClientWidth = -1;
};

}  // namespace wendax
