#pragma once
// The keepers that print while the run goes on: what they keep is in the
// order found (the files in the order searched, each file's lines in
// order), which is how the search tells it, so each file's share can be
// written once the file is done with (CHitKeeper::FileHandedOver).

#include <memory>
#include <optional>
#include <stop_token>

#include "cli/hit_keepers.h"

namespace wendax {

// Every hit, and with nMaxCount each file's best nMaxCount in line order
// (a name searched again adds lines only up to nMaxCount in all).
std::unique_ptr<CHitKeeper> MakeStreamedLines(const PrintStyle& style, COutputWriter& writer,
                                              std::optional<std::uint64_t> nMaxCount);

// The names of the files with a hit (each name once), as the first hit of
// each is kept; after nTop names it asks `runStop` to stop the run.
std::unique_ptr<CHitKeeper> MakeStreamedFiles(const PrintStyle& style, COutputWriter& writer,
                                              std::optional<std::uint64_t> nTop, std::stop_source runStop);

// Each file searched with its number of hits (at most nMaxCount), once it
// is read to its end.
std::unique_ptr<CHitKeeper> MakeStreamedCounts(const PrintStyle& style, COutputWriter& writer,
                                               std::optional<std::uint64_t> nMaxCount);

}  // namespace wendax
