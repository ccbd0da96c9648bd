#pragma once
// The command line of wendax-cli, parsed with getopt_long(3):
//
//   wendax-cli [OPTIONS] [--] SEARCHTEXT [FILE|DIR]...
//   wendax-cli [OPTIONS] --files [FILE|DIR]...
//   wendax-cli [OPTIONS] --merge FILE...
//   wendax-cli [OPTIONS] --index FILE|DIR...
//
// Options may stand anywhere before "--"; each FILE becomes a file row, each
// DIR a path row with the mask and levels given. Short options are grep's
// and ripgrep's where the two agree; grep's options that mean nothing here
// are refused with the reason.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "run/thread_count.h"
#include "walk/file_selection.h"

namespace wendax {

// When to highlight the score and the file name with terminal colours.
enum class ColorChoice { kAuto, kAlways, kNever };

// What is printed of the hits.
enum class ListMode {
  kLines,             // the lines, best first
  kFilesWithMatches,  // -l: the files with a hit, by their best score
  kCount,             // -c: each file searched, with its number of hits
  kQuiet,             // -q: nothing; the exit status alone
};

// The order of what is printed (--sort, --sortr).
enum class SortChoice {
  kScore,  // best first: lines by score, then file name and line; -l's files by their best line
  kPath,   // as the files are searched (the order of --files), each file's lines in order
  kNone,   // each hit as it is found: the same order, since hits are told in it
};

// Whether the file name is printed with each line (-H, --no-filename).
enum class FileNameChoice { kDefault, kAlways, kNever };

struct CliOptions {
  // Settings; unset ones come from --profile or the built-in defaults.
  std::optional<float> fThreshold;
  std::optional<std::string> strMask;
  // How deep each DIR is walked, as given last: --levels counts the levels
  // entered below it (the dialog's Levels, 0: its own files), -d/--max-depth
  // as ripgrep counts (1: its own files, 0: none).
  std::optional<std::uint32_t> nLevels;
  std::optional<std::uint32_t> nMaxDepth;
  bool bAllTypes = false;
  bool bOemConvert = false;
  bool bFollowLinks = false;  // -L, -R: walk symbolic links to directories too
  bool bRecursive = false;    // -r, -R: with no FILE or DIR, search the current directory
  bool bHidden = false;       // --hidden: walk directories whose names begin with '.' too
  // The rules that choose the files below each DIR (-g, --iglob, -T,
  // --type-not, --include, --exclude, --exclude-dir, --max-filesize); the
  // name rules choose among the FILEs and DIRs named too.
  CFileSelection selection;
  std::vector<std::string> filesFrom;    // --files-from: files that name FILEs and DIRs
  std::optional<std::string> strSearch;  // from -e or the first operand
  std::optional<std::string> strProfile;
  std::optional<int> nJobs;  // -j: threads that read and score files

  bool bListFiles = false;      // --files
  bool bNullSeparated = false;  // -0, --null: a NUL after each file name printed
  bool bMerge = false;          // --merge: the operands are outputs of runs to merge
  ColorChoice color = ColorChoice::kAuto;
  bool bPrecise = false;
  bool bJson = false;
  bool bHelp = false;
  bool bVersion = false;
  bool bTypeList = false;  // --type-list

  ListMode mode = ListMode::kLines;
  std::optional<std::uint64_t> nMaxCount;  // -m: at most this many lines of each file
  std::optional<std::uint64_t> nTop;       // --top: at most this many lines in all
  FileNameChoice fileNames = FileNameChoice::kDefault;
  bool bNoMessages = false;                // -s: no messages about files
  bool bBinary = false;                    // with -a, search binary files too
  bool bNoBinary = false;                  // -I: pass over binary files, also those of a searched type
  bool bIgnoreVcs = false;                 // leave out what version control ignores
  bool bWholeLines = false;                // read and score each line whole
  bool bStats = false;                     // counts and speed on stderr at the end
  bool bIndex = false;                     // --index: build or update the index of the operands
  bool bNoIndex = false;                   // --no-index: search without the index
  std::optional<std::string> strIndexDir;  // --index-dir: where the indexes live

  // How hits are printed (output_options.h).
  std::optional<SortChoice> sort;            // the last --sort or --sortr
  bool bSortReversed = false;                // it was --sortr
  bool bColumn = false;                      // --vimgrep, --column
  std::optional<std::uint64_t> nMaxColumns;  // -M: a longer text is omitted (0: no limit)
  bool bLineBuffered = false;                // each line written out at once

  // The options given that choose what is searched and how (as written,
  // e.g. "-t"), which --merge, searching nothing, refuses.
  std::vector<std::string> searchOptionsGiven;

  std::vector<std::string> operands;  // FILE|DIR names, in order
};

struct CliParseResult {
  CliOptions options;
  bool bUsageError = false;  // the command line cannot be used
  std::string strError;      // what is wrong, unless getopt_long said it already
};

CliParseResult ParseCommandLine(int argc, char** argv);

// The text of --help.
std::string HelpText();

// Parses a threshold: a decimal number with optional sign, fraction and
// exponent, nothing else.
std::optional<float> ParseThreshold(const std::string& text);

// Parses a number of jobs: a decimal integer from 1 to kMaxJobs.
inline constexpr int kMaxJobs = kMaxSearchThreads;
std::optional<int> ParseJobs(const std::string& text);

// Parses levels: an unsigned decimal integer that fits 32 bits.
std::optional<std::uint32_t> ParseLevels(const std::string& text);

// Parses a count (-m, --top): an unsigned decimal integer that fits 64 bits.
std::optional<std::uint64_t> ParseCount(const std::string& text);

}  // namespace wendax
