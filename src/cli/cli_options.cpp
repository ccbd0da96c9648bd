// Parsing wendax-cli's command line.

#include "cli/cli_options.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "cli/output_options.h"
#include "cli/selection_options.h"
#include "text/ascii_case.h"

namespace wendax {

namespace {

// Option codes for the long options without a short form.
enum LongOnlyOption : int {
  OPT_OEM = 256,
  OPT_PROFILE,
  OPT_FILES,
  OPT_PRECISE,
  OPT_JSON,
  OPT_HELP,
  OPT_VERSION,
  OPT_COLOR,
  OPT_LEVELS,
  OPT_NO_FILENAME,
  OPT_TOP,
  OPT_BINARY,
  OPT_IGNORE_VCS,
  OPT_WHOLE_LINES,
  OPT_STATS,
  OPT_MERGE,
  OPT_INDEX,
  OPT_NO_INDEX,
  OPT_INDEX_DIR,
  OPT_MASK,
  OPT_IGLOB,
  OPT_TYPE_NOT,
  OPT_TYPE_LIST,
  OPT_HIDDEN,
  OPT_NO_IGNORE,
  OPT_INCLUDE,
  OPT_EXCLUDE,
  OPT_EXCLUDE_DIR,
  OPT_MAX_FILESIZE,
  OPT_FILES_FROM,
  // One code shared by the refused long options; FindRefused tells them apart by name, so it needs
  // the name from the table beside the code.
  OPT_REFUSED,  // grep's long options without a short form here
};

// Options of grep that have no meaning here, with the reason given when one
// is used. Each is refused rather than taken silently for something else.
struct RefusedOption {
  // Compared with getopt_long's return value when the short form is used, and quoted in the
  // refusal for either form.
  char chShort;
  const char* pszLong;
  // Completes the sentence that RefusalOf builds after "is not supported: ", hence no capital and
  // no full stop.
  const char* pszReason;
};

constexpr char kNotAPattern[] =
    "the search text is not a pattern: it is taken as it stands, and lines are listed by how similar "
    "they are to it";
constexpr char kNoContext[] = "lines are listed one by one, best first; context lines are not shown";

// Each row goes with two other places: its letter in kShortOptions and its long name in
// kLongOptions under OPT_REFUSED. An option listed there but not here would end in the default
// branch of the parsing switch, as a usage error without any reason given.
constexpr RefusedOption kRefusedOptions[] = {
    {'v', "invert-match",
     "lines are listed by how similar they are to the search text; to see every line with its score, "
     "use -t -1"},
    {'w', "word-regexp", "lines are scored by the pieces of the search text they hold; raise -t for closer lines"},
    {'x', "line-regexp", "lines are scored by the pieces of the search text they hold; raise -t for closer lines"},
    {'E', "extended-regexp", kNotAPattern},
    {'F', "fixed-strings", kNotAPattern},
    {'G', "basic-regexp", kNotAPattern},
    {'P', "perl-regexp", kNotAPattern},
    {'o', "only-matching", "a line is listed whole: no part of it is the match"},
    {'C', "context", kNoContext},
    {'A', "after-context", kNoContext},
    {'B', "before-context", kNoContext},
};

// Short options: ours, grep's taken as what the program always does (i n)
// or as grep means them (r R I), and the refused ones (without arguments,
// so that the refusal comes first). The ':' after the '+' has getopt_long
// tell a missing argument (':') from an unknown option ('?').
constexpr char kShortOptions[] = "+:t:g:T:d:ae:j:0Lm:lcqsHinrRIuM:hvwxEFGPoCAB";

// What getopt_long found wrong in the command-line element `element`: an
// unknown or ambiguous option, an argument missing (nReturned ':') or given
// to an option that takes none. In glibc's words, but printed as every
// other message is, so that an option's bytes cannot reach a terminal raw.
std::string OptionError(int nReturned, std::string_view element, const option* pLongOptions) {
  if (element.substr(0, 2) != "--") {
    const std::string strOption(1, static_cast<char>(optopt));
    if (nReturned == ':') return "option requires an argument -- '" + strOption + "'";
    return "invalid option -- '" + strOption + "'";
  }
  const std::string_view written =
      element.substr(2, element.find('=') == std::string_view::npos ? std::string_view::npos : element.find('=') - 2);
  const option* pFound = nullptr;
  std::vector<const option*> candidates;
  for (const option* pOption = pLongOptions; pOption->name != nullptr; ++pOption) {
    const std::string_view name = pOption->name;
    if (name == written) {
      pFound = pOption;
      break;
    }
    if (name.substr(0, written.size()) == written) candidates.push_back(pOption);
  }
  // Abbreviations of names that mean the same option are no ambiguity.
  const auto sameOption = [&](const option* pOption) {
    return pOption->has_arg == candidates.front()->has_arg && pOption->val == candidates.front()->val;
  };
  if (pFound == nullptr && !candidates.empty() && std::all_of(candidates.begin(), candidates.end(), sameOption)) {
    pFound = candidates.front();
  }
  if (pFound == nullptr && candidates.size() > 1) {
    std::string strError = "option '--" + std::string(written) + "' is ambiguous; possibilities:";
    for (const option* pOption : candidates) strError += std::string(" '--") + pOption->name + "'";
    return strError;
  }
  if (pFound == nullptr) return "unrecognized option '" + std::string(element) + "'";
  if (nReturned == ':') return std::string("option '--") + pFound->name + "' requires an argument";
  return std::string("option '--") + pFound->name + "' doesn't allow an argument";
}

// The selection options, by their codes.
std::optional<SelectionOption> SelectionOptionOf(int nOption) {
  switch (nOption) {
    case 'g': return SelectionOption::kGlob;
    case OPT_IGLOB: return SelectionOption::kIglob;
    case 'T': return SelectionOption::kType;
    case OPT_TYPE_NOT: return SelectionOption::kTypeNot;
    case OPT_INCLUDE: return SelectionOption::kInclude;
    case OPT_EXCLUDE: return SelectionOption::kExclude;
    case OPT_EXCLUDE_DIR: return SelectionOption::kExcludeDir;
    default: return std::nullopt;
  }
}

// What is wrong with options that parse one by one but not together, or "".
std::string RefusedCombination(const CliOptions& options) {
  if (options.strProfile && options.strProfile->empty()) return "--profile: empty file name";
  return std::string();
}

std::string RefusalOf(const RefusedOption& refused) {
  // For 'o' this gives "-o (--only-matching) is not supported: a line is listed whole: no part of
  // it is the match".
  return std::string("-") + refused.chShort + " (--" + refused.pszLong + ") is not supported: " + refused.pszReason;
}

// A short form is found by its letter, a long form by OPT_REFUSED and its name; `pszLongName` is
// null for a short form. The result points into the static table, so it stays valid, and is null
// for options that are not refused.
const RefusedOption* FindRefused(int nOption, const char* pszLongName) {
  for (const RefusedOption& refused : kRefusedOptions) {
    if (nOption == refused.chShort) return &refused;
    if (nOption == OPT_REFUSED && pszLongName != nullptr && std::strcmp(pszLongName, refused.pszLong) == 0) {
      return &refused;
    }
  }
  return nullptr;
}

}  // namespace

// Takes the whole text as one finite number within float's range, negative ones included, or gives
// nothing. The caller turns nothing into a usage error.
std::optional<float> ParseThreshold(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const char* pBegin = text.c_str();
  char* pEnd = nullptr;
  errno = 0;
  const double dValue = std::strtod(pBegin, &pEnd);
  // In turn: no number at all ("abc"), something left after it ("50%"), and "inf", "nan" or a
  // number too large for a double ("1e999"), for which strtod returns infinity.
  if (pEnd == pBegin || *pEnd != '\0' || !std::isfinite(dValue)) return std::nullopt;
  // Only plain decimal numbers: strtod would also take hexadecimal forms.
  if (text.find_first_of("xXpP") != std::string::npos) return std::nullopt;
  // Any number a float can hold; beyond that the threshold would be infinite.
  if (std::fabs(dValue) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
  return static_cast<float>(dValue);
}

// Builds on ParseLevels, so signs, blanks and trailing characters are refused there; here 0 and
// anything above kMaxJobs go, after which the value fits an int.
std::optional<int> ParseJobs(const std::string& text) {
  const std::optional<std::uint32_t> nValue = ParseLevels(text);
  if (!nValue || *nValue < 1 || *nValue > static_cast<std::uint32_t>(kMaxJobs)) return std::nullopt;
  return static_cast<int>(*nValue);
}

std::optional<std::uint64_t> ParseCount(const std::string& text) {
  // The first character must be a digit because strtoull skips blanks and takes a sign: "-1" would
  // come back as 18446744073709551615 without an error.
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  char* pEnd = nullptr;
  errno = 0;
  const unsigned long long nValue = std::strtoull(text.c_str(), &pEnd, 10);
  // On overflow strtoull returns the largest value, which is also a valid count, so only errno
  // tells them apart; that is why it is cleared before the call. 18446744073709551615 is taken,
  // 18446744073709551616 is refused.
  if (*pEnd != '\0' || errno == ERANGE) return std::nullopt;
  return static_cast<std::uint64_t>(nValue);
}

std::optional<std::uint32_t> ParseLevels(const std::string& text) {
  const std::optional<std::uint64_t> nValue = ParseCount(text);
  // Without this test the cast would wrap: 4294967296 would become 0. 4294967295 is the largest
  // value taken.
  if (!nValue || *nValue > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(*nValue);
}

CliParseResult ParseCommandLine(int argc, char** argv) {
  static const option kLongOptions[] = {
      {"threshold", required_argument, nullptr, 't'},
      {"glob", required_argument, nullptr, 'g'},
      {"iglob", required_argument, nullptr, OPT_IGLOB},
      {"mask", required_argument, nullptr, OPT_MASK},
      {"type", required_argument, nullptr, 'T'},
      {"type-not", required_argument, nullptr, OPT_TYPE_NOT},
      {"type-list", no_argument, nullptr, OPT_TYPE_LIST},
      {"hidden", no_argument, nullptr, OPT_HIDDEN},
      {"unrestricted", no_argument, nullptr, 'u'},
      {"no-ignore", no_argument, nullptr, OPT_NO_IGNORE},
      {"include", required_argument, nullptr, OPT_INCLUDE},
      {"exclude", required_argument, nullptr, OPT_EXCLUDE},
      {"exclude-dir", required_argument, nullptr, OPT_EXCLUDE_DIR},
      {"max-filesize", required_argument, nullptr, OPT_MAX_FILESIZE},
      {"files-from", required_argument, nullptr, OPT_FILES_FROM},
      {"levels", required_argument, nullptr, OPT_LEVELS},
      {"max-depth", required_argument, nullptr, 'd'},
      {"all-types", no_argument, nullptr, 'a'},
      {"jobs", required_argument, nullptr, 'j'},
      {"oem", no_argument, nullptr, OPT_OEM},
      {"profile", required_argument, nullptr, OPT_PROFILE},
      {"files", no_argument, nullptr, OPT_FILES},
      {"precise", no_argument, nullptr, OPT_PRECISE},
      {"json", no_argument, nullptr, OPT_JSON},
      {"help", no_argument, nullptr, OPT_HELP},
      {"version", no_argument, nullptr, OPT_VERSION},
      {"color", optional_argument, nullptr, OPT_COLOR},
      {"colour", optional_argument, nullptr, OPT_COLOR},
      {"null", no_argument, nullptr, '0'},
      {"follow", no_argument, nullptr, 'L'},
      {"max-count", required_argument, nullptr, 'm'},
      {"files-with-matches", no_argument, nullptr, 'l'},
      {"count", no_argument, nullptr, 'c'},
      {"quiet", no_argument, nullptr, 'q'},
      {"silent", no_argument, nullptr, 'q'},
      {"no-messages", no_argument, nullptr, 's'},
      {"with-filename", no_argument, nullptr, 'H'},
      {"no-filename", no_argument, nullptr, OPT_NO_FILENAME},
      {"ignore-case", no_argument, nullptr, 'i'},
      {"line-number", no_argument, nullptr, 'n'},
      {"recursive", no_argument, nullptr, 'r'},
      {"dereference-recursive", no_argument, nullptr, 'R'},
      {"top", required_argument, nullptr, OPT_TOP},
      {"binary", no_argument, nullptr, OPT_BINARY},
      {"ignore-vcs", no_argument, nullptr, OPT_IGNORE_VCS},
      {"whole-lines", no_argument, nullptr, OPT_WHOLE_LINES},
      {"stats", no_argument, nullptr, OPT_STATS},
      {"merge", no_argument, nullptr, OPT_MERGE},
      // How hits are printed and in which order (output_options.h).
      {"sort", required_argument, nullptr, OPT_SORT},
      {"sortr", required_argument, nullptr, OPT_SORTR},
      {"vimgrep", no_argument, nullptr, OPT_VIMGREP},
      {"column", no_argument, nullptr, OPT_COLUMN},
      {"max-columns", required_argument, nullptr, 'M'},
      {"line-buffered", no_argument, nullptr, OPT_LINE_BUFFERED},
      {"index", no_argument, nullptr, OPT_INDEX},
      {"no-index", no_argument, nullptr, OPT_NO_INDEX},
      {"index-dir", required_argument, nullptr, OPT_INDEX_DIR},
      // grep's, refused: an argument, if any, is taken so that the refusal
      // is what the user reads.
      {"invert-match", optional_argument, nullptr, OPT_REFUSED},
      {"word-regexp", optional_argument, nullptr, OPT_REFUSED},
      {"line-regexp", optional_argument, nullptr, OPT_REFUSED},
      {"extended-regexp", optional_argument, nullptr, OPT_REFUSED},
      {"fixed-strings", optional_argument, nullptr, OPT_REFUSED},
      {"basic-regexp", optional_argument, nullptr, OPT_REFUSED},
      {"perl-regexp", optional_argument, nullptr, OPT_REFUSED},
      {"only-matching", optional_argument, nullptr, OPT_REFUSED},
      {"context", optional_argument, nullptr, OPT_REFUSED},
      {"after-context", optional_argument, nullptr, OPT_REFUSED},
      {"before-context", optional_argument, nullptr, OPT_REFUSED},
      {nullptr, 0, nullptr, 0},
  };

  CliParseResult result;
  CliOptions& options = result.options;
  int nUnrestricted = 0;  // how many -u
  std::vector<std::string> operands;
  const auto fail = [&result](std::string strError) {
    result.bUsageError = true;
    result.strError = std::move(strError);
    return result;
  };
  const auto count = [&](const std::string& strArgument, const char* pszOption) -> std::optional<std::uint64_t> {
    const std::optional<std::uint64_t> nValue = ParseCount(strArgument);
    if (!nValue) fail("invalid count '" + strArgument + "' for " + pszOption + ": a whole number from 0 is expected");
    return nValue;
  };

  // getopt_long keeps its position in globals: start afresh on every call.
  // Its own messages would name the program by its full path and print the
  // option's bytes raw: they are made here instead (OptionError).
  optind = 0;
  opterr = 0;
  // Options may follow operands, as with the GNU tools: the leading '+' makes
  // getopt_long stop at each operand, which the loop takes before resuming.
  while (optind < argc) {
    const int nBefore = optind == 0 ? 1 : optind;
    int nLongIndex = -1;
    const int nOption = getopt_long(argc, argv, kShortOptions, kLongOptions, &nLongIndex);
    if (nOption == -1) {
      if (optind == nBefore + 1 && std::string(argv[nBefore]) == "--") {
        // "--" ends the options: everything after it is an operand.
        for (int i = optind; i < argc; ++i) operands.emplace_back(argv[i]);
        break;
      }
      if (optind >= argc) break;
      operands.emplace_back(argv[optind]);
      ++optind;
      continue;
    }
    const std::string strArgument = optarg != nullptr ? optarg : "";
    // How the option was written, for messages: "-t" or "--threshold".
    const std::string strWritten = nLongIndex >= 0 ? std::string("--") + kLongOptions[nLongIndex].name
                                                   : std::string("-") + static_cast<char>(nOption);
    if (const RefusedOption* pRefused =
            FindRefused(nOption, nLongIndex >= 0 ? kLongOptions[nLongIndex].name : nullptr)) {
      return fail(RefusalOf(*pRefused));
    }
    switch (nOption) {
      case 't':
      case 'g':
      case OPT_IGLOB:
      case OPT_MASK:
      case 'T':
      case OPT_TYPE_NOT:
      case OPT_HIDDEN:
      case 'u':
      case OPT_NO_IGNORE:
      case OPT_INCLUDE:
      case OPT_EXCLUDE:
      case OPT_EXCLUDE_DIR:
      case OPT_MAX_FILESIZE:
      case OPT_FILES_FROM:
      case 'd':
      case OPT_LEVELS:
      case 'a':
      case 'L':
      case 'R':
      case 'I':
      case 'j':
      case OPT_OEM:
      case OPT_PROFILE:
      case OPT_FILES:
      case 'e':
      case OPT_BINARY:
      case OPT_IGNORE_VCS:
      case OPT_WHOLE_LINES:
      case OPT_INDEX:
      case OPT_NO_INDEX:
      case OPT_INDEX_DIR:
      case OPT_STATS: options.searchOptionsGiven.push_back(strWritten); break;
      default: break;
    }
    if (const std::optional<SelectionOption> selection = SelectionOptionOf(nOption)) {
      if (std::string strError = AddSelectionRule(options.selection, *selection, strArgument); !strError.empty()) {
        return fail(strWritten + ": " + strError);
      }
      // Files chosen by their type are searched as text, whatever their name.
      if (*selection == SelectionOption::kType) options.bAllTypes = true;
      continue;
    }
    switch (nOption) {
      case 't':
        options.fThreshold = ParseThreshold(strArgument);
        if (!options.fThreshold) {
          std::string strError = "invalid threshold '" + strArgument + "': a decimal number is expected";
          // ripgrep's -t is a file type: say where that is here.
          if (!strArgument.empty() && IsAsciiLetter(static_cast<unsigned char>(strArgument.front()))) {
            strError += " (-t is the threshold; for file types use -T/--type)";
          }
          return fail(strError);
        }
        break;
      case OPT_MASK: options.strMask = strArgument; break;
      case OPT_MAX_FILESIZE:
        if (const std::optional<std::uint64_t> nBytes = ParseFileSize(strArgument)) {
          options.selection.SetMaxFileSize(*nBytes);
        } else {
          return fail("invalid size '" + strArgument + "' for --max-filesize: a whole number of bytes, or with K, M " +
                      "or G after it, is expected");
        }
        break;
      case OPT_HIDDEN: options.bHidden = true; break;
      case OPT_NO_IGNORE: options.bIgnoreVcs = false; break;
      case 'u':
        // As ripgrep counts them: -u leaves nothing out by version control,
        // -uu also walks hidden directories, -uuu also searches every file,
        // binary ones too.
        ++nUnrestricted;
        options.bIgnoreVcs = false;
        if (nUnrestricted >= 2) options.bHidden = true;
        if (nUnrestricted >= 3) {
          options.bAllTypes = true;
          options.bBinary = true;
          options.bNoBinary = false;
        }
        break;
      case OPT_FILES_FROM: options.filesFrom.push_back(strArgument); break;
      case OPT_TYPE_LIST: options.bTypeList = true; return result;
      case 'd':
        options.nMaxDepth = ParseLevels(strArgument);
        options.nLevels.reset();
        if (!options.nMaxDepth) {
          return fail("invalid depth '" + strArgument +
                      "': a whole number from 0 is expected (-d is --max-depth, not grep's --directories)");
        }
        break;
      case OPT_LEVELS:
        options.nLevels = ParseLevels(strArgument);
        options.nMaxDepth.reset();
        if (!options.nLevels) return fail("invalid levels '" + strArgument + "': a whole number from 0 is expected");
        break;
      case 'a': options.bAllTypes = true; break;
      case 'j':
        options.nJobs = ParseJobs(strArgument);
        if (!options.nJobs) {
          return fail("invalid jobs '" + strArgument + "': a whole number from 1 to " + std::to_string(kMaxJobs) +
                      " is expected");
        }
        break;
      case 'e':
        if (options.strSearch) {
          return fail("-e is given more than once: wendax-cli searches for one text at a time");
        }
        options.strSearch = strArgument;
        break;
      case 'm':
        options.nMaxCount = count(strArgument, "-m");
        if (!options.nMaxCount) return result;
        break;
      case OPT_TOP:
        options.nTop = count(strArgument, "--top");
        if (!options.nTop) return result;
        break;
      case 'l':
      case 'c':
        if (options.mode == (nOption == 'l' ? ListMode::kCount : ListMode::kFilesWithMatches)) {
          return fail("-l and -c cannot be combined");
        }
        if (options.mode != ListMode::kQuiet)
          options.mode = nOption == 'l' ? ListMode::kFilesWithMatches : ListMode::kCount;
        break;
      case 'q': options.mode = ListMode::kQuiet; break;
      case 's': options.bNoMessages = true; break;
      case 'H': options.fileNames = FileNameChoice::kAlways; break;
      case OPT_NO_FILENAME: options.fileNames = FileNameChoice::kNever; break;
      case 'i':         // case never matters
      case 'n': break;  // lines are always numbered
      case 'R':         // as grep -R: links to directories are followed too
        options.bFollowLinks = true;
        options.bRecursive = true;
        break;
      case 'r': options.bRecursive = true; break;  // directories are always walked
      case 'I':                                    // as grep -I: binary files are passed over
        options.bNoBinary = true;
        options.bBinary = false;
        break;
      case 'h': return fail("-h is not taken, since grep and ripgrep read it differently: use --no-filename or --help");
      case OPT_OEM: options.bOemConvert = true; break;
      case OPT_PROFILE: options.strProfile = strArgument; break;
      case OPT_FILES: options.bListFiles = true; break;
      case OPT_PRECISE: options.bPrecise = true; break;
      case OPT_JSON: options.bJson = true; break;
      case OPT_HELP: options.bHelp = true; return result;
      case OPT_VERSION: options.bVersion = true; return result;
      case '0': options.bNullSeparated = true; break;
      case 'L': options.bFollowLinks = true; break;
      case OPT_BINARY:
        options.bBinary = true;
        options.bNoBinary = false;
        break;
      case OPT_IGNORE_VCS: options.bIgnoreVcs = true; break;
      case OPT_WHOLE_LINES: options.bWholeLines = true; break;
      case OPT_STATS: options.bStats = true; break;
      case OPT_MERGE: options.bMerge = true; break;
      case OPT_INDEX: options.bIndex = true; break;
      case OPT_NO_INDEX: options.bNoIndex = true; break;
      case OPT_INDEX_DIR:
        if (strArgument.empty()) return fail("--index-dir: empty directory name");
        options.strIndexDir = strArgument;
        break;
      case OPT_COLOR:
        // Alone, --color means auto, as with grep.
        if (optarg == nullptr || strArgument == "auto" || strArgument == "tty" || strArgument == "if-tty") {
          options.color = ColorChoice::kAuto;
        } else if (strArgument == "always" || strArgument == "yes" || strArgument == "force") {
          options.color = ColorChoice::kAlways;
        } else if (strArgument == "never" || strArgument == "no" || strArgument == "none") {
          options.color = ColorChoice::kNever;
        } else {
          return fail("invalid argument '" + strArgument + "' for '--color': 'always', 'never' or 'auto' is expected");
        }
        break;
      default: {
        std::string strError;
        if (!TakeOutputOption(nOption, strArgument, options, strError)) {
          return fail(OptionError(nOption, argv[nBefore], kLongOptions));
        }
        if (!strError.empty()) return fail(std::move(strError));
        break;
      }
    }
  }

  if (std::string strRefused = RefusedCombination(options); !strRefused.empty()) return fail(std::move(strRefused));

  // The search text is -e's, or else the first operand; with --profile it
  // comes from the profile, and with --files, --merge and --index there is
  // none.
  std::size_t nFirstName = 0;
  if (!options.strSearch && !options.strProfile && !options.bListFiles && !options.bMerge && !options.bIndex) {
    if (operands.empty()) return fail("no search text given");
    options.strSearch = operands.front();
    nFirstName = 1;
  }
  options.operands.assign(operands.begin() + static_cast<std::ptrdiff_t>(nFirstName), operands.end());
  return result;
}

}  // namespace wendax
