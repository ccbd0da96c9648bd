#pragma once
// The window of a list view control in report view: rows in columns under a
// header of clickable buttons, one selected row at a time, no sorting of its
// own, no editing, no icons. Its owner draws every row.

#include <functional>

#include <QTreeView>

class QPainter;

namespace wendax {

// Row states passed to the owner's drawing.
inline constexpr unsigned ODS_SELECTED = 0x0001;
inline constexpr unsigned ODS_FOCUS = 0x0010;

// What the owner gets to draw one row.
struct DrawItemStruct {
  int nItemID = -1;          // the row
  unsigned nItemState = 0;   // ODS_SELECTED, ODS_FOCUS
  QPainter* pDC = nullptr;   // paints the viewport, in its coordinates
  QRect rcItem;              // the whole row across all columns
};

class CListViewWidget : public QTreeView {
  Q_OBJECT

 public:
  explicit CListViewWidget(QWidget* pParent = nullptr);

  // Who draws the rows; without one, rows are left empty.
  void SetOwnerDraw(std::function<void(const DrawItemStruct&)> fnDrawItem);

  // The width of the area that shows the rows: the list's client width.
  int ClientWidth() const;

  // The whole row `nRow` across all columns, in viewport coordinates.
  QRect RowBounds(int nRow) const;

 protected:
  void drawRow(QPainter* pPainter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

 private:
  std::function<void(const DrawItemStruct&)> m_fnDrawItem;
};

}  // namespace wendax
