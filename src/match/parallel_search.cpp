// Searching the files of a run on worker threads, replayed in order.

#include "match/parallel_search.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "match/file_search.h"
#include "match/file_type.h"
#include "match/open_file.h"
#include "match/text_reader.h"

namespace wendax {

namespace {
constexpr std::size_t kJobsPerThread = 64;  // in flight: room to pass a slow file, little memory

// A quarter of the descriptors this process may open, within [16, nMost]:
// the rest are the walk's, the workers' and the caller's.
int PendingDirsAllowed(int nMost) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return nMost;
  return static_cast<int>(std::clamp<rlim_t>(limit.rlim_cur / 4, 16, static_cast<rlim_t>(nMost)));
}
}  // namespace

// A file, a piece of a file, a directory error or the end of a path row's
// walk, in the run's order.
struct CParallelSearch::Job {
  enum class Kind { kFile, kPiece, kDirectoryError, kPathRowWalked };
  Kind kind = Kind::kFile;
  std::string strFile;
  ListedFile file;           // a file's: how it is opened
  bool bHoldsNewDir = false;  // the first pending job to hold its directory
  int nErrno = 0;  // of a directory error
  PathRowWalk walk;  // of the end of a walk
  // What a worker found: the hits, then, when the file could not be opened
  // or read, the error, or else whether it was passed over as binary or
  // read to its end. A split file's findings are in its pieces.
  HitBatch batch;
  int nUnreadableErrno = 0;
  bool bNotRegular = false;
  bool bBinary = false;
  bool bSearched = false;
  FileReadCounts counts;
  bool bDone = false;
  // A split file: its pieces in order, the file open as nFd for all of
  // them (closed when they have been replayed), and how many are not done.
  std::vector<std::unique_ptr<Job>> pieces;
  int nFd = -1;
  int nPiecesLeft = 0;
  // A piece: bytes [nBegin, nEnd) of its file's nFd.
  Job* pFile = nullptr;
  std::uint64_t nBegin = 0;
  std::uint64_t nEnd = 0;
  bool bLastPiece = false;
  RangeSearch range;
};

// Records what a file searcher tells its sink into the current job. The
// hits are all of the job's file; a searcher reports an unreadable file
// after its hits.
class CParallelSearch::CRecordingSink final : public CSearchSink {
 public:
  explicit CRecordingSink(std::size_t nBest) : m_nBest(nBest) {}

  void OnHit(const SearchHit& hit) override {
    HitBatch& batch = m_pJob->batch;
    batch.Add(hit.record.nLine, hit.record.nScore, hit.dScore, hit.strText);
    if (m_nBest != 0 && batch.hits.size() >= 2 * m_nBest) batch.KeepBest(m_nBest);
  }
  void OnUnreadable(const std::string& strFile, int nErrno) override {
    static_cast<void>(strFile);
    m_pJob->nUnreadableErrno = nErrno;
  }
  void OnNotRegularFile(const std::string& strFile) override {
    static_cast<void>(strFile);
    m_pJob->bNotRegular = true;
  }
  void OnBinaryFileSkipped(const std::string& strFile) override {
    static_cast<void>(strFile);
    m_pJob->bBinary = true;
  }
  void OnFileSearched(const std::string& strFile, const FileReadCounts& counts) override {
    static_cast<void>(strFile);
    m_pJob->bSearched = true;
    m_pJob->counts = counts;
  }
  void RecordInto(Job& job) { m_pJob = &job; }

 private:
  std::size_t m_nBest;  // the hits a job keeps at most, 0: all
  Job* m_pJob = nullptr;
};

class CParallelSearch::CWorker {
 public:
  CWorker(const CFuzzyMatcher& matcher, const SearchOptions& options)
      : m_sink(options.nBestHitsPerFile), m_searcher(matcher, options, m_sink) {}

  CFileSearcher& Searcher(Job& job) {
    m_sink.RecordInto(job);
    return m_searcher;
  }

 private:
  CRecordingSink m_sink;
  CFileSearcher m_searcher;
};

CParallelSearch::CParallelSearch(const CFuzzyMatcher& matcher, const SearchOptions& options, CSearchSink& sink,
                                 int nThreads, std::uint64_t nPieceSize)
    : m_matcher(matcher),
      m_options(options),
      m_sink(sink),
      m_nMaxPending(kJobsPerThread * static_cast<std::size_t>(std::max(nThreads, 1))),
      m_nMaxPendingDirs(PendingDirsAllowed(kMaxPendingDirs)),
      m_nPieceSize(std::max<std::uint64_t>(nPieceSize, 1)),
      m_wakeOnStop(options.stopToken, WakeOnStop{this}) {
  for (int i = 0; i < std::max(nThreads, 1); ++i) {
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
  for (const std::unique_ptr<Job>& job : m_pending) {
    if (job->nFd >= 0) ::close(job->nFd);  // a split file not replayed
  }
}

void CParallelSearch::WakeOnStop::operator()() const {
  {
    const std::lock_guard<std::mutex> lock(pSearch->m_mutex);
  }
  pSearch->m_workReady.notify_all();
  pSearch->m_jobDone.notify_all();
}

void CParallelSearch::WorkerLoop(CWorker& worker) {
  const std::stop_token& stopToken = m_options.stopToken;
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    if (!m_bStopping && m_toStart.empty() && !stopToken.stop_requested()) {
      ++m_nIdleWorkers;
      m_workReady.wait(lock, [this, &stopToken] {
        return m_bStopping || !m_toStart.empty() || stopToken.stop_requested();
      });
      --m_nIdleWorkers;
    }
    if (m_bStopping || stopToken.stop_requested()) return;
    Job* pJob = m_toStart.front();
    m_toStart.pop_front();
    lock.unlock();
    if (pJob->kind == Job::Kind::kPiece) {
      pJob->range = worker.Searcher(*pJob).SearchRange(pJob->pFile->nFd, pJob->strFile, pJob->nBegin,
                                                       pJob->nEnd, pJob->bLastPiece);
    } else {
      // A split file is complete with its pieces, and may be replayed and
      // gone as soon as they are: what is completed here is its first piece.
      pJob = SearchFileJob(worker, *pJob);
    }
    if (m_options.nBestHitsPerFile != 0) pJob->batch.KeepBest(m_options.nBestHitsPerFile);
    // The batch may be kept until the run ends: without the room it grew
    // into, it holds a third less memory.
    pJob->batch.hits.shrink_to_fit();
    pJob->batch.strTexts.shrink_to_fit();
    lock.lock();
    Complete(*pJob);
  }
}

// Marks a job done (a piece: its file, once all pieces are) and wakes the
// caller if it waits for that one. Waking a thread costs a system call, so
// nobody else is woken.
void CParallelSearch::Complete(Job& job) {
  Job* pDone = &job;
  if (job.kind == Job::Kind::kPiece) {
    if (--job.pFile->nPiecesLeft > 0) return;
    pDone = job.pFile;
  }
  pDone->bDone = true;
  if (m_bCallerWaiting && pDone == m_pending.front().get()) m_jobDone.notify_one();
}

// Searches a whole file as CFileSearcher::SearchFile does, except that a
// large plain-text file is split into pieces instead, of which this thread
// searches the first. Returns the job to complete: the file's, or the first
// piece's.
CParallelSearch::Job* CParallelSearch::SearchFileJob(CWorker& worker, Job& job) {
  CFileSearcher& searcher = worker.Searcher(job);
  if (m_options.bDashIsStandardInput && !job.file.walked.dir && job.strFile == "-") {
    searcher.SearchFile(job.file, 0);
    return &job;
  }
  const int nType = m_options.bCheckType ? ClassifyFile(job.strFile) : FILETYPE_TEXT;
  if (nType == FILETYPE_NONE) return &job;
  const OpenedFile opened = OpenListedFile(job.file);
  job.bNotRegular = opened.bNotRegular;
  if (opened.nFd < 0) {
    job.nUnreadableErrno = opened.nErrno;
    return &job;
  }
  const int nFd = opened.nFd;
  if (searcher.PassesOverAsBinary(nFd, job.strFile)) {
    ::close(nFd);
    return &job;
  }
  struct stat status {};
  // HTML's tag state runs from line to line, so only plain text is split,
  // and only into reads of at most 511 bytes, which begin after line feeds;
  // text read from UTF-16 is cut where its converted lines end, so not here.
  if (nType == FILETYPE_TEXT && !m_options.bWholeLines && ::fstat(nFd, &status) == 0 &&
      static_cast<std::uint64_t>(status.st_size) >= 2 * m_nPieceSize && !StartsWithUtf16ByteOrderMark(nFd) &&
      SplitIntoPieces(job, nFd, static_cast<std::uint64_t>(status.st_size))) {
    Job& first = *job.pieces.front();
    first.range = worker.Searcher(first).SearchRange(nFd, first.strFile, first.nBegin, first.nEnd, first.bLastPiece);
    return &first;
  }
  searcher.SearchOpenFile(nFd, job.strFile, nType, 0);
  ::close(nFd);
  return &job;
}

// Cuts the file into pieces: piece k begins just after the first line feed
// at or after k * m_nPieceSize - 1. All pieces but the first go to the front
// of the queue, in order; the caller searches the first. False when the
// file holds too few line feeds to be cut.
bool CParallelSearch::SplitIntoPieces(Job& job, int nFd, std::uint64_t nSize) {
  // A sparse file is searched whole: the reader passes over its holes, which
  // pieces (read by range) would read byte by byte.
  // (SEEK_HOLE moves the file offset; a file that is not split is then read
  // from the start.)
  const off_t nFirstHole = ::lseek(nFd, 0, SEEK_HOLE);
  ::lseek(nFd, 0, SEEK_SET);
  if (nFirstHole >= 0 && static_cast<std::uint64_t>(nFirstHole) < nSize) return false;
  std::vector<std::uint64_t> bounds{0};
  char window[4096];
  for (std::uint64_t nNominal = m_nPieceSize; nNominal < nSize; nNominal += m_nPieceSize) {
    std::uint64_t nAt = std::max(nNominal - 1, bounds.back());
    std::uint64_t nBound = nSize;
    // A line feed is looked for a few pieces far at most: beyond that the
    // rest of the file, one long line, is the last piece.
    const std::uint64_t nScanEnd = std::min(nSize, nAt + kMaxLineFeedScan);
    while (nAt < nScanEnd) {
      const ssize_t nRead = ::pread(nFd, window, sizeof window, static_cast<off_t>(nAt));
      if (nRead <= 0) break;
      const void* pFeed = std::memchr(window, '\n', static_cast<std::size_t>(nRead));
      if (pFeed != nullptr) {
        nBound = nAt + static_cast<std::uint64_t>(static_cast<const char*>(pFeed) - window) + 1;
        break;
      }
      nAt += static_cast<std::uint64_t>(nRead);
    }
    if (nBound >= nSize) break;
    if (nBound > bounds.back()) bounds.push_back(nBound);
    // A line longer than a piece: go on from the piece it ends in.
    nNominal = std::max(nNominal, nBound - 1) / m_nPieceSize * m_nPieceSize;
  }
  bounds.push_back(nSize);
  if (bounds.size() < 3) return false;

  job.nFd = nFd;
  for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
    auto piece = std::make_unique<Job>();
    piece->kind = Job::Kind::kPiece;
    piece->strFile = job.strFile;
    piece->pFile = &job;
    piece->nBegin = bounds[k];
    piece->nEnd = bounds[k + 1];
    piece->bLastPiece = k + 2 == bounds.size();
    job.pieces.push_back(std::move(piece));
  }
  bool bWake = false;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    job.nPiecesLeft = static_cast<int>(job.pieces.size());
    for (std::size_t k = job.pieces.size() - 1; k >= 1; --k) m_toStart.push_front(job.pieces[k].get());
    bWake = m_nIdleWorkers > 0;
  }
  if (bWake) m_workReady.notify_all();
  return true;
}

void CParallelSearch::Submit(std::unique_ptr<Job> job) {
  bool bWake = false;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (job->kind == Job::Kind::kFile || job->kind == Job::Kind::kPiece) {
      m_toStart.push_back(job.get());
      // A busy worker looks for the next job itself; only an idle one needs waking.
      bWake = m_nIdleWorkers > 0;
    }
    m_pending.push_back(std::move(job));
  }
  if (bWake) m_workReady.notify_one();
}

void CParallelSearch::OnFile(const ListedFile& file) {
  if (m_options.bDashIsStandardInput && !file.walked.dir && file.strPath == "-") {
    // Standard input is read on this thread, after everything before it.
    ReplayReady(true, 0);
    auto job = std::make_unique<Job>();
    job->strFile = file.strPath;
    job->file = file;
    CWorker worker(m_matcher, m_options);
    SearchFileJob(worker, *job);  // standard input is never split
    Replay(*job);
    return;
  }
  auto job = std::make_unique<Job>();
  job->strFile = file.strPath;
  job->file = file;
  // The files of one directory come one after the other: a job holds a
  // directory of its own when it is another than the one before. (A new
  // handle at the address of one already gone is missed, but only when
  // every job before it has been replayed, so the count is off by one at
  // most.)
  const CDirHandle* pDir = file.walked.dir.get();
  if (pDir != nullptr && pDir != m_pLastDir) {
    job->bHoldsNewDir = true;
    ++m_nPendingDirs;
  }
  m_pLastDir = pDir;
  Submit(std::move(job));
  ReplayReady(false, m_nMaxPending);
}

void CParallelSearch::OnDirectoryError(const std::string& strPath, int nErrno) {
  auto job = std::make_unique<Job>();
  job->kind = Job::Kind::kDirectoryError;
  job->strFile = strPath;
  job->nErrno = nErrno;
  job->bDone = true;
  Submit(std::move(job));
  ReplayReady(false, m_nMaxPending);
}

void CParallelSearch::OnPathRowWalked(const std::string& strPath, const PathRowWalk& walk) {
  auto job = std::make_unique<Job>();
  job->kind = Job::Kind::kPathRowWalked;
  job->strFile = strPath;
  job->walk = walk;
  job->bDone = true;
  Submit(std::move(job));
  ReplayReady(false, m_nMaxPending);
}

bool CParallelSearch::OnPathUnavailable(const std::string& strPath, int nErrno) {
  ReplayReady(true, 0);
  if (m_options.stopToken.stop_requested()) return false;
  return m_sink.OnPathUnavailable(strPath, nErrno);
}

void CParallelSearch::Finish() { ReplayReady(true, 0); }

// Replays the complete jobs at the front; with bWaitForAll, waits for every
// job, else waits only while more than nMaxPending are outstanding.
void CParallelSearch::ReplayReady(bool bWaitForAll, std::size_t nMaxPending) {
  const std::stop_token& stopToken = m_options.stopToken;
  for (;;) {
    std::unique_ptr<Job> job;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      if (m_pending.empty() || stopToken.stop_requested()) return;
      const bool bMustWait = bWaitForAll || m_pending.size() > nMaxPending || m_nPendingDirs > m_nMaxPendingDirs;
      if (!m_pending.front()->bDone) {
        if (!bMustWait) return;
        m_bCallerWaiting = true;
        m_jobDone.wait(lock, [this, &stopToken] { return m_pending.front()->bDone || stopToken.stop_requested(); });
        m_bCallerWaiting = false;
        if (!m_pending.front()->bDone) return;
      }
      job = std::move(m_pending.front());
      m_pending.pop_front();
    }
    if (job->bHoldsNewDir) --m_nPendingDirs;
    Replay(*job);
  }
}

void CParallelSearch::Replay(Job& job) {
  if (job.kind == Job::Kind::kDirectoryError) {
    m_sink.OnDirectoryError(job.strFile, job.nErrno);
    return;
  }
  if (job.kind == Job::Kind::kPathRowWalked) {
    m_sink.OnPathRowWalked(job.strFile, job.walk);
    return;
  }
  if (!job.pieces.empty()) {
    ReplayPieces(job);
  } else {
    job.batch.strFile = job.strFile;
    ReplayBatch(job.batch);
    if (job.nUnreadableErrno != 0) m_sink.OnUnreadable(job.strFile, job.nUnreadableErrno);
    if (job.bNotRegular) m_sink.OnNotRegularFile(job.strFile);
    if (job.bBinary) m_sink.OnBinaryFileSkipped(job.strFile);
    if (job.bSearched) m_sink.OnFileSearched(job.strFile, job.counts);
  }
  ++m_nFilesHandedOver;
  m_sink.OnProgress(m_nRows, m_nFilesHandedOver);
}

void CParallelSearch::ReplayBatch(HitBatch& batch) {
  if (batch.hits.empty() || m_options.stopToken.stop_requested()) return;
  const int nRowsBefore = m_nRows;
  m_nRows += static_cast<int>(batch.hits.size());
  m_sink.OnHitBatch(std::move(batch), nRowsBefore, m_nFilesHandedOver);
}

// The pieces of a split file replay as the whole file: lines count on over
// the pieces; after a piece whose text ended at a 0x1A, or whose read
// failed, the rest of the file is not there.
void CParallelSearch::ReplayPieces(Job& job) {
  std::int64_t nLineBase = 0;
  FileReadCounts counts;
  bool bFailed = false;
  for (const std::unique_ptr<Job>& piece : job.pieces) {
    for (HitBatch::Hit& hit : piece->batch.hits) hit.nLine += nLineBase;
    piece->batch.strFile = job.strFile;
    ReplayBatch(piece->batch);
    nLineBase += piece->range.nReads;
    counts.nBytes += piece->range.nBytes;
    bFailed = piece->range.nErrno != 0;
    if (bFailed) m_sink.OnUnreadable(job.strFile, piece->range.nErrno);
    if (piece->range.bEndedAtCtrlZ || bFailed) break;
  }
  counts.nLines = static_cast<std::uint64_t>(nLineBase);
  if (!bFailed) m_sink.OnFileSearched(job.strFile, counts);
  ::close(job.nFd);
  job.nFd = -1;
}

}  // namespace wendax
