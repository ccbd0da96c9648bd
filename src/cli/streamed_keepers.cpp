// Keeping hits and printing them while the run goes on.

#include "cli/streamed_keepers.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace wendax {

namespace {

// Three keepers that format hits as they arrive and pass them to a COutputWriter as records: hit
// lines, file names, or a count for each file. Limited lines and counts rely on a file's hits
// coming together; FileSearched then prints the count, and FileHandedOver prints held lines and
// tells the writer that the file is over. Print only finishes the writer and ignores its
// arguments. The style and the writer are held by reference, so both must outlive the keeper.
class CStreamedLines final : public CHitKeeper {
 public:
  CStreamedLines(const PrintStyle& style, COutputWriter& writer, std::optional<std::uint64_t> nMaxCount)
      : m_style(style), m_writer(writer), m_nMaxCount(nMaxCount) {}

  void Keep(const Hit& hit) override {
    if (m_nMaxCount) {
      // Has to come before Add, since Hold takes the file's name only while no hit is held.
      Hold(hit.strFile);
      m_held.Add(hit);
      KeepHeldBest();
    } else {
      Print(hit);
    }
  }
  void KeepBatch(HitBatch&& batch) override {
    if (!m_nMaxCount) {
      for (const HitBatch::Entry& entry : batch.hits) Print(batch.HitOf(entry));
      return;
    }
    Hold(batch.strFile);
    for (const HitBatch::Entry& entry : batch.hits) m_held.Add(batch.HitOf(entry));
    KeepHeldBest();
  }
  void FileHandedOver() override {
    if (m_nMaxCount && !m_held.hits.empty()) {
      // The file's best lines, as many as its name may still list, in
      // the order found.
      std::uint64_t& nListed = m_listedOfName[m_held.strFile];
      // A name searched again shares one allowance: with a limit of 5 and 3 lines already listed,
      // 2 are left. The inner minimum keeps the unsigned subtraction from wrapping.
      const std::uint64_t nLeft = *m_nMaxCount - std::min(nListed, *m_nMaxCount);
      m_held.KeepBest(static_cast<std::size_t>(std::min<std::uint64_t>(nLeft, m_held.hits.size())));
      nListed += m_held.hits.size();
      for (const HitBatch::Entry& entry : m_held.hits) Print(m_held.HitOf(entry));
      // Hold takes the next file's name only once the batch is empty again.
      m_held = HitBatch();
    }
    // Follows the prints above, so that a writer flushing at each file's end sends this file's
    // lines now and not with the next file's.
    m_writer.FileOver();
  }
  int Print(const PrintStyle& style, int nThreads, std::FILE* out) override {
    static_cast<void>(style);
    static_cast<void>(nThreads);
    static_cast<void>(out);
    return m_writer.Finish();
  }
  bool Listed() const override { return m_writer.Recorded(); }

 private:
  void Print(const Hit& hit) {
    m_strLine.clear();
    AppendHit(m_strLine, hit, m_style);
    m_writer.Record(m_strLine);
  }
  // Holds the hits of `strFile` (a file's hits come together).
  void Hold(std::string_view strFile) {
    if (m_held.hits.empty()) m_held.strFile = strFile;
  }
  // Keeps the memory held for a file bounded by -m's count: its best are
  // among the best of what has come so far.
  void KeepHeldBest() {
    // The cap keeps 2 * nCount + 1024 below from overflowing when the limit is huge.
    const auto nCount = static_cast<std::size_t>(std::min<std::uint64_t>(*m_nMaxCount, SIZE_MAX / 4));
    // Waiting for this much surplus spreads the cost of KeepBest over many hits: with a limit of
    // 10 it first runs at 1044 held hits. What an earlier search of the same name used up is taken
    // off later, in FileHandedOver.
    if (m_held.hits.size() >= 2 * nCount + 1024) m_held.KeepBest(nCount);
  }

  const PrintStyle& m_style;
  COutputWriter& m_writer;
  std::optional<std::uint64_t> m_nMaxCount;
  HitBatch m_held;  // with -m: the current file's hits
  std::unordered_map<std::string, std::uint64_t> m_listedOfName;
  std::string m_strLine;
};

class CStreamedFiles final : public CHitKeeper {
 public:
  CStreamedFiles(const PrintStyle& style, COutputWriter& writer, std::optional<std::uint64_t> nTop,
                 std::stop_source runStop)
      : m_style(style), m_writer(writer), m_nTop(nTop), m_runStop(std::move(runStop)) {}

  void Keep(const Hit& hit) override { Note(hit.strFile); }
  void KeepBatch(HitBatch&& batch) override {
    // A batch may carry no hits and still have dropped some; its file had a hit all the same, so
    // its name is due.
    if (!batch.hits.empty() || batch.nDropped > 0) Note(batch.strFile);
  }
  void FileHandedOver() override { m_writer.FileOver(); }
  int Print(const PrintStyle& style, int nThreads, std::FILE* out) override {
    static_cast<void>(style);
    static_cast<void>(nThreads);
    static_cast<void>(out);
    return m_writer.Finish();
  }
  bool Listed() const override { return m_writer.Recorded(); }

 private:
  void Note(std::string_view strFile) {
    // A stop request does not undo calls already on their way, so hits that still arrive once the
    // list is full must add no name.
    if (m_nTop && m_listed.size() >= *m_nTop) return;
    // The set outlives each file, so a name searched twice is listed once, and further hits of a
    // listed file end here.
    if (!m_listed.emplace(strFile).second) return;
    m_strLine.clear();
    AppendFileWithHits(m_strLine, strFile, m_style);
    m_writer.Record(m_strLine);
    // Files after --top's last one are not listed: nothing more to find.
    if (m_nTop && m_listed.size() >= *m_nTop) m_runStop.request_stop();
  }

  const PrintStyle& m_style;
  COutputWriter& m_writer;
  std::optional<std::uint64_t> m_nTop;
  std::stop_source m_runStop;
  std::set<std::string, std::less<>> m_listed;
  std::string m_strLine;
};

class CStreamedCounts final : public CHitKeeper {
 public:
  CStreamedCounts(const PrintStyle& style, COutputWriter& writer, std::optional<std::uint64_t> nMaxCount)
      : m_style(style), m_writer(writer), m_nMaxCount(nMaxCount) {}

  void Keep(const Hit& hit) override { Count(hit.strFile, 1); }
  // Dropped hits belong to the count: 100 kept and 20 dropped make 120.
  void KeepBatch(HitBatch&& batch) override { Count(batch.strFile, batch.hits.size() + batch.nDropped); }
  void FileSearched(const std::string& strFile) override {
    // A file without hits never went through Count, so its name does not match and it is printed
    // with 0.
    std::uint64_t nCount = strFile == m_strCounting ? m_nCounted : 0;
    if (m_nMaxCount) nCount = std::min(nCount, *m_nMaxCount);
    m_strLine.clear();
    AppendFileCount(m_strLine, strFile, nCount, m_style);
    m_writer.Record(m_strLine);
    // The writer's Recorded would not do here, because a count of 0 is a record too. With a limit
    // of 0 each count is cut to 0, and Listed stays false.
    m_bListed = m_bListed || nCount > 0;
    // Forgetting the name makes a second search of the same file start from 0 instead of adding to
    // the count just printed.
    m_strCounting.clear();
    m_nCounted = 0;
  }
  void FileHandedOver() override { m_writer.FileOver(); }
  int Print(const PrintStyle& style, int nThreads, std::FILE* out) override {
    static_cast<void>(style);
    static_cast<void>(nThreads);
    static_cast<void>(out);
    return m_writer.Finish();
  }
  bool Listed() const override { return m_bListed; }

 private:
  // A file's hits come together, before the file is reported searched.
  void Count(std::string_view strFile, std::size_t nHits) {
    // Several calls for one file add up, whether they bring single hits or batches; a new name
    // starts over.
    if (strFile != m_strCounting) {
      m_strCounting = strFile;
      m_nCounted = 0;
    }
    m_nCounted += nHits;
  }

  const PrintStyle& m_style;
  COutputWriter& m_writer;
  std::optional<std::uint64_t> m_nMaxCount;
  std::string m_strCounting;
  std::uint64_t m_nCounted = 0;
  bool m_bListed = false;
  std::string m_strLine;
};

}  // namespace

std::unique_ptr<CHitKeeper> MakeStreamedLines(const PrintStyle& style, COutputWriter& writer,
                                              std::optional<std::uint64_t> nMaxCount) {
  return std::make_unique<CStreamedLines>(style, writer, nMaxCount);
}

std::unique_ptr<CHitKeeper> MakeStreamedFiles(const PrintStyle& style, COutputWriter& writer,
                                              std::optional<std::uint64_t> nTop, std::stop_source runStop) {
  return std::make_unique<CStreamedFiles>(style, writer, nTop, std::move(runStop));
}

std::unique_ptr<CHitKeeper> MakeStreamedCounts(const PrintStyle& style, COutputWriter& writer,
                                               std::optional<std::uint64_t> nMaxCount) {
  return std::make_unique<CStreamedCounts>(style, writer, nMaxCount);
}

}  // namespace wendax
