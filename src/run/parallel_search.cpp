// Walking the rows of a run and searching their files on worker threads,
// told in order on the caller's thread.

#include "run/parallel_search.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "read/file_pieces.h"
#include "read/open_file.h"
#include "read/text_reader.h"
#include "run/file_search.h"
#include "text/file_type.h"
#include "walk/listed_dir.h"
#include "walk/walk_filter.h"
#include "walk/walk_path.h"

namespace wendax {

namespace {

constexpr std::size_t kFilesPerTask = 8;      // files of one directory searched as one task
constexpr std::size_t kEntriesPerStep = 128;  // directory entries read in one listing step
constexpr std::size_t kSubdirsPerStep = 16;   // subdirectories entered in one listing step
constexpr std::size_t kMaxToldAtOnce = 256;   // things told from one look at what is complete
// In a place of the run's order, the subdirectories of a directory come
// after all its files: their places have this bit set.
constexpr std::uint32_t kSubdirPlace = 1u << 31;

// An eighth of the descriptors this process may open, within [16, nMost]: a
// directory holds up to three while it is listed; the rest are the files'.
int DirsAllowed(int nMost) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return nMost;
  return static_cast<int>(std::clamp<rlim_t>(limit.rlim_cur / 8, 16, static_cast<rlim_t>(nMost)));
}

}  // namespace

// What searching a file or a piece of one found: what a sink would have been
// told. The hits come first; then, when the file could not be opened or
// read, the error, or else whether it was passed over as binary or read to
// its end. A split file's hits are in its pieces.
struct CParallelSearch::Findings {
  HitBatch batch;
  int nUnreadableErrno = 0;
  bool bNotRegular = false;
  bool bBinary = false;
  bool bSearched = false;
  FileReadCounts counts;
};

// A file of the run: a file row's, opened by its name, or one that a walk
// listed, opened relative to the directory that listed it.
struct CParallelSearch::File {
  std::string strPath;               // as the sink hears it; a listed file's ends in its bare name
  const CDirHandle* pDir = nullptr;  // the directory that listed it, which outlives it; null: a file row
  std::size_t nNameSize = 0;         // of a listed file's bare name
  const Dir* pListedIn = nullptr;    // for its place in the run's order: in that directory,
  std::uint32_t nPlace = 0;          //   or as the row of that index
  Findings found;
  bool bDone = false;
  // A split file: its pieces in order, the file open as nFd for all of them
  // (closed when they have been told), and how many are not done.
  std::vector<std::unique_ptr<Piece>> pieces;
  int nFd = -1;
  int nPiecesLeft = 0;

  ~File() {
    if (nFd >= 0) ::close(nFd);
  }
  const char* Name() const { return strPath.c_str() + (strPath.size() - nNameSize); }
};

// Bytes [nBegin, nEnd) of a split file.
struct CParallelSearch::Piece {
  File* pFile = nullptr;
  std::uint64_t nBegin = 0;
  std::uint64_t nEnd = 0;
  bool bLast = false;
  Findings found;
  RangeSearch range;
};

// One thing of a directory to tell, in order: a file, a subdirectory, an
// entry passed over, or a directory that could not be listed or entered.
struct CParallelSearch::Item {
  std::unique_ptr<File> file;
  std::unique_ptr<Dir> dir;
  std::string strPath;  // of what was passed over, or could not be listed or entered
  std::optional<PassedOver> passedOver;
  int nErrno = 0;
};

// A directory of a path row's walk, with what its listings found.
struct CParallelSearch::Dir {
  std::unique_ptr<CListedDir> listed;
  RunOrder place;
  Row* pRow = nullptr;
  std::deque<Item> items[2];    // [0]: its files, [1]: its subdirectories, told in that order
  bool bListed[2] = {};         // whether each listing is over
  std::uint32_t nNext[2] = {};  // the next place in each listing (that listing's own)
  PathRowWalk walked;           // what its files count for the row (the file listing's own until over)
};

// A row fed to the run, until it has been told.
struct CParallelSearch::Row {
  const SearchListRow* pListRow = nullptr;
  std::unique_ptr<File> file;  // a file row's
  bool bStandardInput = false;
  // A path row's: its filter, how its directories are walked, which files
  // are its, and its start directory until that is being told.
  std::unique_ptr<CWalkFilter> filter;
  CListedDir::Walk walk;
  std::optional<CPathRowFiles> rowFiles;
  std::unique_ptr<Dir> start;
  bool bUnavailable = false;  // its directory cannot be opened
  int nErrno = 0;
  PathRowWalk walked;  // summed as its directories are told
};

struct CParallelSearch::Task {
  enum class Kind { kListFiles, kListSubdirs, kSearch, kPiece };
  Kind kind = Kind::kSearch;
  RunOrder place;
  Dir* pDir = nullptr;       // what a listing step lists
  std::vector<File*> files;  // the files a search takes, of one directory or row, in order
  Piece* pPiece = nullptr;
};

// What a listing step found, to be published.
struct CParallelSearch::ListingStep {
  std::vector<Item> items;
  std::vector<std::unique_ptr<Task>> tasks;
  std::size_t nFiles = 0;
  int nDirs = 0;
  bool bOver = false;

  void Clear() {
    items.clear();
    tasks.clear();
    nFiles = 0;
    nDirs = 0;
    bOver = false;
  }
};

// A directory being told: where in it.
struct CParallelSearch::Cursor {
  std::unique_ptr<Dir> dir;
  int nPhase = 0;  // 0: its files, 1: its subdirectories
};

// Something complete, taken out to be told without the lock (and freed
// after: what is freed last is declared first).
struct CParallelSearch::Told {
  enum class Kind { kFile, kPassedOver, kDirectoryError, kDirDone, kRowWalked, kUnavailable, kStandardInput };
  Kind kind = Kind::kFile;
  PassedOver passedOver = PassedOver::kSpecialFile;
  std::unique_ptr<Row> row;
  std::unique_ptr<Dir> dir;
  std::unique_ptr<File> file;
  std::string strPath;
  int nErrno = 0;
};

// Records what a file searcher tells its sink into the findings at hand.
class CParallelSearch::CRecordingSink final : public CSearchSink {
 public:
  explicit CRecordingSink(std::size_t nBest) : m_nBest(nBest) {}

  void OnHit(const Hit& hit) override {
    HitBatch& batch = m_pFound->batch;
    batch.Add(hit);
    if (m_nBest != 0 && batch.hits.size() >= 2 * m_nBest) batch.KeepBest(m_nBest);
  }
  void OnUnreadable(const std::string& /*strFile*/, int nErrno) override { m_pFound->nUnreadableErrno = nErrno; }
  void OnNotRegularFile(const std::string& /*strFile*/) override { m_pFound->bNotRegular = true; }
  void OnBinaryFileSkipped(const std::string& /*strFile*/) override { m_pFound->bBinary = true; }
  void OnFileSearched(const std::string& /*strFile*/, const FileReadCounts& counts) override {
    m_pFound->bSearched = true;
    m_pFound->counts = counts;
  }
  void RecordInto(Findings& found) { m_pFound = &found; }

 private:
  std::size_t m_nBest;  // the hits a file or piece keeps at most, 0: all
  Findings* m_pFound = nullptr;
};

class CParallelSearch::CWorker {
 public:
  CWorker(const CFuzzyMatcher& matcher, const SearchOptions& options)
      : m_sink(options.nBestHitsPerFile), m_searcher(matcher, options, m_sink) {}

  CFileSearcher& Searcher(Findings& found) {
    m_sink.RecordInto(found);
    return m_searcher;
  }

 private:
  CRecordingSink m_sink;
  CFileSearcher m_searcher;
};

// Passes what a file searcher on the caller's thread finds straight on to
// the run's sink, counted as the run counts: as one thread tells it.
class CParallelSearch::CToldAsFoundSink final : public CSearchSink {
 public:
  explicit CToldAsFoundSink(CParallelSearch& search) : m_search(search) {}

  void OnHit(const Hit& hit) override {
    ++m_search.m_nRows;
    m_search.m_sink.OnHit(hit);
    m_search.m_sink.OnProgress(m_search.m_nRows, m_search.m_nFilesHandedOver);
  }
  void OnUnreadable(const std::string& strFile, int nErrno) override { m_search.m_sink.OnUnreadable(strFile, nErrno); }
  void OnNotRegularFile(const std::string& strFile) override { m_search.m_sink.OnNotRegularFile(strFile); }
  void OnBinaryFileSkipped(const std::string& strFile) override { m_search.m_sink.OnBinaryFileSkipped(strFile); }
  void OnFileSearched(const std::string& strFile, const FileReadCounts& counts) override {
    m_search.m_sink.OnFileSearched(strFile, counts);
  }

 private:
  CParallelSearch& m_search;
};

CParallelSearch::CParallelSearch(const CFuzzyMatcher& matcher, const SearchOptions& options, CSearchSink& sink,
                                 int nThreads, std::uint64_t nPieceSize)
    : m_matcher(matcher),
      m_options(options),
      m_sink(sink),
      m_nThreads(std::max(nThreads, 1)),
      m_nMaxItems(kItemsPerThread * static_cast<std::size_t>(m_nThreads)),
      m_nMaxDirs(DirsAllowed(kMaxPendingDirs)),
      m_nPieceSize(std::max<std::uint64_t>(nPieceSize, 1)),
      m_bListInOrder(options.walk.pFilters != nullptr),
      m_wakeOnStop(options.stopToken, WakeOnStop{this}) {
  m_pCallerWorker = std::make_unique<CWorker>(m_matcher, m_options);
  m_pCallerStep = std::make_unique<ListingStep>();
  // This thread works too, whenever it would otherwise wait.
  for (int i = 1; i < m_nThreads; ++i) {
    m_threads.emplace_back([this] {
      CWorker worker(m_matcher, m_options);
      WorkerLoop(worker);
    });
  }
}

CParallelSearch::~CParallelSearch() {
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_bStopping = true;
  }
  m_workReady.notify_all();
  for (std::thread& thread : m_threads) thread.join();
}

void CParallelSearch::WakeOnStop::operator()() const {
  { const std::lock_guard<std::mutex> lock(pSearch->m_mutex); }
  pSearch->m_workReady.notify_all();
  pSearch->m_toldReady.notify_all();
}

// The first step of one of a directory's listings, in its place.
std::unique_ptr<CParallelSearch::Task> CParallelSearch::ListingTask(Dir& dir, bool bSubdirs) {
  auto task = std::make_unique<Task>();
  task->kind = bSubdirs ? Task::Kind::kListSubdirs : Task::Kind::kListFiles;
  task->pDir = &dir;
  task->place = dir.place;
  task->place.push_back(bSubdirs ? kSubdirPlace : 0);
  return task;
}

// ------------------------------------------------------------ the caller's side

SearchRunSummary CParallelSearch::Run(const std::vector<SearchListRow>& rows) {
  const std::stop_token& stopToken = m_options.stopToken;
  SearchRunSummary summary;
  std::vector<Told> told;
  bool bGoOn = true;
  while (bGoOn && !stopToken.stop_requested()) {
    FeedRows(rows);
    Collected collected = Collected::kBlocked;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      for (;;) {
        collected = Collect(told);
        if (collected != Collected::kBlocked || stopToken.stop_requested()) break;
        // Rather than sleep until what it waits for is done, this thread
        // does what there is to do (most often that very thing).
        if (TakeAndRunTask(*m_pCallerWorker, *m_pCallerStep, lock)) continue;
        m_toldReady.wait(lock, [this, &stopToken] { return m_pAwaited == nullptr || stopToken.stop_requested(); });
        m_pAwaited = nullptr;
      }
    }
    if (collected == Collected::kOver && m_nNextRow == rows.size()) break;
    bGoOn = Tell(told);
    told.clear();
  }
  summary.bStopped = !bGoOn || stopToken.stop_requested();
  summary.nRows = m_nRows;
  summary.nFilesHandedOver = m_nFilesHandedOver;
  return summary;
}

// Feeds rows in while there is room (one at least, when none is left to
// tell), up to a row whose directory cannot be opened.
void CParallelSearch::FeedRows(const std::vector<SearchListRow>& rows) {
  while (m_nNextRow < rows.size() && !m_bAwaitingAnswer && !m_options.stopToken.stop_requested()) {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      if (!m_rows.empty() && (m_nItems >= m_nMaxItems || m_nDirs >= m_nMaxDirs)) return;
    }
    std::vector<std::unique_ptr<Task>> tasks;
    const int nIndex = static_cast<int>(m_nNextRow);
    std::unique_ptr<Row> row = MakeRow(rows[m_nNextRow++], nIndex, tasks);
    m_bAwaitingAnswer = row->bUnavailable;
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (row->file) ++m_nItems;
    if (row->start) ++m_nDirs;
    m_rows.push_back(std::move(row));
    for (std::unique_ptr<Task>& task : tasks) PushTask(std::move(task));
    WakeWorkers();
  }
}

// A row as the run takes it, with the tasks that begin it.
std::unique_ptr<CParallelSearch::Row> CParallelSearch::MakeRow(const SearchListRow& listRow, int nIndex,
                                                               std::vector<std::unique_ptr<Task>>& tasks) {
  auto row = std::make_unique<Row>();
  row->pListRow = &listRow;
  const RunOrder place{static_cast<std::uint32_t>(nIndex)};
  if (!listRow.IsPathRow()) {
    if (m_options.bDashIsStandardInput && listRow.strText == "-") {
      row->bStandardInput = true;  // read on the caller's thread, in its turn
      return row;
    }
    row->file = std::make_unique<File>();
    row->file->strPath = listRow.strText;
    row->file->nPlace = static_cast<std::uint32_t>(nIndex);
    // A file that its type keeps from being opened is done at once.
    if (!IsSearchedByType(listRow.strText, m_options.bCheckType)) {
      row->file->bDone = true;
    } else {
      auto task = std::make_unique<Task>();
      task->place = place;
      task->files.push_back(row->file.get());
      tasks.push_back(std::move(task));
    }
    return row;
  }
  const WalkOptions& walk = m_options.walk;
  row->walk.bFollowLinks = walk.bFollowLinks;
  row->walk.bEnterHidden = walk.bEnterHidden;
  row->walk.pSelection = walk.pSelection;
  row->walk.nMaxDepth = CDirWalker::EffectiveDepth(PathRowDepth(*listRow.pathEntry));
  row->rowFiles.emplace(*listRow.pathEntry);
  std::unique_ptr<CListedDir> listed = CListedDir::OpenStart(listRow.strText, walk.naming, row->walk);
  if (!listed) {
    row->bUnavailable = true;
    row->nErrno = errno;
    return row;
  }
  // As the walk on one thread: the filter of a directory that opened.
  if (walk.pFilters != nullptr) {
    row->filter = walk.pFilters->ForStartDirectory(listRow.strText);
    row->walk.pFilter = row->filter.get();
    row->filter->EnterDirectory(0, listed->Dir().Fd(), std::string());
  }
  row->start = std::make_unique<Dir>();
  Dir& start = *row->start;
  start.listed = std::move(listed);
  start.place = place;
  start.pRow = row.get();
  start.bListed[1] = !start.listed->HasSubdirectories();
  tasks.push_back(ListingTask(start, false));
  return row;
}

// Takes out what is complete at the front of the run, in order, up to
// something told alone (a path row asked about, standard input) or
// kMaxToldAtOnce things. kBlocked when nothing could be taken: what the
// front waits for is then awaited.
CParallelSearch::Collected CParallelSearch::Collect(std::vector<Told>& told) {
  const auto blocked = [&told] { return told.empty() ? Collected::kBlocked : Collected::kTold; };
  while (told.size() < kMaxToldAtOnce) {
    if (m_stack.empty()) {
      if (m_rows.empty()) return told.empty() ? Collected::kOver : Collected::kTold;
      Row& row = *m_rows.front();
      if (row.bUnavailable || row.bStandardInput) {
        if (!told.empty()) return Collected::kTold;
        Told& alone = told.emplace_back();
        alone.kind = row.bUnavailable ? Told::Kind::kUnavailable : Told::Kind::kStandardInput;
        alone.row = std::move(m_rows.front());
        m_rows.pop_front();
        return Collected::kTold;
      }
      if (row.file) {
        if (!row.file->bDone) {
          Await(row.file.get(), 0);
          return blocked();
        }
        Told& file = told.emplace_back();
        file.file = std::move(row.file);
        file.row = std::move(m_rows.front());
        m_rows.pop_front();
        --m_nItems;
        continue;
      }
      m_stack.push_back(Cursor{std::move(row.start), 0});
      continue;
    }
    Cursor& cursor = m_stack.back();
    Dir& dir = *cursor.dir;
    std::deque<Item>& items = dir.items[cursor.nPhase];
    if (!items.empty()) {
      Item& item = items.front();
      if (item.dir) {
        std::unique_ptr<Dir> subdir = std::move(item.dir);
        items.pop_front();
        m_stack.push_back(Cursor{std::move(subdir), 0});
        continue;
      }
      Told& next = told.emplace_back();
      if (item.file) {
        if (!item.file->bDone) {
          told.pop_back();
          Await(item.file.get(), 0);
          return blocked();
        }
        next.file = std::move(item.file);
        --m_nItems;
      } else if (item.passedOver) {
        next.kind = Told::Kind::kPassedOver;
        next.strPath = std::move(item.strPath);
        next.passedOver = *item.passedOver;
      } else {
        next.kind = Told::Kind::kDirectoryError;
        next.strPath = std::move(item.strPath);
        next.nErrno = item.nErrno;
      }
      items.pop_front();
      continue;
    }
    if (!dir.bListed[cursor.nPhase]) {
      Await(&dir, cursor.nPhase);
      return blocked();
    }
    if (cursor.nPhase == 0) {
      cursor.nPhase = 1;
      continue;
    }
    // The directory and all below it are told.
    Row& row = *m_rows.front();
    row.walked.nFiles += dir.walked.nFiles;
    row.walked.nTypedFiles += dir.walked.nTypedFiles;
    --m_nDirs;
    Told& done = told.emplace_back();
    done.kind = Told::Kind::kDirDone;
    done.dir = std::move(cursor.dir);
    m_stack.pop_back();
    if (m_stack.empty()) {
      done.kind = Told::Kind::kRowWalked;
      done.row = std::move(m_rows.front());
      m_rows.pop_front();
    }
  }
  return Collected::kTold;
}

void CParallelSearch::Await(const void* pWhat, int nPhase) {
  m_pAwaited = pWhat;
  m_nAwaitedPhase = nPhase;
  // The listing awaited may be taken beyond the limits now.
  WakeWorkers();
}

// Tells the sink what was taken out; false when the sink ends the work on
// rows.
bool CParallelSearch::Tell(std::vector<Told>& told) {
  const std::stop_token& stopToken = m_options.stopToken;
  // What was taken out frees room: more may be listed.
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    WakeWorkers();
  }
  for (Told& next : told) {
    if (stopToken.stop_requested()) return true;
    switch (next.kind) {
      case Told::Kind::kFile: TellFile(*next.file); break;
      case Told::Kind::kPassedOver: m_sink.OnPassedOver(next.strPath, next.passedOver); break;
      case Told::Kind::kDirectoryError: m_sink.OnDirectoryError(next.strPath, next.nErrno); break;
      case Told::Kind::kDirDone: break;
      case Told::Kind::kRowWalked: m_sink.OnPathRowWalked(next.row->pListRow->strText, next.row->walked); break;
      case Told::Kind::kUnavailable:
        m_bAwaitingAnswer = false;
        if (!m_sink.OnPathUnavailable(next.row->pListRow->strText, next.row->nErrno)) return false;
        break;
      case Told::Kind::kStandardInput: {
        // Read here, in its turn, and told as it is found: a pipe may bring
        // its lines slowly, and each hit may be awaited (`tail -f`).
        CToldAsFoundSink toldSink(*this);
        CFileSearcher searcher(m_matcher, m_options, toldSink);
        searcher.SearchFile(next.row->pListRow->strText, m_nFilesHandedOver);
        ++m_nFilesHandedOver;
        m_sink.OnProgress(m_nRows, m_nFilesHandedOver);
        break;
      }
    }
  }
  return true;
}

void CParallelSearch::TellFile(File& file) {
  if (!file.pieces.empty()) {
    TellPieces(file);
  } else {
    Findings& found = file.found;
    if (!found.batch.hits.empty()) found.batch.strFile = file.strPath;
    TellBatch(found.batch);
    if (found.nUnreadableErrno != 0) m_sink.OnUnreadable(file.strPath, found.nUnreadableErrno);
    if (found.bNotRegular) m_sink.OnNotRegularFile(file.strPath);
    if (found.bBinary) m_sink.OnBinaryFileSkipped(file.strPath);
    if (found.bSearched) m_sink.OnFileSearched(file.strPath, found.counts);
  }
  ++m_nFilesHandedOver;
  m_sink.OnProgress(m_nRows, m_nFilesHandedOver);
}

void CParallelSearch::TellBatch(HitBatch& batch) {
  if (batch.hits.empty() || m_options.stopToken.stop_requested()) return;
  const int nRowsBefore = m_nRows;
  m_nRows += static_cast<int>(batch.hits.size());
  m_sink.OnHitBatch(std::move(batch), nRowsBefore, m_nFilesHandedOver);
}

// The pieces of a split file are told as the whole file: lines count on
// over the pieces; after a piece whose text ended at a 0x1A, or whose read
// failed, the rest of the file is not there.
void CParallelSearch::TellPieces(File& file) {
  std::int64_t nLineBase = 0;
  std::int64_t nFileLineBase = 0;
  FileReadCounts counts;
  bool bFailed = false;
  for (const std::unique_ptr<Piece>& piece : file.pieces) {
    for (HitBatch::Entry& entry : piece->found.batch.hits) {
      entry.nLine += nLineBase;
      entry.nFileLine += nFileLineBase;
    }
    piece->found.batch.strFile = file.strPath;
    TellBatch(piece->found.batch);
    nLineBase += piece->range.nReads;
    nFileLineBase += piece->range.nLineFeeds;
    counts.nBytes += piece->range.nBytes;
    bFailed = piece->range.nErrno != 0;
    if (bFailed) m_sink.OnUnreadable(file.strPath, piece->range.nErrno);
    if (piece->range.bEndedAtCtrlZ || bFailed) break;
  }
  counts.nLines = static_cast<std::uint64_t>(nLineBase);
  if (!bFailed) m_sink.OnFileSearched(file.strPath, counts);
  ::close(file.nFd);
  file.nFd = -1;
}

// ------------------------------------------------------------ the workers' side

void CParallelSearch::WorkerLoop(CWorker& worker) {
  const std::stop_token& stopToken = m_options.stopToken;
  ListingStep step;
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    if (m_bStopping || stopToken.stop_requested()) return;
    if (TakeAndRunTask(worker, step, lock)) continue;
    ++m_nIdle;
    m_workReady.wait(lock);
    --m_nIdle;
    if (m_nSignalled > 0) --m_nSignalled;
  }
}

bool CParallelSearch::TakeAndRunTask(CWorker& worker, ListingStep& step, std::unique_lock<std::mutex>& lock) {
  std::unique_ptr<Task> task = TakeTask();
  if (!task) return false;
  const bool bListing = task->kind == Task::Kind::kListFiles || task->kind == Task::Kind::kListSubdirs;
  if (bListing) ++m_nListing;
  WakeWorkers();  // for what is left
  lock.unlock();
  step.Clear();
  RunTask(*task, worker, step);
  lock.lock();
  if (bListing) --m_nListing;
  Publish(std::move(task), step);
  WakeWorkers();
  return true;
}

void CParallelSearch::RunTask(Task& task, CWorker& worker, ListingStep& step) {
  switch (task.kind) {
    case Task::Kind::kListFiles: ListFiles(task, step); return;
    case Task::Kind::kListSubdirs: ListSubdirectories(task, step); return;
    case Task::Kind::kPiece: {
      Piece& piece = *task.pPiece;
      piece.range = worker.Searcher(piece.found)
                        .SearchRange(piece.pFile->nFd, piece.pFile->strPath, piece.nBegin, piece.nEnd, piece.bLast);
      KeepFound(piece.found);
      return;
    }
    case Task::Kind::kSearch: break;
  }
  for (File* pFile : task.files) {
    // A split file is complete with its pieces; what this thread searched
    // is its first piece.
    if (Piece* pFirst = SearchFile(worker, *pFile)) {
      KeepFound(pFirst->found);
    } else {
      KeepFound(pFile->found);
    }
  }
}

// Makes what a file or piece found ready to be kept until it is told.
void CParallelSearch::KeepFound(Findings& found) const {
  if (m_options.nBestHitsPerFile != 0) found.batch.KeepBest(m_options.nBestHitsPerFile);
  // The batch may be kept until the run ends: without the room it grew
  // into, it holds a third less memory.
  found.batch.hits.shrink_to_fit();
  found.batch.strTexts.shrink_to_fit();
}

namespace {

// What a listing step is told of an entry it could not list or enter: an
// item in the entry's place, after which the listing's next place moves on.
template <class Step>
auto ErrorsAsItems(Step& step, std::uint32_t& nNext) {
  return [&step, &nNext](const std::string& strPath, int nErrno) {
    auto& error = step.items.emplace_back();
    error.strPath = strPath;
    error.nErrno = nErrno;
    ++nNext;
  };
}

}  // namespace

// A listing step over a directory's files: each file of the row becomes an
// item, the files to search tasks of up to kFilesPerTask.
void CParallelSearch::ListFiles(Task& task, ListingStep& step) {
  Dir& dir = *task.pDir;
  const CPathRowFiles& rowFiles = *dir.pRow->rowFiles;
  Task* pSearch = nullptr;
  const bool bGoesOn = dir.listed->ListFiles(
      kEntriesPerStep,
      [&](std::string_view name) {
        if (!rowFiles.Takes(name, dir.walked)) return;
        auto file = std::make_unique<File>();
        file->strPath = JoinPath(dir.listed->Path(), name);
        file->nNameSize = name.size();
        file->pDir = &dir.listed->Dir();
        file->pListedIn = &dir;
        file->nPlace = dir.nNext[0]++;
        if (!IsSearchedByType(file->strPath, m_options.bCheckType)) {
          file->bDone = true;  // handed over, never opened
        } else {
          if (pSearch == nullptr || pSearch->files.size() == kFilesPerTask) {
            auto search = std::make_unique<Task>();
            search->place = dir.place;
            search->place.push_back(file->nPlace);
            pSearch = search.get();
            step.tasks.push_back(std::move(search));
          }
          pSearch->files.push_back(file.get());
        }
        step.items.emplace_back().file = std::move(file);
        ++step.nFiles;
      },
      [&](std::string_view name, PassedOver why) {
        if (!rowFiles.Matches(name)) return;
        auto& passed = step.items.emplace_back();
        passed.strPath = JoinPath(dir.listed->Path(), name);
        passed.passedOver = why;
        ++dir.nNext[0];
      },
      ErrorsAsItems(step, dir.nNext[0]));
  step.bOver = !bGoesOn;
  if (bGoesOn) task.place.back() = dir.nNext[0];
}

// A listing step over a directory's subdirectories: each one entered
// becomes an item and a directory of the run, with its own listing tasks.
void CParallelSearch::ListSubdirectories(Task& task, ListingStep& step) {
  Dir& dir = *task.pDir;
  const bool bGoesOn = dir.listed->ListSubdirectories(
      kEntriesPerStep, m_bListInOrder ? 1 : kSubdirsPerStep,
      [&](std::unique_ptr<CListedDir> listed) {
        auto subdir = std::make_unique<Dir>();
        subdir->listed = std::move(listed);
        subdir->pRow = dir.pRow;
        subdir->place = dir.place;
        subdir->place.push_back(kSubdirPlace | dir.nNext[1]++);
        subdir->bListed[1] = !subdir->listed->HasSubdirectories();
        step.tasks.push_back(ListingTask(*subdir, false));
        step.items.emplace_back().dir = std::move(subdir);
        ++step.nDirs;
      },
      ErrorsAsItems(step, dir.nNext[1]));
  step.bOver = !bGoesOn;
  if (bGoesOn) task.place.back() = kSubdirPlace | dir.nNext[1];
}

// Searches a file as CFileSearcher::SearchFile does, except that a large
// plain-text file is split into pieces instead, of which this thread
// searches the first and returns it.
CParallelSearch::Piece* CParallelSearch::SearchFile(CWorker& worker, File& file) {
  CFileSearcher& searcher = worker.Searcher(file.found);
  const int nType = SearchedFileType(file.strPath, m_options.bCheckType);
  if (nType == FILETYPE_NONE) return nullptr;
  if (m_beforeFirstOpen) std::call_once(m_firstOpen, m_beforeFirstOpen);
  if (searcher.SearchUnopenedIndexed(file.pDir != nullptr ? file.pDir->Fd() : AT_FDCWD,
                                     file.pDir != nullptr ? file.Name() : file.strPath.c_str(), file.strPath, nType,
                                     0)) {
    return nullptr;
  }
  const OpenedFile opened =
      file.pDir != nullptr ? OpenRegularFileIn(file.pDir->Fd(), file.Name()) : OpenRegularFile(AT_FDCWD, file.strPath);
  file.found.bNotRegular = opened.bNotRegular;
  if (opened.nFd < 0) {
    file.found.nUnreadableErrno = opened.nErrno;
    return nullptr;
  }
  const int nFd = opened.nFd;
  if (int nResult = 0; searcher.SearchIndexed(opened, file.strPath, nType, 0, nResult)) {
    ::close(nFd);
    return nullptr;
  }
  // HTML's tag state runs from line to line, so only plain text is split,
  // and only into reads of at most 511 bytes, which begin after line feeds;
  // text read from UTF-16 is cut where its converted lines end, so not here.
  // (The size is the one fstat gave when the file was opened.) A file too
  // small to split has its start probed in the reader's first chunk.
  if (nType != FILETYPE_TEXT || m_options.bWholeLines || opened.nSize < 2 * m_nPieceSize) {
    searcher.SearchOpenedFile(opened, file.strPath, nType, 0);
    ::close(nFd);
    return nullptr;
  }
  if (searcher.PassesOverAsBinary(opened, file.strPath)) {
    ::close(nFd);
    return nullptr;
  }
  if (!StartsWithUtf16ByteOrderMark(nFd) && SplitIntoPieces(file, nFd, opened.nSize)) {
    Piece& first = *file.pieces.front();
    first.range = worker.Searcher(first.found).SearchRange(nFd, file.strPath, first.nBegin, first.nEnd, first.bLast);
    return &first;
  }
  searcher.SearchOpenFile(nFd, file.strPath, nType, 0, opened.nSize);
  ::close(nFd);
  return nullptr;
}

// Cuts the file into pieces at its PieceBounds. All pieces but the first
// become tasks of their own, in the file's place; the caller searches the
// first. False when the file is not to be cut.
bool CParallelSearch::SplitIntoPieces(File& file, int nFd, std::uint64_t nSize) {
  const std::vector<std::uint64_t> bounds = PieceBounds(nFd, nSize, m_nPieceSize, kMaxLineFeedScan);
  if (bounds.size() < 3) return false;

  file.nFd = nFd;
  RunOrder filePlace;
  if (file.pListedIn != nullptr) filePlace = file.pListedIn->place;
  filePlace.push_back(file.nPlace);
  std::vector<std::unique_ptr<Task>> tasks;
  for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
    auto piece = std::make_unique<Piece>();
    piece->pFile = &file;
    piece->nBegin = bounds[k];
    piece->nEnd = bounds[k + 1];
    piece->bLast = k + 2 == bounds.size();
    if (k > 0) {
      auto task = std::make_unique<Task>();
      task->kind = Task::Kind::kPiece;
      task->place = filePlace;
      task->place.push_back(static_cast<std::uint32_t>(k));
      task->pPiece = piece.get();
      tasks.push_back(std::move(task));
    }
    file.pieces.push_back(std::move(piece));
  }
  const std::lock_guard<std::mutex> lock(m_mutex);
  file.nPiecesLeft = static_cast<int>(file.pieces.size());
  for (std::unique_ptr<Task>& task : tasks) PushTask(std::move(task));
  WakeWorkers();
  return true;
}

// Makes what a task found part of the run: items, tasks, the end of a
// listing, files done.
void CParallelSearch::Publish(std::unique_ptr<Task> task, ListingStep& step) {
  switch (task->kind) {
    case Task::Kind::kPiece: CompletePiece(*task->pPiece); return;
    case Task::Kind::kSearch: CompleteSearch(*task); return;
    case Task::Kind::kListFiles:
    case Task::Kind::kListSubdirs: break;
  }
  Dir& dir = *task->pDir;
  const int nPhase = task->kind == Task::Kind::kListFiles ? 0 : 1;
  for (Item& item : step.items) dir.items[nPhase].push_back(std::move(item));
  m_nItems += step.nFiles;
  m_nDirs += step.nDirs;
  for (std::unique_ptr<Task>& next : step.tasks) PushTask(std::move(next));
  if (step.bOver) {
    dir.bListed[nPhase] = true;
    // The subdirectories' names were kept as the files were listed: they
    // are entered once that listing is over.
    if (nPhase == 0 && !dir.bListed[1]) PushTask(ListingTask(dir, true));
  } else {
    PushTask(std::move(task));  // the listing's next step, in its place
  }
  if (!step.items.empty() || step.bOver) Completed(&dir, nPhase);
}

// The files of a search done; a split one once all its pieces are.
void CParallelSearch::CompleteSearch(const Task& search) {
  for (File* pFile : search.files) {
    if (pFile->pieces.empty()) {
      pFile->bDone = true;
      Completed(pFile, 0);
    } else {
      CompletePiece(*pFile->pieces.front());
    }
  }
}

// A piece done; its file, once all are.
void CParallelSearch::CompletePiece(Piece& piece) {
  File& file = *piece.pFile;
  if (--file.nPiecesLeft > 0) return;
  file.bDone = true;
  Completed(&file, 0);
}

// Wakes the caller's thread if it waits for `pWhat` (a directory's listing
// nPhase).
void CParallelSearch::Completed(const void* pWhat, int nPhase) {
  if (m_pAwaited != pWhat || m_nAwaitedPhase != nPhase) return;
  m_pAwaited = nullptr;
  m_toldReady.notify_one();
}

// ------------------------------------------------------------ the queues

namespace {
// Heaps with the task first in the run's order on top.
struct LaterInRun {
  template <class TaskPtr>
  bool operator()(const TaskPtr& first, const TaskPtr& second) const {
    return first->place > second->place;
  }
};
}  // namespace

void CParallelSearch::PushTask(std::unique_ptr<Task> task) {
  std::size_t nQueue = 0;
  if (task->kind == Task::Kind::kListFiles) nQueue = 1;
  if (task->kind == Task::Kind::kListSubdirs) nQueue = 2;
  std::vector<std::unique_ptr<Task>>& queue = m_queues[nQueue];
  queue.push_back(std::move(task));
  std::push_heap(queue.begin(), queue.end(), LaterInRun());
}

// Whether the listing step `task` may be taken: within the limits, or the
// one the caller's thread waits for.
bool CParallelSearch::MayList(const Task& task) const {
  const int nPhase = task.kind == Task::Kind::kListFiles ? 0 : 1;
  if (task.pDir == m_pAwaited && nPhase == m_nAwaitedPhase) return true;
  return nPhase == 0 ? m_nItems < m_nMaxItems : m_nDirs < m_nMaxDirs;
}

// The listing queues whose first step may be taken now: with the listing
// in order, only the first step of all, and only when no other is under way.
CParallelSearch::Queues CParallelSearch::ListingsToTake() {
  Queues listings;
  std::vector<std::unique_ptr<Task>>& files = m_queues[1];
  std::vector<std::unique_ptr<Task>>& subdirs = m_queues[2];
  if (m_bListInOrder) {
    if (m_nListing > 0) return listings;
    std::vector<std::unique_ptr<Task>>* pFirst = &files;
    if (files.empty() || (!subdirs.empty() && subdirs.front()->place < files.front()->place)) pFirst = &subdirs;
    if (!pFirst->empty() && MayList(*pFirst->front())) listings.Add(pFirst);
    return listings;
  }
  for (std::vector<std::unique_ptr<Task>>* pQueue : {&files, &subdirs}) {
    if (!pQueue->empty() && MayList(*pQueue->front())) listings.Add(pQueue);
  }
  return listings;
}

// The task to run next: the first in the run's order of those that may be
// taken; null when there is none.
std::unique_ptr<CParallelSearch::Task> CParallelSearch::TakeTask() {
  std::vector<std::unique_ptr<Task>>* pBest = m_queues[0].empty() ? nullptr : &m_queues[0];
  const Queues listings = ListingsToTake();
  for (std::vector<std::unique_ptr<Task>>* pQueue : listings) {
    if (pBest == nullptr || pQueue->front()->place < pBest->front()->place) pBest = pQueue;
  }
  if (pBest == nullptr) return nullptr;
  std::pop_heap(pBest->begin(), pBest->end(), LaterInRun());
  std::unique_ptr<Task> task = std::move(pBest->back());
  pBest->pop_back();
  return task;
}

// How many tasks could be taken one after the other from now, about: all
// searches, and the steps of each listing queue that may be taken from
// (one, with the listing in order).
std::size_t CParallelSearch::TasksToTake() {
  std::size_t nTasks = m_queues[0].size();
  const Queues listings = ListingsToTake();
  for (const std::vector<std::unique_ptr<Task>>* pQueue : listings) {
    nTasks += m_bListInOrder ? 1 : pQueue->size();
  }
  return nTasks;
}

// Wakes one idle worker when there is a task that no worker woken already
// will take; a worker that takes a task calls this again, for the next.
void CParallelSearch::WakeWorkers() {
  const std::size_t nSignalled = static_cast<std::size_t>(m_nSignalled);
  if (m_nIdle <= m_nSignalled || TasksToTake() <= nSignalled) return;
  ++m_nSignalled;
  m_workReady.notify_one();
}

}  // namespace wendax
