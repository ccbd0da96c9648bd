#pragma once
// CWhenShown: runs a function on the first widget of a class that is shown
// while it lives, once the event loop that shows it (a modal dialog's, a
// menu's) is running, so that a test can look at a menu or a dialog and
// close it.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace wendax::testing {

// Runs `fnShown` with the first widget of the class `pszClass` that is
// shown while this object lives, once the event loop that shows it (a modal
// dialog's, a menu's) is running.
class CWhenShown : public QObject {
 public:
  CWhenShown(const char* pszClass, std::function<void(QWidget*)> fnShown)
      : m_pszClass(pszClass), m_fnShown(std::move(fnShown)) {
    QApplication::instance()->installEventFilter(this);
  }
  ~CWhenShown() override { QApplication::instance()->removeEventFilter(this); }

  bool eventFilter(QObject* pObject, QEvent* pEvent) override {
    if (pEvent->type() == QEvent::Show && !m_bSeen && pObject->inherits(m_pszClass)) {
      m_bSeen = true;
      QPointer<QWidget> pWidget = static_cast<QWidget*>(pObject);
      QTimer::singleShot(0, this, [this, pWidget] {
        if (pWidget != nullptr) m_fnShown(pWidget);
      });
    }
    return false;
  }

  bool Seen() const { return m_bSeen; }

 private:
  const char* m_pszClass;
  std::function<void(QWidget*)> m_fnShown;
  bool m_bSeen = false;
};

}  // namespace wendax::testing
