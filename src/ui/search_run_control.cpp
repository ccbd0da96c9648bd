// Taking a background search's news on the dialog's thread.

#include "ui/search_run_control.h"

#include <QSocketNotifier>
#include <QTimer>

namespace wendax {

// Fetches a background search's news through a repeating timer and, where the search offers a
// descriptor, also as soon as that becomes readable. Both lead to TakeNews, which passes what it
// took to the handler. Stop, which the destructor also calls, or the last news sets m_bStopped,
// and later calls of TakeNews then do nothing.
CSearchRunControl::CSearchRunControl(std::string strSearch, std::vector<SearchListRow> rows,
                                     const SearchOptions& options, NewsHandler fnNews, QObject* pParent)
    : QObject(pParent),
      m_search(std::move(strSearch), std::move(rows), options),
      m_fnNews(std::move(fnNews)),
      m_pTimer(std::make_unique<QTimer>()) {
  m_elapsed.start();
  m_pTimer->setInterval(kNewsInterval);
  connect(m_pTimer.get(), &QTimer::timeout, this, &CSearchRunControl::TakeNews);
  m_pTimer->start();
  // With a negative descriptor m_pWake stays null and the timer alone brings the news.
  if (m_search.WakeDescriptor() >= 0) {
    m_pWake = std::make_unique<QSocketNotifier>(m_search.WakeDescriptor(), QSocketNotifier::Read);
    connect(m_pWake.get(), &QSocketNotifier::activated, this, &CSearchRunControl::TakeNews);
  }
}

CSearchRunControl::~CSearchRunControl() { Stop(); }

void CSearchRunControl::Stop() {
  m_bStopped = true;
  m_search.Stop();
}

void CSearchRunControl::TakeNews() {
  if (m_bStopped) {
    WatchThreads();
    return;
  }
  CBackgroundSearch::News news = m_search.Take();
  // The last news: nothing more is to come.
  if (news.bOver) m_bStopped = true;
  m_fnNews(std::move(news));
}

// The timer and the descriptor go on after the stop, since the run's
// thread wakes the descriptor as it ends; its news is no one's any more.
void CSearchRunControl::WatchThreads() {
  if (m_bThreadsOverTold) return;
  static_cast<void>(m_search.Take());
  if (!m_search.IsOver()) return;
  m_bThreadsOverTold = true;
  m_pTimer->stop();
  if (m_pWake) m_pWake->setEnabled(false);
  emit ThreadsOver();
}

}  // namespace wendax
