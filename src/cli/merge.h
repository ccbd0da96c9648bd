#pragma once
// wendax-cli --merge: the outputs of separate runs, each already in the
// display order, merged into one in the display order, streaming.
//
// Each input is the output of a run made with --precise, tab-separated or
// --json (a line beginning with '{' is JSON). From the score with all its
// digits the merge works out the score in hundredths that the display
// order sorts by, exactly as the run did; a score rounded to one decimal
// cannot give it and is refused. The merged hits are printed as the merge's
// own output options say, so that merging shards gives the bytes a single
// run over all of them would print with the same options.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/run_report.h"
#include "hits/hit.h"
#include "output/hit_printer.h"

namespace wendax {

struct MergeRequest {
  std::vector<std::string> inputs;  // file names; "-" is standard input
  PrintStyle style;
  std::optional<std::uint64_t> nMaxCount;  // -m: lines of one file name at most
  std::optional<std::uint64_t> nTop;       // --top: lines (with -l: names) at most
  bool bFilesWithHits = false;             // -l: each name once, at its first line
  bool bQuiet = false;                     // -q: print nothing
};

struct MergeOutcome {
  bool bListed = false;  // something was (or, with -q, would be) printed
  int nWriteErrno = 0;   // a failed write to the output, or 0
};

// Merges the inputs to `out`. Inputs that cannot be read, lines that cannot
// be parsed and lines out of order are reported to `report` (as failures),
// and the rest of such an input is left out.
MergeOutcome MergeOutputs(const MergeRequest& request, std::FILE* out, CRunReport& report);

// Parses one line (without its line end) of a run's output into `hit` (its
// nScore made from the printed score, as a search makes it); returns an
// empty string, or what is wrong with the line.
std::string ParsePrintedHit(const std::string& strLine, SearchHit& hit);

}  // namespace wendax
