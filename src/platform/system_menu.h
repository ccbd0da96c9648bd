#pragma once
// The window menu of a dialog: Restore, Minimize, Maximize and Close, to
// which a dialog may append items of its own. A Linux window manager keeps
// its own window menu, so the dialog offers this one on a right click on its
// background.

#include <string_view>

#include <QMenu>
#include <QPoint>

namespace wendax {

class CSystemMenu {
 public:
  explicit CSystemMenu(QWidget* pWindow);

  // Appends a separator, or an item with the command `nId` and `strText`
  // (bytes; "&" marks the mnemonic).
  void AppendSeparator();
  void AppendItem(unsigned nId, std::string_view strText);
  // An item that shows a check mark while its setting is on.
  void AppendCheckItem(unsigned nId, std::string_view strText, bool bChecked);

  // Sets or clears the check mark of the item `nId`; whether it is checked.
  void CheckItem(unsigned nId, bool bChecked);
  bool IsItemChecked(unsigned nId) const;

  // Pops the menu up at `globalPos` and returns the command chosen, or 0.
  unsigned Track(const QPoint& globalPos);

  // The menu itself, for looking at its items.
  QMenu& Menu() { return m_menu; }

  // The command of `pAction`, an item of this menu; 0 for none.
  static unsigned CommandOf(const QAction* pAction);

 private:
  void UpdateStates();
  QAction* FindItem(unsigned nId) const;

  QWidget* m_pWindow;
  QMenu m_menu;
};

}  // namespace wendax
