#pragma once
// CIndexKeeper: the dialog's "Keep an index of the searched directories".
// While it is on, each search loads the index of its reading mode (if there
// is one) and passes over the blocks that cannot hold a hit, with exactly
// the rows of a search of every byte; and each search starts an update of
// the index of its path rows on a thread of its own, beside the run (the
// rows never wait for it). After an update the keeper watches the rows'
// directories with inotify while the dialog is open: a file written,
// created, removed or renamed there starts the next update, so the index
// stays fresh for the next search. Only one update runs at a time; a
// change during one makes another follow it.

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <QObject>

#include "run/search_index.h"

class QSocketNotifier;

namespace wendax {

class CIndexKeeper final : public QObject {
  Q_OBJECT

 public:
  // The indexes live under `strBase` (DefaultIndexBase(), or a test's).
  CIndexKeeper(std::string strBase, QObject* pParent);
  ~CIndexKeeper() override;
  CIndexKeeper(const CIndexKeeper&) = delete;
  CIndexKeeper& operator=(const CIndexKeeper&) = delete;

  void SetOn(bool bOn);
  bool IsOn() const { return m_bOn; }

  // For a search about to start: the index loaded for it, to be kept as
  // long as the run's threads read it (null while the keeper is off); and
  // the update of the rows' index starts beside the run.
  std::shared_ptr<LoadedIndex> ForRun(const std::string& strSearch, const std::vector<SearchListRow>& rows,
                                      const SearchOptions& options);

  // Updates finished so far, and whether one runs (for tests, which wait
  // for them).
  int UpdatesDone() const { return m_nUpdatesDone; }
  bool IsUpdating() const { return m_bUpdating; }
  // The directories watched.
  std::size_t WatchCount() const { return m_watches.size(); }

 signals:
  void Updated();
  // An update could not keep the index (a full disk, a cache that cannot be
  // written): said once while the keeper is on; searches go on without it.
  void Problem(const std::string& strText);

 private:
  void StartUpdate();
  void OnUpdateDone(IndexUpdateReport report);
  void Watch();
  void Unwatch();
  void OnWatchEvents();
  void JoinUpdater();

  std::string m_strBase;
  bool m_bOn = false;
  std::vector<SearchListRow> m_rows;  // the path rows of the last search
  SearchOptions m_options;
  std::thread m_updater;
  bool m_bUpdating = false;
  bool m_bUpdateAgain = false;  // a change came during the update
  bool m_bProblemTold = false;  // since the keeper was turned on
  int m_nUpdatesDone = 0;
  int m_nInotify = -1;
  QSocketNotifier* m_pNotifier = nullptr;
  std::unordered_map<int, std::string> m_watches;  // watch descriptor -> directory
};

}  // namespace wendax
