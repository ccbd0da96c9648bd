#pragma once
// CParallelSearch: the rows of a run searched on several threads, reported
// exactly as one thread would report them.
//
// The workers do the work: they walk the path rows' directories themselves,
// each directory listed in steps (CListedDir: its files, then, once they
// are listed, its subdirectories, from the same reading), and read and
// score the files, a batch of files of one directory at a time. A worker
// that opens a large plain-text file splits it into pieces of about
// kPieceSize bytes, just after line feeds, which is where reads begin
// anyway, so that one big file keeps all threads busy too.
//
// Every task has a place in the run's order: its row, then its place in
// each directory on the way down, a directory's files before its
// subdirectories, as the walk on one thread meets them. A worker always
// takes the first task in that order that it may take, so the work stays
// close to the place being reported; an idle worker is woken only when
// there is a task that no worker already woken will take.
//
// The caller's thread is one of the run's threads: it feeds the rows in (it
// opens each path row's directory), takes tasks like any worker whenever
// what it is to tell next is not done (rather than sleep until a worker is
// done with it), and tells the sink what was found, in the order of the
// run on one thread, as soon as the next thing in that order is complete: a
// file's (or piece's) hits as one batch, which the sink may keep whole or
// hear hit by hit, with the "Found:" counts and line numbers a single
// thread gives (a piece's lines count on from the reads of the pieces
// before it; pieces after a 0x1A are dropped, since the text ended there);
// the directories that could not be listed or entered in their places; the
// end of each path row's walk. A path row whose directory cannot be opened
// is asked about once everything before it has been told, and no row after
// it is begun before the answer: it decides whether the run goes on. So
// every call of the sink comes on the caller's thread, in the single-thread
// order, with the same arguments.
//
// Memory does not grow with the number of files: directories are listed on
// only while fewer than kItemsPerThread files per thread are listed and not
// yet told, and fewer than kMaxPendingDirs directories (and no more than an
// eighth of the descriptors the process may open, since each may hold
// three) are open, except for the listing that the caller's thread waits
// for, so that the run always moves on; only the hits themselves are kept
// until they are told. With a walk filter, whose calls must come in the
// walk's order, the listing steps are taken one at a time, in the run's
// order, one subdirectory each; the files are still read on all threads.
//
// Once the options' stop token asks to stop, nothing more is told, no task
// is begun, and nobody waits for a task: the caller's thread goes on at
// once, and workers end when the file they read reaches its next chunk.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "hits/search_sink.h"
#include "match/fuzzy_matcher.h"
#include "run/search_options.h"
#include "run/search_run.h"

namespace wendax {

class CParallelSearch final {
 public:
  // Large files are split into pieces of about this size: big enough that a
  // piece costs far more than handing it over, small enough to share out.
  static constexpr std::uint64_t kPieceSize = 1024 * 1024;
  // How far a cut looks for the next line feed; a longer line is not cut.
  static constexpr std::uint64_t kMaxLineFeedScan = 8 * 1024 * 1024;
  // Directories open at once, at most.
  static constexpr int kMaxPendingDirs = 256;
  // Files listed and not yet told, per thread, at most (but for the listing
  // step under way and the one the caller's thread waits for).
  static constexpr std::size_t kItemsPerThread = 512;

  // Searches on `nThreads` threads: nThreads - 1 workers, and the thread
  // that runs the search; `matcher`, `options` and `sink` outlive the
  // search. Files of at least twice nPieceSize bytes are split.
  CParallelSearch(const CFuzzyMatcher& matcher, const SearchOptions& options, CSearchSink& sink, int nThreads,
                  std::uint64_t nPieceSize = kPieceSize);
  ~CParallelSearch();
  CParallelSearch(const CParallelSearch&) = delete;
  CParallelSearch& operator=(const CParallelSearch&) = delete;

  // Searches `rows` as RunSearch does, and tells the sink on this thread.
  // Call once.
  SearchRunSummary Run(const std::vector<SearchListRow>& rows);

  // For tests: runs `hook` once, on the worker about to open the run's first
  // file, before it opens it (and after the file was listed). Call before
  // Run.
  void SetBeforeFirstOpen(std::function<void()> hook) { m_beforeFirstOpen = std::move(hook); }

 private:
  using RunOrder = std::vector<std::uint32_t>;  // compared element by element
  struct Findings;
  struct File;
  struct Piece;
  struct Dir;
  struct Item;
  struct Row;
  struct Task;
  struct Told;
  struct Cursor;
  struct ListingStep;
  class CRecordingSink;
  class CWorker;
  class CToldAsFoundSink;
  enum class Collected { kTold, kBlocked, kOver };
  // Wakes every thread that waits, so that each sees the stop.
  struct WakeOnStop {
    CParallelSearch* pSearch;
    void operator()() const;
  };

  // The first step of a directory's listing of its files or its subdirectories.
  static std::unique_ptr<Task> ListingTask(Dir& dir, bool bSubdirs);
  // On the caller's thread.
  void FeedRows(const std::vector<SearchListRow>& rows);
  std::unique_ptr<Row> MakeRow(const SearchListRow& listRow, int nIndex, std::vector<std::unique_ptr<Task>>& tasks);
  Collected Collect(std::vector<Told>& told);  // with the lock held
  void Await(const void* pWhat, int nPhase);   // with the lock held
  bool Tell(std::vector<Told>& told);          // false: the sink ended the work on rows
  void TellFile(File& file);
  void TellPieces(File& file);
  void TellBatch(HitBatch& batch);

  // On the workers' threads.
  void WorkerLoop(CWorker& worker);
  // Takes the next task there is and runs it; false when there is none.
  // With the lock held on entry and on return.
  bool TakeAndRunTask(CWorker& worker, ListingStep& step, std::unique_lock<std::mutex>& lock);
  std::unique_ptr<Task> TakeTask();  // with the lock held
  void RunTask(Task& task, CWorker& worker, ListingStep& step);
  void ListFiles(Task& task, ListingStep& step);
  void ListSubdirectories(Task& task, ListingStep& step);
  Piece* SearchFile(CWorker& worker, File& file);
  void KeepFound(Findings& found) const;
  bool SplitIntoPieces(File& file, int nFd, std::uint64_t nSize);
  void Publish(std::unique_ptr<Task> task, ListingStep& step);  // with the lock held
  void CompletePiece(Piece& piece);                             // with the lock held
  void CompleteSearch(const Task& search);                      // with the lock held
  void Completed(const void* pWhat, int nPhase);                // with the lock held

  // With the lock held.
  void PushTask(std::unique_ptr<Task> task);
  bool MayList(const Task& task) const;
  // Up to two of the task queues.
  struct Queues {
    std::vector<std::unique_ptr<Task>>* queues[2] = {};
    std::size_t nCount = 0;
    void Add(std::vector<std::unique_ptr<Task>>* pQueue) { queues[nCount++] = pQueue; }
    std::vector<std::unique_ptr<Task>>* const* begin() const { return queues; }
    std::vector<std::unique_ptr<Task>>* const* end() const { return queues + nCount; }
  };
  Queues ListingsToTake();
  std::size_t TasksToTake();
  void WakeWorkers();

  const CFuzzyMatcher& m_matcher;
  const SearchOptions& m_options;
  CSearchSink& m_sink;
  const int m_nThreads;
  const std::size_t m_nMaxItems;
  const int m_nMaxDirs;  // kMaxPendingDirs, or less under a low descriptor limit
  const std::uint64_t m_nPieceSize;
  const bool m_bListInOrder;  // a walk filter: listing steps one at a time, in order
  std::function<void()> m_beforeFirstOpen;
  std::once_flag m_firstOpen;

  // The caller's thread's own.
  int m_nRows = 0;
  int m_nFilesHandedOver = 0;
  std::size_t m_nNextRow = 0;
  bool m_bAwaitingAnswer = false;  // a row fed cannot be opened: no row after it yet

  std::mutex m_mutex;
  std::condition_variable m_workReady;             // a task to take, or stop
  std::condition_variable m_toldReady;             // what the caller's thread waits for, or stop
  std::deque<std::unique_ptr<Row>> m_rows;         // fed and not yet told, in order
  std::vector<Cursor> m_stack;                     // the directories being told, from the front row's down
  std::vector<std::unique_ptr<Task>> m_queues[3];  // heaps, first in the run's order on top
  std::size_t m_nItems = 0;                        // files fed or listed, not yet told
  int m_nDirs = 0;                                 // directories open, not yet told
  const void* m_pAwaited = nullptr;                // what the caller's thread waits for
  int m_nAwaitedPhase = 0;                         // of a directory: its files (0) or subdirectories (1)
  int m_nListing = 0;                              // listing steps under way
  int m_nIdle = 0;                                 // workers waiting for a task
  int m_nSignalled = 0;                            // of those, woken and not yet running
  bool m_bStopping = false;
  std::vector<std::thread> m_threads;
  // What this thread searches and lists with while it would wait.
  std::unique_ptr<CWorker> m_pCallerWorker;
  std::unique_ptr<ListingStep> m_pCallerStep;
  // Last, so that it goes first: no wake can come while the rest goes.
  std::stop_callback<WakeOnStop> m_wakeOnStop;
};

}  // namespace wendax
