// The recent search texts in the search field.

#include "ui/recent_searches.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>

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

bool CRecentSearches::eventFilter(QObject* pWatched, QEvent* pEvent) {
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
