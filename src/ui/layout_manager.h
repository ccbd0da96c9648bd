#pragma once
// The resizable layout of the main dialog: each enrolled control keeps its
// distance to the dialog edges it is anchored to, moving with the right edge,
// the bottom edge or both, and some controls stretch. Every layout shifts the
// controls from where they stand by the change of the client size since the
// last completed layout; a client area narrower or lower than the one at
// set-up is not laid out.

#include <vector>

#include "platform/window_rect.h"

class QWidget;

namespace wendax {

// Flags of nMove: how the whole control is shifted.
inline constexpr int LAYOUT_MOVE_DOWN = 1;   // top and bottom edge by the change of height
inline constexpr int LAYOUT_MOVE_RIGHT = 2;  // left and right edge by the change of width

// Flags of nGrow: how single edges follow the dialog.
inline constexpr int LAYOUT_GROW_RIGHT = 1;  // the right edge by the change of width
inline constexpr int LAYOUT_GROW_LEFT = 2;   // the left edge by minus the change of width
inline constexpr int LAYOUT_GROW_UP = 4;     // the top edge by minus the change of height
inline constexpr int LAYOUT_GROW_DOWN = 8;   // the bottom edge by the change of height

struct LayoutEntry {
  QWidget* pControl = nullptr;  // a child of the owner, which owns it
  int nMove = 0;
  int nGrow = 0;
};

class CLayoutManager {
 public:
  // Watches `pOwner`: its client rectangle now is the initial and the
  // current size.
  void InitLayout(QWidget* pOwner);

  // Enrols `pControl` with its flags at the end of the list; nothing moves.
  // Returns 0 (nothing enrolled) before InitLayout, otherwise 1.
  int AddControl(QWidget* pControl, int nMove, int nGrow);

  // Lays the controls out for the owner's client rectangle now. Returns 0
  // and moves nothing when there is no owner or the client area is narrower
  // or lower than at InitLayout; otherwise moves the controls, remembers the
  // size and returns 1.
  int Reposition();

  const std::vector<LayoutEntry>& Entries() const { return m_entries; }
  const WindowRect& CurrentRect() const { return m_rcCurrent; }
  const WindowRect& InitialRect() const { return m_rcInitial; }

 private:
  QWidget* m_pOwner = nullptr;
  WindowRect m_rcCurrent;
  WindowRect m_rcInitial;
  std::vector<LayoutEntry> m_entries;
};

}  // namespace wendax
