#pragma once
// CSearchRunControl: the dialog's side of a search run on other threads
// (CBackgroundSearch). While the run goes on, its news is taken every
// kNewsInterval on the dialog's thread, and at once when the run has news
// not to wait for (its first hits, a question, its end), and handed to the
// dialog. So the window never waits for the run, and its controls change
// at most about ten times a second however many hits a second come.
//
// A stopped run tells nothing more, but the object stays until the run's
// threads have ended (ThreadsOver), so that its owner knows when nothing
// of the run is left.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QObject>

#include "run/background_search.h"

class QSocketNotifier;
class QTimer;

namespace wendax {

class CSearchRunControl final : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kNewsInterval{100};

  using NewsHandler = std::function<void(CBackgroundSearch::News&&)>;

  // Starts the run; `fnNews` gets each news, the last one with bOver, from
  // the event loop. The handler must not delete this object (deleteLater).
  CSearchRunControl(std::string strSearch, std::vector<SearchListRow> rows, const SearchOptions& options,
                    NewsHandler fnNews, QObject* pParent);
  ~CSearchRunControl() override;

  // The answer to the question about a path row.
  void Answer(bool bGoOn) { m_search.Answer(bGoOn); }

  // Ends the run: no news comes any more. ThreadsOver follows once the
  // run's threads have ended.
  void Stop();

  // Whether the run's threads have ended.
  bool AreThreadsOver() const { return m_search.IsOver(); }

  // Since the run started.
  std::chrono::nanoseconds Elapsed() const { return std::chrono::nanoseconds(m_elapsed.nsecsElapsed()); }

 signals:
  // The run's threads have ended, after Stop or the last news; from the
  // event loop, once.
  void ThreadsOver();

 private:
  void TakeNews();
  // After the stop: waits for the run's threads to end.
  void WatchThreads();

  QElapsedTimer m_elapsed;
  CBackgroundSearch m_search;
  NewsHandler m_fnNews;
  bool m_bStopped = false;
  bool m_bThreadsOverTold = false;
  // After m_search, so that they go before its descriptor does.
  std::unique_ptr<QTimer> m_pTimer;
  std::unique_ptr<QSocketNotifier> m_pWake;
};

}  // namespace wendax
