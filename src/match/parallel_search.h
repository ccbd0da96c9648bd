#pragma once
// CParallelSearch: the files of a run searched on several threads, reported
// exactly as one thread would report them.
//
// The run's walk stays on the caller's thread and hands each file over in
// its order. Each file becomes a job that a worker thread searches into a
// record of what a sink would have been told (hits, an unreadable file).
// The worker that opens a large plain-text file splits it into pieces of
// about kPieceSize bytes, just after line feeds, which is where reads begin
// anyway, and puts the pieces first in line for the other workers, so that
// one big file keeps all threads busy too. The caller's
// thread replays the records in the order the files were handed over, as
// soon as the first one not yet replayed is complete: a file's (or piece's)
// hits as one batch, which the sink may keep whole or hear hit by hit, with
// the "Found:" counts and line numbers a single thread gives (a piece's lines
// count on from the reads of the pieces before it; pieces after a 0x1A are
// dropped, since the text ended there). Directory errors are replayed in
// their place in the same order; before a path row that cannot be opened is
// reported, everything before it is, since the sink's answer decides whether
// the run goes on; the end of a path row's walk is replayed in its place
// too. So every call of the sink comes on the caller's thread,
// in the single-thread order, with the same arguments.
//
// At most a few jobs per thread are in flight, so memory does not grow with
// the number of files; only the hits themselves are kept until replayed. A
// walked file's job holds the directory that listed it open until the file
// has been searched; the jobs in flight hold at most kMaxPendingDirs
// directories, and no more than a quarter of the descriptors the process
// may open, so that a tree of one file per directory cannot use them up.
//
// Once the options' stop token asks to stop, nothing more is replayed, no
// job is begun, and nobody waits for a job: the caller's thread goes on
// at once, and workers end when the file they read reaches its next chunk.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "match/fuzzy_matcher.h"
#include "match/search_options.h"
#include "match/search_run.h"
#include "match/search_sink.h"

namespace wendax {

class CParallelSearch final : public CRunFileVisitor {
 public:
  // Large files are split into pieces of about this size: big enough that a
  // piece costs far more than handing it over, small enough to share out.
  static constexpr std::uint64_t kPieceSize = 1024 * 1024;
  // How far a cut looks for the next line feed; a longer line is not cut.
  static constexpr std::uint64_t kMaxLineFeedScan = 8 * 1024 * 1024;
  // Directories that the jobs in flight may hold open, at most.
  static constexpr int kMaxPendingDirs = 256;

  // Starts `nThreads` workers; `matcher`, `options` and `sink` outlive the
  // search. Files of at least twice nPieceSize bytes are split.
  CParallelSearch(const CFuzzyMatcher& matcher, const SearchOptions& options, CSearchSink& sink, int nThreads,
                  std::uint64_t nPieceSize = kPieceSize);
  ~CParallelSearch() override;
  CParallelSearch(const CParallelSearch&) = delete;
  CParallelSearch& operator=(const CParallelSearch&) = delete;

  void OnFile(const ListedFile& file) override;
  void OnDirectoryError(const std::string& strPath, int nErrno) override;
  bool OnPathUnavailable(const std::string& strPath, int nErrno) override;
  void OnPathRowWalked(const std::string& strPath, const PathRowWalk& walk) override;
  bool Stopped() const override { return m_options.stopToken.stop_requested(); }

  // Replays everything still outstanding; call when the walk is over.
  void Finish();

  int Rows() const { return m_nRows; }
  int FilesHandedOver() const { return m_nFilesHandedOver; }

 private:
  struct Job;
  class CRecordingSink;
  class CWorker;
  // Wakes every thread that waits, so that each sees the stop.
  struct WakeOnStop {
    CParallelSearch* pSearch;
    void operator()() const;
  };

  void Submit(std::unique_ptr<Job> job);
  void ReplayReady(bool bWaitForAll, std::size_t nMaxPending);
  void Replay(Job& job);
  void ReplayPieces(Job& job);
  void ReplayBatch(HitBatch& batch);
  void WorkerLoop(CWorker& worker);
  Job* SearchFileJob(CWorker& worker, Job& job);
  bool SplitIntoPieces(Job& job, int nFd, std::uint64_t nSize);
  void Complete(Job& job);  // with the lock held

  const CFuzzyMatcher& m_matcher;
  const SearchOptions& m_options;
  CSearchSink& m_sink;
  std::size_t m_nMaxPending;
  int m_nMaxPendingDirs;  // kMaxPendingDirs, or less under a low descriptor limit
  std::uint64_t m_nPieceSize;
  int m_nRows = 0;
  int m_nFilesHandedOver = 0;
  const CDirHandle* m_pLastDir = nullptr;  // the directory of the job handed over last
  int m_nPendingDirs = 0;                  // directories first held by the pending jobs

  std::mutex m_mutex;
  std::condition_variable m_workReady;  // a job to start, or stop
  std::condition_variable m_jobDone;
  std::deque<std::unique_ptr<Job>> m_pending;  // in the run's order; replayed from the front
  std::deque<Job*> m_toStart;
  bool m_bStopping = false;
  int m_nIdleWorkers = 0;        // workers waiting for a job
  bool m_bCallerWaiting = false;  // the caller waits for the front job
  std::vector<std::thread> m_threads;
  // Last, so that it goes first: no wake can come while the rest goes.
  std::stop_callback<WakeOnStop> m_wakeOnStop;
};

}  // namespace wendax
