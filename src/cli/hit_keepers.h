#pragma once
// What wendax-cli keeps of the hits until the run is over, and prints then:
// every hit, only the best ones (--top), the files with hits (-l), the
// count of each file (-c), or nothing but whether there was one (-q).

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "cli/output_writer.h"
#include "hits/search_sink.h"
#include "output/hit_printer.h"

namespace wendax {

class CHitKeeper {
 public:
  virtual ~CHitKeeper() = default;

  // Each hit, in the order found.
  virtual void Keep(const Hit& hit) = 0;
  // The hits of one file (or piece of one) found one after the other. By
  // default each is kept in turn.
  virtual void KeepBatch(HitBatch&& batch);
  // A file read to its end, after its hits.
  virtual void FileSearched(const std::string& strFile) { static_cast<void>(strFile); }
  // A file was handed over to the search and is done with, whatever came of
  // it: all its hits have been kept.
  virtual void FileHandedOver() {}

  // Prints what was kept, with up to nThreads threads; returns the errno of
  // the first write that failed, or 0. Nothing is written after a failure.
  virtual int Print(const PrintStyle& style, int nThreads, std::FILE* out) = 0;

  // Whether the output lists something (for the exit status).
  virtual bool Listed() const = 0;
};

// What is kept and printed, from the command line.
struct KeepChoice {
  enum class What { kLines, kFilesWithHits, kCounts, kAnyHit };
  // The order printed: by score, best first (lines, then -l's files by
  // their best line), or as found, which is the order the files are
  // searched in and each file's lines in order; either of them reversed.
  // As found, what is kept is printed while the run goes on (COutputWriter),
  // unless reversed or --top must see every hit first. -c is always as found.
  enum class Order { kScore, kScoreReversed, kFound, kFoundReversed };
  What what = What::kLines;
  Order order = Order::kScore;
  std::optional<std::uint64_t> nMaxCount;  // -m: lines of one file name at most
  std::optional<std::uint64_t> nTop;       // --top: lines (with -l: files) at most
};

// The keeper `choice` asks for. Once the outcome cannot change any more
// (-q has seen a hit, -l in the order found has listed --top's files), it
// asks `runStop` to stop the run, as grep -q ends at the first match. A
// keeper that prints while the run goes on prints with `style` to `writer`.
std::unique_ptr<CHitKeeper> MakeHitKeeper(const KeepChoice& choice, std::stop_source runStop, const PrintStyle& style,
                                          COutputWriter& writer);

// The best hits of each file that the keeper of `choice` needs at most (see
// SearchOptions::nBestHitsPerFile), 0 for all.
std::size_t BestHitsPerFileNeeded(const KeepChoice& choice);

}  // namespace wendax
