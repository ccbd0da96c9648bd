// A search run on a thread of its own, its findings queued for the caller.

#include "run/background_search.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <utility>

namespace wendax {

// What the run's thread and the caller share; it lives as long as either
// of them holds it.
struct CBackgroundSearch::Shared {
  Shared() : nWakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  ~Shared() {
    if (nWakeFd >= 0) ::close(nWakeFd);
  }
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;

  // An eventfd's counter only fails to change when it would overflow or is
  // already 0: either way there is nothing to do about it.
  void Wake() const {
    const std::uint64_t nOne = 1;
    if (nWakeFd < 0) return;
    [[maybe_unused]] const ssize_t nWritten = ::write(nWakeFd, &nOne, sizeof nOne);
  }
  void ClearWake() const {
    std::uint64_t nCount = 0;
    if (nWakeFd < 0) return;
    [[maybe_unused]] const ssize_t nRead = ::read(nWakeFd, &nCount, sizeof nCount);
  }

  // Queues hits unless the run was stopped; wakes the caller for the run's
  // first ones.
  void Push(std::vector<HitBatch>&& found) {
    bool bWake = false;
    {
      const std::lock_guard<std::mutex> lock(mutex);
      if (stopSource.stop_requested()) return;
      for (HitBatch& batch : found) batches.push_back(std::move(batch));
      bWake = !bFirstHitsTold;
      bFirstHitsTold = true;
    }
    if (bWake) Wake();
  }

  // Asks the caller about `strPath` and waits for the answer; a stop
  // answers No.
  bool Ask(const std::string& strPath) {
    std::unique_lock<std::mutex> lock(mutex);
    if (stopSource.stop_requested()) return false;
    strQuestion = strPath;
    bQuestionTold = false;
    answer.reset();
    lock.unlock();
    Wake();
    lock.lock();
    answered.wait(lock, stopSource.get_token(), [this] { return answer.has_value(); });
    const bool bGoOn = answer.value_or(false) && !stopSource.stop_requested();
    strQuestion.reset();
    return bGoOn;
  }

  // A file that could not be read; kept while few have been.
  void Unread(const std::string& strPath, int nErrno) {
    const std::lock_guard<std::mutex> lock(mutex);
    if (stopSource.stop_requested()) return;
    if (nUnreadKept < kMaxUnreadKept) {
      unread.push_back({strPath, nErrno});
      ++nUnreadKept;
    }
    ++nFilesUnread;
  }

  const int nWakeFd;
  std::stop_source stopSource;
  std::atomic<int> nFilesHandedOver{0};

  mutable std::mutex mutex;
  std::condition_variable_any answered;
  std::vector<HitBatch> batches;   // found, not yet taken
  std::vector<UnreadFile> unread;  // not yet taken
  std::size_t nUnreadKept = 0;
  int nFilesUnread = 0;
  bool bFirstHitsTold = false;
  std::optional<std::string> strQuestion;  // the path row asked about
  bool bQuestionTold = false;
  std::optional<bool> answer;
  bool bOver = false;
  SearchRunSummary summary;
};

// The run's sink, on the run's thread: hits go to the queue as whole
// batches, those told one by one (a run on one thread) once their file is
// done or many have gathered.
class CBackgroundSearch::CQueueSink final : public CSearchSink {
 public:
  explicit CQueueSink(Shared& shared) : m_shared(shared) {}

  void OnHit(const Hit& hit) override {
    AppendToBatches(m_gathered, hit);
    if (++m_nGathered >= kMaxGathered) Flush();
  }
  void OnHitBatch(HitBatch&& batch, int /*nRowsBefore*/, int /*nFilesHandedOver*/) override {
    m_gathered.push_back(std::move(batch));
    Flush();
  }
  void OnProgress(int /*nRows*/, int nFilesHandedOver) override {
    if (nFilesHandedOver == m_nFilesHandedOver) return;  // after a hit, not a file
    m_nFilesHandedOver = nFilesHandedOver;
    Flush();
    m_shared.nFilesHandedOver.store(nFilesHandedOver, std::memory_order_relaxed);
  }
  void OnUnreadable(const std::string& strFile, int nErrno) override { m_shared.Unread(strFile, nErrno); }
  void OnNotRegularFile(const std::string& strFile) override { m_shared.Unread(strFile, 0); }
  bool OnPathUnavailable(const std::string& strPath, int /*nErrno*/) override {
    Flush();
    return m_shared.Ask(strPath);
  }

  void Flush() {
    if (m_gathered.empty()) return;
    m_shared.Push(std::move(m_gathered));
    m_gathered.clear();
    m_nGathered = 0;
  }

 private:
  static constexpr int kMaxGathered = 4096;

  Shared& m_shared;
  std::vector<HitBatch> m_gathered;
  int m_nGathered = 0;
  int m_nFilesHandedOver = 0;
};

CBackgroundSearch::CBackgroundSearch(std::string strSearch, std::vector<SearchListRow> rows, SearchOptions options)
    : m_pShared(std::make_shared<Shared>()) {
  options.stopToken = m_pShared->stopSource.get_token();
  m_thread = std::thread(
      [pShared = m_pShared, strSearch = std::move(strSearch), rows = std::move(rows), options = std::move(options)] {
        CQueueSink sink(*pShared);
        const SearchRunSummary summary = RunSearch(strSearch, rows, options, sink);
        sink.Flush();
        {
          const std::lock_guard<std::mutex> lock(pShared->mutex);
          pShared->bOver = true;
          pShared->summary = summary;
        }
        pShared->Wake();
      });
}

CBackgroundSearch::~CBackgroundSearch() {
  Stop();
  // A thread held up in a read ends when the read returns; it holds its own
  // share of what it uses.
  if (IsOver()) {
    m_thread.join();
  } else {
    m_thread.detach();
  }
}

int CBackgroundSearch::WakeDescriptor() const { return m_pShared->nWakeFd; }

CBackgroundSearch::News CBackgroundSearch::Take() {
  m_pShared->ClearWake();
  News news;
  const std::lock_guard<std::mutex> lock(m_pShared->mutex);
  news.batches.swap(m_pShared->batches);
  news.unread.swap(m_pShared->unread);
  news.nFilesUnread = m_pShared->nFilesUnread;
  news.nFilesHandedOver = m_pShared->nFilesHandedOver.load(std::memory_order_relaxed);
  if (m_pShared->strQuestion && !m_pShared->bQuestionTold) {
    news.strUnavailablePath = m_pShared->strQuestion;
    m_pShared->bQuestionTold = true;
  }
  news.bOver = m_pShared->bOver;
  news.summary = m_pShared->summary;
  if (news.bOver) news.nFilesHandedOver = news.summary.nFilesHandedOver;
  return news;
}

void CBackgroundSearch::Answer(bool bGoOn) {
  {
    const std::lock_guard<std::mutex> lock(m_pShared->mutex);
    m_pShared->answer = bGoOn;
  }
  m_pShared->answered.notify_all();
}

void CBackgroundSearch::Stop() {
  m_pShared->stopSource.request_stop();
  const std::lock_guard<std::mutex> lock(m_pShared->mutex);
  m_pShared->batches.clear();
  m_pShared->unread.clear();
}

bool CBackgroundSearch::IsOver() const {
  const std::lock_guard<std::mutex> lock(m_pShared->mutex);
  return m_pShared->bOver;
}

}  // namespace wendax
