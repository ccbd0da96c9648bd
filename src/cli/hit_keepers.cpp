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

  void Keep(const Hit& hit) override { AppendToBatches(m_batches, hit); }
  void KeepBatch(HitBatch&& batch) override { m_batches.push_back(std::move(batch)); }

  int Print(const PrintStyle& style, int nThreads, std::FILE* out) override;
  bool Listed() const override { return m_bListed; }

 private:
  std::vector<BatchedHitPlace> PrintedOrder() const;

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

// A hit kept on its own, with its place in the display order.
struct RankedHit {
  SearchHit hit;
  std::uint64_t nFound = 0;  // the order heard, which settles ties
};

// The display order of ranked hits, and of hits not yet kept (as keys).
struct RankKey {
  Hit place;  // its place in the display order: nScore, strFile, nLine
  std::uint64_t nFound = 0;
};
RankKey KeyOf(const RankedHit& ranked) { return RankKey{ranked.hit, ranked.nFound}; }
struct RankOrder {
  using is_transparent = void;
  static bool Before(const RankKey& first, const RankKey& second) {
    const int nOrder = CompareDisplayPlaces(first.place, second.place);
    return nOrder != 0 ? nOrder < 0 : first.nFound < second.nFound;
  }
  bool operator()(const RankedHit& first, const RankedHit& second) const { return Before(KeyOf(first), KeyOf(second)); }
  bool operator()(const RankedHit& first, const RankKey& second) const { return Before(KeyOf(first), second); }
  bool operator()(const RankKey& first, const RankedHit& second) const { return Before(first, KeyOf(second)); }
  bool operator()(const RankedHit* pFirst, const RankedHit* pSecond) const { return (*this)(*pFirst, *pSecond); }
};

// The nTop best hits, with at most nMaxCount of one file name: exactly the
// first nTop lines of the whole list, in memory bounded by nTop however
// many hits there are. A hit is kept while it is among the nTop best of
// those heard so far, once each name is limited to its nMaxCount best. A
// hit once passed over or dropped is behind every hit kept from then on
// (the worst kept only gets better), so the hits of a name that still
// matter for the limit are always among those kept.
class CTopHits final : public CHitKeeper {
 public:
  CTopHits(std::uint64_t nTop, std::optional<std::uint64_t> nMaxCount, KeepChoice::Order order)
      : m_nTop(nTop), m_nMaxCount(nMaxCount), m_order(order) {}

  void Keep(const Hit& hit) override { Offer(hit); }
  void KeepBatch(HitBatch&& batch) override {
    for (const HitBatch::Entry& entry : batch.hits) Offer(batch.HitOf(entry));
  }

  int Print(const PrintStyle& style, int nThreads, std::FILE* out) override {
    static_cast<void>(nThreads);
    // The best kept, in the order asked for: found is the order heard.
    std::vector<const RankedHit*> printed;
    for (const RankedHit& ranked : m_best) printed.push_back(&ranked);
    const bool bFound = m_order == KeepChoice::Order::kFound || m_order == KeepChoice::Order::kFoundReversed;
    if (bFound) {
      std::sort(printed.begin(), printed.end(),
                [](const RankedHit* pFirst, const RankedHit* pSecond) { return pFirst->nFound < pSecond->nFound; });
    }
    if (m_order == KeepChoice::Order::kScoreReversed || m_order == KeepChoice::Order::kFoundReversed) {
      std::reverse(printed.begin(), printed.end());
    }
    std::string text;
    for (const RankedHit* pRanked : printed) AppendHit(text, pRanked->hit, style);
    if (const int nErrno = Write(text, out); nErrno != 0) return nErrno;
    return Flush(out);
  }
  bool Listed() const override { return !m_best.empty(); }

 private:
  using Kept = std::set<RankedHit, RankOrder>;
  using OfName = std::set<const RankedHit*, RankOrder>;

  void Offer(const Hit& hit) {
    const std::string_view strFile = hit.strFile;
    const RankKey key{hit, m_nFound++};
    if (m_nTop == 0) return;
    if (m_best.size() == m_nTop && !RankOrder::Before(key, KeyOf(*std::prev(m_best.end())))) return;
    OfName* pOfName = nullptr;
    if (m_nMaxCount) {
      const auto found = m_byName.find(strFile);
      if (found != m_byName.end()) {
        pOfName = &found->second;
        // The name's kept hits before this one: all of its hits before it.
        const auto nBefore = static_cast<std::uint64_t>(std::distance(
            pOfName->begin(),
            std::lower_bound(pOfName->begin(), pOfName->end(), key, [](const RankedHit* pHit, const RankKey& other) {
              return RankOrder::Before(KeyOf(*pHit), other);
            })));
        if (nBefore >= *m_nMaxCount) return;
      }
    }
    const auto kept = m_best.insert(RankedHit{SearchHit(hit), key.nFound});
    if (m_nMaxCount) {
      if (pOfName == nullptr) pOfName = &m_byName[kept.first->hit.record.strFile];
      pOfName->insert(&*kept.first);
      if (pOfName->size() > *m_nMaxCount) Drop(std::prev(pOfName->end()));
    }
    if (m_best.size() > m_nTop) {
      if (m_nMaxCount) {
        OfName& ofName = m_byName.find(std::prev(m_best.end())->hit.record.strFile)->second;
        Drop(ofName.find(&*std::prev(m_best.end())));
      } else {
        m_best.erase(std::prev(m_best.end()));
      }
    }
  }

  // Drops a kept hit of a name, and the name when it has no more.
  void Drop(OfName::iterator place) {
    const RankedHit* pHit = *place;
    const auto name = m_byName.find(pHit->hit.record.strFile);
    name->second.erase(place);
    const auto kept = m_best.find(*pHit);
    if (name->second.empty()) m_byName.erase(name);
    m_best.erase(kept);
  }

  std::uint64_t m_nTop;
  std::optional<std::uint64_t> m_nMaxCount;
  KeepChoice::Order m_order;
  std::uint64_t m_nFound = 0;
  Kept m_best;
  std::map<std::string, OfName, std::less<>> m_byName;  // with -m: each name's kept hits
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
  if (choice.what != KeepChoice::What::kLines) return 1;
  if (!choice.nTop) return 0;
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(*choice.nTop, 1, SIZE_MAX / 4));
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
