// Parsing and checking wendax-cli's output options.

#include "cli/output_options.h"

namespace wendax {

namespace {

// Turns output options into fields of CliOptions in two stages: TakeOutputOption handles one
// option at a time, and OutputOptionConflict looks at the finished set. The second stage has to
// wait until the whole command line is read, since a clash can come from options in either order.
// Both report a problem as message text, with an empty string meaning none.
std::optional<SortChoice> ParseSort(const std::string& strArgument) {
  if (strArgument == "score") return SortChoice::kScore;
  if (strArgument == "path") return SortChoice::kPath;
  if (strArgument == "none") return SortChoice::kNone;
  return std::nullopt;
}

}  // namespace

// True means only that the option belongs here, even when its argument is bad; strError is written
// only on a bad argument, so it must come in empty.
bool TakeOutputOption(int nOption, const std::string& strArgument, CliOptions& options, std::string& strError) {
  switch (nOption) {
    case OPT_SORT:
    case OPT_SORTR: {
      const char* pszName = nOption == OPT_SORT ? "--sort" : "--sortr";
      options.sort = ParseSort(strArgument);
      // Assigned both ways, so the last option wins whole: `--sortr path --sort score` ends as
      // score, not reversed.
      options.bSortReversed = nOption == OPT_SORTR;
      if (!options.sort) {
        strError = "invalid argument '" + strArgument + "' for '" + pszName +
                   "': 'score', 'path' or 'none' is expected (files are not sorted by time)";
      }
      return true;
    }
    case OPT_VIMGREP:
    case OPT_COLUMN: options.bColumn = true; return true;
    case 'M':
      options.nMaxColumns = ParseCount(strArgument);
      if (!options.nMaxColumns) {
        strError = "invalid count '" + strArgument + "' for --max-columns: a whole number from 0 is expected";
      }
      return true;
    case OPT_LINE_BUFFERED: options.bLineBuffered = true; return true;
    default: return false;
  }
}

std::string OutputOptionConflict(const CliOptions& options) {
  // An unset sort compares false here, so -c or --files without --sort is not refused.
  const bool bSortsByScore = options.sort == SortChoice::kScore;
  if (options.bColumn && (options.mode == ListMode::kFilesWithMatches || options.mode == ListMode::kCount)) {
    return "--vimgrep and --column print lines with their columns, not -l's or -c's files";
  }
  if (options.bMerge) {
    if (options.bColumn) return "--merge cannot give columns (--vimgrep, --column): runs do not print them";
    // No sort and `--sort score` pass; `--sortr score` and `--sort path` are refused.
    if (options.sort && !(bSortsByScore && !options.bSortReversed)) {
      return "--merge prints in the order of score that the runs were printed in (--sort score)";
    }
  }
  if (options.bListFiles && (bSortsByScore || options.bSortReversed)) {
    return "--files lists the files in the order searched: --sort path or --sort none";
  }
  if (options.mode == ListMode::kCount && bSortsByScore) {
    return "-c lists each file in the order searched: --sort path, --sort none or --sortr path, not by score";
  }
  if (options.bNullSeparated && options.bJson) {
    return "--null (-0) ends file names in plain output; --json quotes them";
  }
  // Tests whether a count was given, not its size, so a count of 0 conflicts too.
  if (options.nMaxColumns && options.bJson) return "--max-columns shortens plain lines; --json keeps every text whole";
  return std::string();
}

}  // namespace wendax
