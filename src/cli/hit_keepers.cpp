// Keeping the hits of a run, and printing them in the display order.

#include "cli/hit_keepers.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cli/streamed_keepers.h"
#include "hits/hit_order.h"
#include "hits/hit_record.h"

namespace wendax {

namespace {

// Writes `text` unless an earlier write failed; returns the errno of the
// failure, or 0.
int Write(const std::string& text, std::FILE* out) {
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) return errno != 0 ? errno : EIO;
  return 0;
}

int Flush(std::FILE* out) { return std::fflush(out) != 0 ? errno : 0; }

// Every hit, kept in batches, one per file (or piece of a file) in the order
// found: a parallel search's batches are taken over whole, so the thread
// that receives them never copies a line; a search on one thread hands
// over hit by hit, and the hits of a file come together.
class CAllHits final : public CHitKeeper {
 public:
  CAllHits(std::optional<std::uint64_t> nMaxCount, bool bReversed) : m_nMaxCount(nMaxCount), m_bReversed(bReversed) {}

  void Keep(const Hit& hit) override {
    AppendToBatches(m_batches, hit);
    TrimLastBatch();
  }
  void KeepBatch(HitBatch&& batch) override {
    m_batches.push_back(std::move(batch));
    TrimLastBatch();
  }

  int Print(const PrintStyle& style, int nThreads, std::FILE* out) override;
  bool Listed() const override { return m_bListed; }

 private:
  std::vector<BatchedHitPlace> PrintedOrder() const;

  // With -m, no hit behind a file's nMaxCount best is printed: the batch
  // being filled is cut down to those now and then, so that a file's hits
  // take memory bounded by the count, not by how many it has.
  void TrimLastBatch() {
    if (!m_nMaxCount || m_batches.empty()) return;
    const auto nCount = static_cast<std::size_t>(std::min<std::uint64_t>(*m_nMaxCount, SIZE_MAX / 4));
    HitBatch& last = m_batches.back();
    if (last.hits.size() >= 2 * nCount + 1024) last.KeepBest(nCount);
  }

  std::optional<std::uint64_t> m_nMaxCount;
  bool m_bReversed;  // worst first
  std::vector<HitBatch> m_batches;
  bool m_bListed = false;
};

// The hits in display order (or its reverse), without those beyond -m's
// count of their name: each name's best.
std::vector<BatchedHitPlace> CAllHits::PrintedOrder() const {
  std::vector<BatchedHitPlace> order = DisplayOrderOfBatches(m_batches);
  if (m_nMaxCount) {
    std::unordered_map<std::string_view, std::uint64_t> listedOfName;
    std::erase_if(order, [&](const BatchedHitPlace& place) {
      std::uint64_t& nListed = listedOfName[m_batches[place.nBatch].strFile];
      if (nListed >= *m_nMaxCount) return true;
      ++nListed;
      return false;
    });
  }
  if (m_bReversed) std::reverse(order.begin(), order.end());
  return order;
}

// Formats the hits on up to nThreads threads in batches of kBatch hits, and
// writes them in order.
int CAllHits::Print(const PrintStyle& style, int nThreads, std::FILE* out) {
  constexpr std::size_t kBatch = 8192;
  const std::vector<HitBatch>& batches = m_batches;
  const std::vector<BatchedHitPlace> order = PrintedOrder();
  m_bListed = !order.empty();

  // The hits are read in score order, all over memory: what the next ones
  // need is fetched ahead, in two steps, since the text's address comes
  // from the hit.
  constexpr std::size_t kAhead = 8;
  const auto fetchAhead = [&](std::size_t i, std::size_t nEnd) {
    if (i + 2 * kAhead < nEnd) {
      const BatchedHitPlace place = order[i + 2 * kAhead];
      __builtin_prefetch(&batches[place.nBatch].hits[place.nHit]);
    }
    if (i + kAhead < nEnd) {
      const BatchedHitPlace place = order[i + kAhead];
      const HitBatch& batch = batches[place.nBatch];
      __builtin_prefetch(batch.strTexts.data() + batch.hits[place.nHit].nTextBegin);
    }
  };
  const auto format = [&](std::size_t nBegin, std::size_t nEnd, std::string& block) {
    // Appended to on this thread's stack, never in `block` itself: the
    // blocks of one round lie side by side, and threads appending to
    // neighbouring strings would keep taking one cache line from each
    // other. The swaps keep the block's buffer from round to round.
    std::string text;
    text.swap(block);
    text.clear();
    for (std::size_t i = nBegin; i < nEnd; ++i) {
      fetchAhead(i, nEnd);
      const BatchedHitPlace place = order[i];
      const HitBatch& batch = batches[place.nBatch];
      AppendHit(text, batch.HitOf(batch.hits[place.nHit]), style);
    }
    block.swap(text);
  };
  const std::size_t nBatches = (order.size() + kBatch - 1) / kBatch;
  const std::size_t nWorkers =
      std::max<std::size_t>(1, std::min(static_cast<std::size_t>(std::max(nThreads, 1)), nBatches));
  // Each round formats nWorkers batches at once; with more than one thread,
  // the round before is written meanwhile, in order.
  std::vector<std::string> blocks[2] = {std::vector<std::string>(nWorkers), std::vector<std::string>(nWorkers)};
  int nWriteErrno = 0;
  const auto writeRound = [&nWriteErrno, out](const std::vector<std::string>& round, std::size_t nInRound) {
    for (std::size_t k = 0; k < nInRound && nWriteErrno == 0; ++k) nWriteErrno = Write(round[k], out);
  };
  std::thread writer;
  std::size_t nParity = 0;
  for (std::size_t nRound = 0; nRound < nBatches; nRound += nWorkers, nParity ^= 1) {
    std::vector<std::string>& current = blocks[nParity];
    const std::size_t nInRound = std::min(nWorkers, nBatches - nRound);
    const auto formatBatch = [&](std::size_t k) {
      const std::size_t nBegin = (nRound + k) * kBatch;
      format(nBegin, std::min(nBegin + kBatch, order.size()), current[k]);
    };
    std::vector<std::thread> threads;
    for (std::size_t k = 1; k < nInRound; ++k) threads.emplace_back(formatBatch, k);
    formatBatch(0);
    for (std::thread& thread : threads) thread.join();
    if (writer.joinable()) writer.join();
    if (nWriteErrno != 0) return nWriteErrno;
    if (nThreads > 1) {
      writer = std::thread(writeRound, std::cref(current), nInRound);
    } else {
      writeRound(current, nInRound);
      if (nWriteErrno != 0) return nWriteErrno;
    }
  }
  if (writer.joinable()) writer.join();
  if (nWriteErrno != 0) return nWriteErrno;
  return Flush(out);
}

// The nTop best hits, with at most nMaxCount of one file name: exactly the
// first nTop lines of the whole list, in memory bounded by nTop however
// many hits there are. They are kept as the whole list is, in batches: once
// these hold a quarter more hits than are wanted (and a thousand more),
// they are cut down to the nTop best, once each name is limited to its
// nMaxCount best, and a hit behind the worst of those is passed over from
// then on. That is safe: the worst of the best only gets better (a hit that
// takes the place of one of its name's is better than that one), so a hit
// once passed over or cut is behind every hit that will be listed.
class CTopHits final : public CHitKeeper {
 public:
  CTopHits(std::uint64_t nTop, std::optional<std::uint64_t> nMaxCount, KeepChoice::Order order)
      : m_nTop(static_cast<std::size_t>(std::min<std::uint64_t>(nTop, SIZE_MAX / 4))),
        m_nMaxCount(nMaxCount),
        m_order(order) {}

  void Keep(const Hit& hit) override {
    if (m_nTop == 0 || (m_worst && CompareDisplayPlaces(hit, *m_worst) >= 0)) return;
    // A file's hits go into batches of bounded size, so that no vector
    // grows far beyond what it holds.
    if (!m_batches.empty() && m_batches.back().strFile == hit.strFile && m_batches.back().hits.size() >= kBatchHits) {
      m_batches.emplace_back().strFile = hit.strFile;
    }
    AppendToBatches(m_batches, hit);
    ++m_nHeld;
    // With -m, a batch need keep no more than its nMaxCount best.
    HitBatch& last = m_batches.back();
    if (m_nMaxCount && last.hits.size() >= 2 * *m_nMaxCount + 1024) {
      m_nHeld -= last.hits.size();
      last.KeepBest(static_cast<std::size_t>(*m_nMaxCount));
      m_nHeld += last.hits.size();
    }
    CutWhenFull();
  }
  void KeepBatch(HitBatch&& batch) override {
    if (m_nTop == 0 || batch.hits.empty()) return;
    m_nHeld += batch.hits.size();
    m_batches.push_back(std::move(batch));
    CutWhenFull();
  }

  int Print(const PrintStyle& style, int nThreads, std::FILE* out) override {
    static_cast<void>(nThreads);
    Cut();
    std::vector<BatchedHitPlace> printed;
    const bool bFound = m_order == KeepChoice::Order::kFound || m_order == KeepChoice::Order::kFoundReversed;
    if (bFound) {  // the order heard: the batches', and the hits' in each
      for (std::uint32_t nBatch = 0; nBatch < m_batches.size(); ++nBatch) {
        for (std::uint32_t nHit = 0; nHit < m_batches[nBatch].hits.size(); ++nHit) printed.push_back({nBatch, nHit});
      }
    } else {
      printed = DisplayOrderOfBatches(m_batches);
    }
    if (m_order == KeepChoice::Order::kScoreReversed || m_order == KeepChoice::Order::kFoundReversed) {
      std::reverse(printed.begin(), printed.end());
    }
    m_bListed = !printed.empty();
    // Written a megabyte at a time: the lines of many hits are not held twice.
    std::string text;
    for (const BatchedHitPlace& place : printed) {
      const HitBatch& batch = m_batches[place.nBatch];
      AppendHit(text, batch.HitOf(batch.hits[place.nHit]), style);
      if (text.size() < (1 << 20)) continue;
      if (const int nErrno = Write(text, out); nErrno != 0) return nErrno;
      text.clear();
    }
    if (const int nErrno = Write(text, out); nErrno != 0) return nErrno;
    return Flush(out);
  }
  bool Listed() const override { return m_bListed; }

 private:
  void CutWhenFull() {
    if (m_nHeld >= m_nTop + m_nTop / 4 + 1024) Cut();
  }

  // Cuts the batches down to the hits that are listed (in no order), by
  // selection rather than by sorting them all: a cut costs 8 bytes a hit
  // held, beside the hits themselves.
  void Cut() {
    if (!m_nMaxCount && m_nHeld <= m_nTop) return;  // every hit held is listed
    std::vector<std::string_view> files;
    std::vector<BatchedHitPlace> places;
    places.reserve(m_nHeld);
    for (std::uint32_t nBatch = 0; nBatch < m_batches.size(); ++nBatch) {
      files.emplace_back(m_batches[nBatch].strFile);
      for (std::uint32_t nHit = 0; nHit < m_batches[nBatch].hits.size(); ++nHit) places.push_back({nBatch, nHit});
    }
    // The display order, the order found settling ties.
    const std::vector<std::uint32_t> rank = RankFileNames(files);
    const auto before = [&](const BatchedHitPlace& first, const BatchedHitPlace& second) {
      const HitBatch::Entry& one = m_batches[first.nBatch].hits[first.nHit];
      const HitBatch::Entry& other = m_batches[second.nBatch].hits[second.nHit];
      if (one.nScore != other.nScore) return one.nScore > other.nScore;
      if (rank[first.nBatch] != rank[second.nBatch]) return rank[first.nBatch] < rank[second.nBatch];
      if (one.nLine != other.nLine) return one.nLine < other.nLine;
      return first.nBatch != second.nBatch ? first.nBatch < second.nBatch : first.nHit < second.nHit;
    };
    if (m_nMaxCount) {  // each name's nMaxCount best, by name
      std::sort(places.begin(), places.end(), [&](const BatchedHitPlace& first, const BatchedHitPlace& second) {
        if (rank[first.nBatch] != rank[second.nBatch]) return rank[first.nBatch] < rank[second.nBatch];
        return before(first, second);
      });
      std::size_t nKept = 0;
      std::uint64_t nOfName = 0;
      for (std::size_t i = 0; i < places.size(); ++i) {
        nOfName = i > 0 && rank[places[i].nBatch] == rank[places[i - 1].nBatch] ? nOfName + 1 : 0;
        if (nOfName < *m_nMaxCount) places[nKept++] = places[i];
      }
      places.resize(nKept);
    }
    if (places.size() > m_nTop) {
      std::nth_element(places.begin(), places.begin() + static_cast<std::ptrdiff_t>(m_nTop), places.end(), before);
      places.resize(m_nTop);
    }
    if (!places.empty() && places.size() == m_nTop) {
      const BatchedHitPlace worst = *std::max_element(places.begin(), places.end(), before);
      const HitBatch& batch = m_batches[worst.nBatch];
      m_worst = SearchHit(batch.HitOf(batch.hits[worst.nHit]));
    }
    // Each batch keeps its listed hits, in the order found.
    std::sort(places.begin(), places.end(), [](const BatchedHitPlace& first, const BatchedHitPlace& second) {
      return first.nBatch != second.nBatch ? first.nBatch < second.nBatch : first.nHit < second.nHit;
    });
    std::vector<HitBatch> batches;
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < places.size();) {
      const std::uint32_t nBatch = places[i].nBatch;
      kept.clear();
      for (; i < places.size() && places[i].nBatch == nBatch; ++i) kept.push_back(places[i].nHit);
      if (kept.size() < m_batches[nBatch].hits.size()) m_batches[nBatch].KeepOnly(kept);
      batches.push_back(std::move(m_batches[nBatch]));
    }
    m_batches = std::move(batches);
    m_nHeld = places.size();
  }

  static constexpr std::size_t kBatchHits = 65536;

  std::size_t m_nTop;
  std::optional<std::uint64_t> m_nMaxCount;
  KeepChoice::Order m_order;
  std::vector<HitBatch> m_batches;   // in the order found
  std::size_t m_nHeld = 0;           // hits in m_batches
  std::optional<SearchHit> m_worst;  // the worst of the nTop best at the last cut
  bool m_bListed = false;
};

// The files with a hit, by their best hit's place: the order in which the
// whole list names them first.
class CFilesWithHits final : public CHitKeeper {
 public:
  CFilesWithHits(std::optional<std::uint64_t> nTop, bool bReversed) : m_nTop(nTop), m_bReversed(bReversed) {}

  void Keep(const Hit& hit) override { Note(hit.strFile, hit.nScore); }
  void KeepBatch(HitBatch&& batch) override {
    for (const HitBatch::Entry& entry : batch.hits) Note(batch.strFile, entry.nScore);
  }

  int Print(const PrintStyle& style, int nThreads, std::FILE* out) override {
    static_cast<void>(nThreads);
    std::vector<std::pair<int, std::string_view>> files;
    for (const auto& [strFile, nScore] : m_bestScore) files.emplace_back(nScore, strFile);
    // The map is in name order already; a stable sort by score keeps it.
    std::stable_sort(files.begin(), files.end(),
                     [](const auto& first, const auto& second) { return first.first > second.first; });
    if (m_nTop && files.size() > *m_nTop) files.resize(static_cast<std::size_t>(*m_nTop));
    if (m_bReversed) std::reverse(files.begin(), files.end());
    m_bListed = !files.empty();
    std::string text;
    for (const auto& file : files) AppendFileWithHits(text, file.second, style);
    if (const int nErrno = Write(text, out); nErrno != 0) return nErrno;
    return Flush(out);
  }
  bool Listed() const override { return m_bListed; }

 private:
  void Note(std::string_view strFile, int nScore) {
    const auto found = m_bestScore.find(strFile);
    if (found == m_bestScore.end()) {
      m_bestScore.emplace(std::string(strFile), nScore);
    } else {
      found->second = std::max(found->second, nScore);
    }
  }

  std::optional<std::uint64_t> m_nTop;
  bool m_bReversed;                                     // the worst of those listed first
  std::map<std::string, int, std::less<>> m_bestScore;  // by name, byte-wise
  bool m_bListed = false;
};

// Whether there was a hit at all.
class CAnyHit final : public CHitKeeper {
 public:
  explicit CAnyHit(std::stop_source runStop) : m_runStop(std::move(runStop)) {}

  void Keep(const Hit& hit) override {
    static_cast<void>(hit);
    Listed(true);
  }
  void KeepBatch(HitBatch&& batch) override { Listed(!batch.hits.empty() || batch.nDropped > 0); }
  int Print(const PrintStyle& style, int nThreads, std::FILE* out) override {
    static_cast<void>(style);
    static_cast<void>(nThreads);
    static_cast<void>(out);
    return 0;
  }
  bool Listed() const override { return m_bHit; }

 private:
  // The first hit decides the outcome: nothing after it is worth reading.
  void Listed(bool bHit) {
    if (!bHit || m_bHit) return;
    m_bHit = true;
    m_runStop.request_stop();
  }

  std::stop_source m_runStop;
  bool m_bHit = false;
};

}  // namespace

void CHitKeeper::KeepBatch(HitBatch&& batch) {
  for (const HitBatch::Entry& entry : batch.hits) Keep(batch.HitOf(entry));
}

std::size_t BestHitsPerFileNeeded(const KeepChoice& choice) {
  // The nTop best of all are among the nTop best of their own file (with
  // -m too: a hit behind nTop better ones of its name is behind nTop listed
  // ones, or behind -m's count of them). One hit a file tells whether the
  // file has one, and the count of the others comes with it.
  // With -m alone, no hit behind its file's nMaxCount best is listed.
  if (choice.what != KeepChoice::What::kLines) return 1;
  if (!choice.nTop && !choice.nMaxCount) return 0;
  const std::uint64_t nNeeded = std::min(choice.nTop.value_or(UINT64_MAX), choice.nMaxCount.value_or(UINT64_MAX));
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(nNeeded, 1, SIZE_MAX / 4));
}

std::unique_ptr<CHitKeeper> MakeHitKeeper(const KeepChoice& choice, std::stop_source runStop, const PrintStyle& style,
                                          COutputWriter& writer) {
  using Order = KeepChoice::Order;
  const bool bFound = choice.order == Order::kFound || choice.order == Order::kFoundReversed;
  switch (choice.what) {
    case KeepChoice::What::kFilesWithHits:
      if (bFound) return MakeStreamedFiles(style, writer, choice.nTop, std::move(runStop));
      return std::make_unique<CFilesWithHits>(choice.nTop, choice.order == Order::kScoreReversed);
    case KeepChoice::What::kCounts: return MakeStreamedCounts(style, writer, choice.nMaxCount);
    case KeepChoice::What::kAnyHit: return std::make_unique<CAnyHit>(std::move(runStop));
    case KeepChoice::What::kLines: break;
  }
  if (choice.nTop) return std::make_unique<CTopHits>(*choice.nTop, choice.nMaxCount, choice.order);
  if (bFound) return MakeStreamedLines(style, writer, choice.nMaxCount);
  return std::make_unique<CAllHits>(choice.nMaxCount, choice.order == Order::kScoreReversed);
}

}  // namespace wendax
