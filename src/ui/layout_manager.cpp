// Moving and stretching the enrolled controls when the dialog is resized.

#include "ui/layout_manager.h"

#include <QWidget>

namespace wendax {

// Shifts and stretches the enrolled controls by the difference between the owner's client size now
// and at the last completed layout. InitLayout has to come first, since the other two return 0
// without an owner. Each completed Reposition makes its size the base of the next, while a refused
// one leaves the base alone.
void CLayoutManager::InitLayout(QWidget* pOwner) {
  m_pOwner = pOwner;
  m_rcCurrent = GetClientRect(*pOwner);
  m_rcInitial = m_rcCurrent;
}

int CLayoutManager::AddControl(QWidget* pControl, int nMove, int nGrow) {
  if (m_pOwner == nullptr) return 0;
  m_entries.push_back(LayoutEntry{pControl, nMove, nGrow});
  return 1;
}

int CLayoutManager::Reposition() {
  if (m_pOwner == nullptr) return 0;
  const WindowRect rc = GetClientRect(*m_pOwner);
  if (m_rcInitial.nRight > rc.nRight || m_rcInitial.nBottom > rc.nBottom) return 0;
  const int nWidthChange = rc.nRight - m_rcCurrent.nRight;
  const int nHeightChange = rc.nBottom - m_rcCurrent.nBottom;
  for (const LayoutEntry& entry : m_entries) {
    WindowRect rcControl = GetNormalPlacement(*entry.pControl);
    // The flags add up: with the owner 40 wider, LAYOUT_MOVE_RIGHT together with LAYOUT_GROW_RIGHT
    // moves the left edge by 40 and the right edge by 80.
    if ((entry.nMove & LAYOUT_MOVE_DOWN) != 0) {
      rcControl.nTop += nHeightChange;
      rcControl.nBottom += nHeightChange;
    }
    if ((entry.nMove & LAYOUT_MOVE_RIGHT) != 0) {
      rcControl.nLeft += nWidthChange;
      rcControl.nRight += nWidthChange;
    }
    if ((entry.nGrow & LAYOUT_GROW_RIGHT) != 0) rcControl.nRight += nWidthChange;
    if ((entry.nGrow & LAYOUT_GROW_LEFT) != 0) rcControl.nLeft -= nWidthChange;
    if ((entry.nGrow & LAYOUT_GROW_DOWN) != 0) rcControl.nBottom += nHeightChange;
    if ((entry.nGrow & LAYOUT_GROW_UP) != 0) rcControl.nTop -= nHeightChange;
    MoveWindow(*entry.pControl, rcControl.nLeft, rcControl.nTop, rcControl.Width(), rcControl.Height(), true);
  }
  m_rcCurrent = rc;
  return 1;
}

}  // namespace wendax
