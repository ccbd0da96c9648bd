// The window menu with the system commands of a dialog.

#include "platform/system_menu.h"

#include <QAction>
#include <QWidget>

#include "desktop/text_codec.h"
#include "platform/dialog_constants.h"

namespace wendax {

// Builds a dialog's window menu and reports the chosen command as a number, leaving its execution
// to the caller. The number travels in the data of each item's action, from which lookups and
// Track read it back. Track brings the standard items up to date with the window's state before it
// shows the menu.
CSystemMenu::CSystemMenu(QWidget* pWindow) : m_pWindow(pWindow), m_menu(pWindow) {
  AppendItem(SC_RESTORE, "&Restore");
  AppendItem(SC_MINIMIZE, "Mi&nimize");
  AppendItem(SC_MAXIMIZE, "Ma&ximize");
  AppendSeparator();
  AppendItem(SC_CLOSE, "&Close\tAlt+F4");
}

void CSystemMenu::AppendSeparator() { m_menu.addSeparator(); }

void CSystemMenu::AppendItem(unsigned nId, std::string_view strText) {
  QAction* pAction = m_menu.addAction(BytesToDisplay(strText));
  pAction->setData(nId);
}

void CSystemMenu::AppendCheckItem(unsigned nId, std::string_view strText, bool bChecked) {
  AppendItem(nId, strText);
  // AppendItem has just put the new action at the end, so the last one is the item to make
  // checkable.
  QAction* pAction = m_menu.actions().last();
  pAction->setCheckable(true);
  pAction->setChecked(bChecked);
}

QAction* CSystemMenu::FindItem(unsigned nId) const {
  for (QAction* pAction : m_menu.actions()) {
    // Separators carry no number and would read as 0, so they are skipped.
    if (!pAction->isSeparator() && CommandOf(pAction) == nId) return pAction;
  }
  return nullptr;
}

void CSystemMenu::CheckItem(unsigned nId, bool bChecked) {
  if (QAction* pAction = FindItem(nId)) pAction->setChecked(bChecked);
}

bool CSystemMenu::IsItemChecked(unsigned nId) const {
  const QAction* pAction = FindItem(nId);
  return pAction != nullptr && pAction->isChecked();
}

unsigned CSystemMenu::Track(const QPoint& globalPos) {
  UpdateStates();
  // exec blocks until the menu closes and gives null when nothing was chosen, which becomes 0.
  return CommandOf(m_menu.exec(globalPos));
}

unsigned CSystemMenu::CommandOf(const QAction* pAction) { return pAction == nullptr ? 0 : pAction->data().toUInt(); }

void CSystemMenu::UpdateStates() {
  const bool bMaximized = m_pWindow->isMaximized();
  const bool bMinimized = m_pWindow->isMinimized();
  // Equal minimum and maximum sizes mean a fixed size, which rules out Maximize.
  const bool bSizable = m_pWindow->minimumSize() != m_pWindow->maximumSize();
  for (QAction* pAction : m_menu.actions()) {
    switch (CommandOf(pAction)) {
      case SC_RESTORE: pAction->setEnabled(bMaximized || bMinimized); break;
      case SC_MINIMIZE: pAction->setEnabled(!bMinimized); break;
      case SC_MAXIMIZE: pAction->setEnabled(bSizable && !bMaximized); break;
      default: break;
    }
  }
}

}  // namespace wendax
