#pragma once
// The settings a file is searched with, and how a run walks its path rows.

#include <cstddef>
#include <optional>

#include "walk/walk_options.h"

#include <stop_token>

namespace wendax {

class CIndexedSearch;

struct SearchOptions {
  float fThreshold = 50.0f;  // a line is a hit when its score is strictly above
  bool bCheckType = true;    // search by file type; off: every file as text
  bool bOemConvert = false;  // convert text files from DOS code page 850
  // The command-line tool reads its standard input as the file named "-".
  bool bDashIsStandardInput = false;
  // Pass over a file whose first kBinaryProbeSize bytes hold a NUL byte
  // (see IsBinaryFile), telling the sink.
  bool bSkipBinaryFiles = false;
  // Read each line whole, however long, instead of in reads of at most 511
  // bytes, and score lines of any length (see CWholeLineReader).
  bool bWholeLines = false;
  // Threads that read and score files; 1 searches on the caller's thread.
  // The sink hears the same calls in the same order either way.
  int nThreads = 1;
  // For a sink that keeps only the best hits of all (or of each file): on
  // several threads, each file (or piece of one) then hands over only its
  // nBestHitsPerFile best hits and counts the others (HitBatch::nDropped),
  // so that memory stays bounded by it. 0 hands over every hit.
  std::size_t nBestHitsPerFile = 0;
  // How path rows are walked: links followed, names as given, filters.
  WalkOptions walk;
  // The index that tells which blocks of the files it knows may hold a hit
  // (null: every file is read whole); loaded for this run's search text and
  // threshold, it outlives the run.
  const CIndexedSearch* pIndex = nullptr;
  // A run asked to stop through this token ends soon: no further file is
  // begun, a file being read ends at its next chunk, and the sink is told of
  // no further hit. The default token never asks.
  std::stop_token stopToken;
};

// What the user asks of a search, as the dialog's fields and the default
// file's settings (which wendax-cli's options change) hold it.
struct SearchSettings {
  float fThreshold = 50.0f;
  bool bCheckType = true;
  bool bOemConvert = false;
  bool bFollowLinks = false;
  std::optional<int> nThreads;  // none: DefaultThreadCount()
};

// The options of a search asked for with `settings`; everything else as a
// default SearchOptions has it. Both programs take their options from here.
SearchOptions MakeSearchOptions(const SearchSettings& settings);

}  // namespace wendax
