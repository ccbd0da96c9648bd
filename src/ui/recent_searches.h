#pragma once
// CRecentSearches: the texts searched for last, newest first, offered in
// the search field as the text is typed (any text that holds what is
// typed) and all of them on Down. Enter while they are offered searches, as
// Enter in the field does, with the text chosen among them if one is; the
// completer alone would only close the list. The texts are kept in the user
// settings. A click outside the offered texts closes them and does what it
// points at, as it would with no texts offered.

#include <functional>
#include <string>

#include <QObject>

class QAbstractItemView;
class QLineEdit;
class QMouseEvent;
class QStringListModel;

namespace wendax {

class CUserSettings;

class CRecentSearches final : public QObject {
 public:
  // Offers the texts of `settings` in `pEdit`; `fnSearch` starts a search
  // with the field's text.
  CRecentSearches(QLineEdit* pEdit, CUserSettings& settings, std::function<void()> fnSearch, QObject* pParent);

  // `strSearch` has been searched for: it comes first.
  void Add(const std::string& strSearch);

  // The list that offers the texts.
  QAbstractItemView* Popup() const { return m_pPopup; }

 protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

 private:
  void ShowTexts();
  void PassOnPress(const QMouseEvent& press);

  QLineEdit* m_pEdit;
  CUserSettings& m_settings;
  std::function<void()> m_fnSearch;
  QStringListModel* m_pTexts;  // a child
  QAbstractItemView* m_pPopup;
};

}  // namespace wendax
