#pragma once
// A list view control in report view in the manner of the Win32 list view:
// columns with titles and widths, rows, the states selected and focused, and
// owner drawing of whole rows. CListCtrl is what every such list has; a
// class derives from it with a model of its rows, for the drawing (DrawItem)
// and for header clicks (OnColumnClick).

#include <algorithm>
#include <string>
#include <string_view>

#include <QFlags>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>

#include "desktop/text_width.h"
#include "platform/list_view_model.h"
#include "platform/list_view_widget.h"

namespace wendax {

// Row states, combined with |.
enum ListItemStateFlag : unsigned {
  LVIS_FOCUSED = 0x0001,
  LVIS_SELECTED = 0x0002,
};
Q_DECLARE_FLAGS(ListItemState, ListItemStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ListItemState)

// Parts of a row whose rectangle GetItemRect gives.
inline constexpr int LVIR_BOUNDS = 0;  // the whole row across all columns
inline constexpr int LVIR_LABEL = 2;   // the text area of the first cell

class CListCtrl {
 public:
  CListCtrl() = default;
  CListCtrl(const CListCtrl&) = delete;
  CListCtrl& operator=(const CListCtrl&) = delete;
  virtual ~CListCtrl() = default;

  // Makes this object the list of `pWindow`, a list view control built from a
  // dialog template: it shows these rows, this object draws them and gets
  // the header clicks. Returns false when `pWindow` is not one.
  bool Attach(QWidget* pWindow) {
    auto* pList = qobject_cast<CListViewWidget*>(pWindow);
    if (pList == nullptr) return false;
    Detach();
    m_pWindow = pList;
    m_pWindow->setModel(&Model());
    m_pWindow->SetOwnerDraw([this](const DrawItemStruct& item) { DrawItem(item); });
    m_pWindow->SetClientWidthHandler([this] { OnClientWidthChanged(); });
    QObject::connect(m_pWindow->header(), &QHeaderView::sectionClicked, m_pWindow,
                     [this](int nColumn) { OnColumnClick(nColumn); });
    return true;
  }

  bool IsAttached() const { return m_pWindow != nullptr; }
  CListViewWidget* GetWindow() const { return m_pWindow; }

  // Inserts a left-aligned column titled `strTitle` with `nWidth` pixels
  // before column `nCol`; returns its index, or -1 when not attached.
  int InsertColumn(int nCol, std::string_view strTitle, int nWidth) {
    if (!IsAttached()) return -1;
    const int nIndex = Model().InsertColumn(nCol, strTitle);
    SetColumnWidth(nIndex, nWidth);
    return nIndex;
  }

  int GetColumnWidth(int nCol) const {
    return IsAttached() && nCol >= 0 && nCol < Model().columnCount() ? m_pWindow->header()->sectionSize(nCol) : 0;
  }

  // Sets the width of column `nCol`; a negative width leaves it no width.
  bool SetColumnWidth(int nCol, int nWidth) {
    if (!IsAttached() || nCol < 0 || nCol >= Model().columnCount()) return false;
    m_pWindow->header()->resizeSection(nCol, std::max(nWidth, 0));
    return true;
  }

  // The width of `strText` in the list's font, without any margin, as the
  // list draws it (see CTextWidths).
  int GetStringWidth(std::string_view strText) const {
    if (!IsAttached()) return 0;
    return CTextWidths(m_pWindow->font()).Width(strText);
  }

  // The right edge of the list's client area: the width that shows rows.
  int GetClientWidth() const { return IsAttached() ? m_pWindow->ClientWidth() : 0; }

  int GetItemCount() const { return Model().rowCount(); }

  // The LVIS_SELECTED and LVIS_FOCUSED states of row `nItem` within `mask`.
  ListItemState GetItemState(int nItem, ListItemState mask) const {
    if (!IsAttached() || !Model().IsRow(nItem)) return {};
    ListItemState state;
    const QItemSelectionModel* pSelection = m_pWindow->selectionModel();
    if (pSelection->isRowSelected(nItem, QModelIndex())) state |= LVIS_SELECTED;
    if (pSelection->currentIndex().isValid() && pSelection->currentIndex().row() == nItem) {
      state |= LVIS_FOCUSED;
    }
    return state & mask;
  }

  // Sets the states of `mask` of row `nItem` to those in `state`.
  bool SetItemState(int nItem, ListItemState state, ListItemState mask) {
    if (!IsAttached() || !Model().IsRow(nItem)) return false;
    QItemSelectionModel* pSelection = m_pWindow->selectionModel();
    const QModelIndex index = Model().index(nItem, 0);
    if (mask.testFlag(LVIS_FOCUSED) && state.testFlag(LVIS_FOCUSED)) {
      pSelection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    if (mask.testFlag(LVIS_SELECTED)) {
      const bool bSelect = state.testFlag(LVIS_SELECTED);
      pSelection->select(index, (bSelect ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Deselect) |
                                    QItemSelectionModel::Rows);
    }
    return true;
  }

  // The rectangle of row `nItem` in the list's client coordinates:
  // LVIR_BOUNDS the whole row, LVIR_LABEL its first cell.
  QRect GetItemRect(int nItem, int nCode) const {
    if (!IsAttached() || !Model().IsRow(nItem)) return QRect();
    if (nCode == LVIR_LABEL) return m_pWindow->visualRect(Model().index(nItem, 0));
    return m_pWindow->RowBounds(nItem);
  }

 protected:
  // The rows this list shows.
  virtual CListViewModel& Model() = 0;
  virtual const CListViewModel& Model() const = 0;

  // Draws one row; the list calls it for every row it shows.
  virtual void DrawItem(const DrawItemStruct& item) = 0;

  // A click on the header of column `nColumn`.
  virtual void OnColumnClick(int nColumn) = 0;

  // The client width changed (the vertical scroll bar came or went).
  virtual void OnClientWidthChanged() {}

  // Call from the destructor of the class that owns the model, which goes
  // before this base does.
  void Detach() {
    if (m_pWindow == nullptr) return;
    QObject::disconnect(m_pWindow->header(), &QHeaderView::sectionClicked, m_pWindow, nullptr);
    m_pWindow->SetOwnerDraw(nullptr);
    m_pWindow->SetClientWidthHandler(nullptr);
    m_pWindow->setModel(nullptr);
    m_pWindow = nullptr;
  }

 private:
  QPointer<CListViewWidget> m_pWindow;
};

}  // namespace wendax
