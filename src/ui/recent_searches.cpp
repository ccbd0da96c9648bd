// The recent search texts in the search field.

#include "ui/recent_searches.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStringListModel>
#include <QWindow>

#include "desktop/text_codec.h"
#include "ui/user_settings.h"

namespace wendax {

CRecentSearches::CRecentSearches(QLineEdit* pEdit, CUserSettings& settings, std::function<void()> fnSearch,
                                 QObject* pParent)
    : QObject(pParent),
      m_pEdit(pEdit),
      m_settings(settings),
      m_fnSearch(std::move(fnSearch)),
      m_pTexts(new QStringListModel(this)) {
  auto* pCompleter = new QCompleter(m_pTexts, this);
  pCompleter->setCaseSensitivity(Qt::CaseInsensitive);
  pCompleter->setFilterMode(Qt::MatchContains);
  pCompleter->setModelSorting(QCompleter::UnsortedModel);
  pCompleter->setMaxVisibleItems(static_cast<int>(CUserSettings::kMaxRecentSearches));
  m_pEdit->setCompleter(pCompleter);
  m_pEdit->installEventFilter(this);
  // Filters installed later see events first: this one before the
  // completer's own.
  m_pPopup = pCompleter->popup();
  m_pPopup->installEventFilter(this);
  ShowTexts();
}

void CRecentSearches::Add(const std::string& strSearch) {
  m_settings.AddRecentSearch(strSearch);
  ShowTexts();
}

void CRecentSearches::ShowTexts() {
  QStringList texts;
  for (const std::string& strSearch : m_settings.RecentSearches()) texts.append(BytesToDisplay(strSearch));
  m_pTexts->setStringList(texts);
}

// The popup holds the mouse while it is open, so a press anywhere reaches it;
// the completer would only close it there. Closed here instead, and the
// press handed to the window under the pointer, as if no popup had been
// open: the button it points at is pressed, the field it points at takes
// the focus (and the keys typed next).
void CRecentSearches::PassOnPress(const QMouseEvent& press) {
  const QPoint global = press.globalPosition().toPoint();
  m_pPopup->setAttribute(Qt::WA_NoMouseReplay);  // only one press reaches the window
  m_pPopup->hide();
  QWidget* pTarget = QApplication::widgetAt(global);
  if (pTarget == nullptr || pTarget->window() != m_pEdit->window()) return;
  QWindow* pWindow = pTarget->window()->windowHandle();
  if (pWindow == nullptr) return;
  const QPointF local = pWindow->mapFromGlobal(press.globalPosition());
  QMouseEvent passed(QEvent::MouseButtonPress, local, local, press.globalPosition(), press.button(), press.buttons(),
                     press.modifiers(), press.pointingDevice());
  QCoreApplication::sendEvent(pWindow, &passed);
}

bool CRecentSearches::eventFilter(QObject* pWatched, QEvent* pEvent) {
  if (pWatched == m_pPopup && pEvent->type() == QEvent::MouseButtonPress) {
    const auto* pPress = static_cast<QMouseEvent*>(pEvent);
    if (!m_pPopup->rect().contains(pPress->position().toPoint())) {
      PassOnPress(*pPress);
      return true;
    }
  }
  if (pEvent->type() != QEvent::KeyPress) return QObject::eventFilter(pWatched, pEvent);
  const auto* pKey = static_cast<QKeyEvent*>(pEvent);
  // Down in the search field offers every recent search text.
  if (pWatched == m_pEdit && pKey->key() == Qt::Key_Down && pKey->modifiers() == Qt::NoModifier) {
    if (m_pTexts->rowCount() > 0) {
      m_pEdit->completer()->setCompletionPrefix(QString());
      m_pEdit->completer()->complete();
      return true;
    }
  }
  const bool bEnter = pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter;
  if (pWatched == m_pPopup && bEnter) {
    const QModelIndex chosen = m_pPopup->currentIndex();
    if (chosen.isValid()) m_pEdit->setText(chosen.data().toString());
    m_pPopup->hide();
    m_fnSearch();
    return true;
  }
  return QObject::eventFilter(pWatched, pEvent);
}

}  // namespace wendax
