// Parsing wendax-cli's command line.

#include "cli/cli_options.h"

#include <getopt.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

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
};

constexpr char kShortOptions[] = "+t:m:l:ae:j:0L";

// What is wrong with options that parse one by one but not together, or "".
std::string RefusedCombination(const CliOptions& options) {
  if (options.bNullSeparated && !options.bListFiles) return "-0 (--null) is for --files only";
  if (options.strProfile && options.strProfile->empty()) return "--profile: empty file name";
  return std::string();
}

}  // namespace

std::optional<float> ParseThreshold(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const char* pBegin = text.c_str();
  char* pEnd = nullptr;
  errno = 0;
  const double dValue = std::strtod(pBegin, &pEnd);
  if (pEnd == pBegin || *pEnd != '\0' || !std::isfinite(dValue)) return std::nullopt;
  // Only plain decimal numbers: strtod would also take hexadecimal forms.
  if (text.find_first_of("xXpP") != std::string::npos) return std::nullopt;
  // Any number a float can hold; beyond that the threshold would be infinite.
  if (std::fabs(dValue) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
  return static_cast<float>(dValue);
}

std::optional<int> ParseJobs(const std::string& text) {
  const std::optional<std::uint32_t> nValue = ParseLevels(text);
  if (!nValue || *nValue < 1 || *nValue > static_cast<std::uint32_t>(kMaxJobs)) return std::nullopt;
  return static_cast<int>(*nValue);
}

std::optional<std::uint32_t> ParseLevels(const std::string& text) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  char* pEnd = nullptr;
  errno = 0;
  const unsigned long long nValue = std::strtoull(text.c_str(), &pEnd, 10);
  if (*pEnd != '\0' || errno == ERANGE || nValue > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(nValue);
}

CliParseResult ParseCommandLine(int argc, char** argv) {
  static const option kLongOptions[] = {
      {"threshold", required_argument, nullptr, 't'},
      {"mask", required_argument, nullptr, 'm'},
      {"levels", required_argument, nullptr, 'l'},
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
      {nullptr, 0, nullptr, 0},
  };

  CliParseResult result;
  CliOptions& options = result.options;
  std::vector<std::string> operands;

  // getopt_long keeps its position in globals: start afresh on every call.
  // It reports unknown options and missing arguments itself, in the usual
  // "wendax-cli: option requires an argument -- 't'" form.
  optind = 0;
  opterr = 1;
  // Options may follow operands, as with the GNU tools: the leading '+' makes
  // getopt_long stop at each operand, which the loop takes before resuming.
  while (optind < argc) {
    const int nBefore = optind == 0 ? 1 : optind;
    const int nOption = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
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
    switch (nOption) {
      case 't':
        options.fThreshold = ParseThreshold(strArgument);
        if (!options.fThreshold) {
          result.bUsageError = true;
          result.strError = "invalid threshold '" + strArgument + "': a decimal number is expected";
          return result;
        }
        break;
      case 'm': options.strMask = strArgument; break;
      case 'l':
        options.nLevels = ParseLevels(strArgument);
        if (!options.nLevels) {
          result.bUsageError = true;
          result.strError = "invalid levels '" + strArgument + "': a whole number from 0 is expected";
          return result;
        }
        break;
      case 'a': options.bAllTypes = true; break;
      case 'j':
        options.nJobs = ParseJobs(strArgument);
        if (!options.nJobs) {
          result.bUsageError = true;
          result.strError = "invalid jobs '" + strArgument + "': a whole number from 1 to " +
                             std::to_string(kMaxJobs) + " is expected";
          return result;
        }
        break;
      case 'e': options.strSearch = strArgument; break;
      case OPT_OEM: options.bOemConvert = true; break;
      case OPT_PROFILE: options.strProfile = strArgument; break;
      case OPT_FILES: options.bListFiles = true; break;
      case OPT_PRECISE: options.bPrecise = true; break;
      case OPT_JSON: options.bJson = true; break;
      case OPT_HELP: options.bHelp = true; return result;
      case OPT_VERSION: options.bVersion = true; return result;
      case '0': options.bNullSeparated = true; break;
      case 'L': options.bFollowLinks = true; break;
      case OPT_COLOR:
        if (optarg == nullptr || strArgument == "always" || strArgument == "yes" || strArgument == "force") {
          options.color = ColorChoice::kAlways;
        } else if (strArgument == "never" || strArgument == "no" || strArgument == "none") {
          options.color = ColorChoice::kNever;
        } else if (strArgument == "auto" || strArgument == "tty" || strArgument == "if-tty") {
          options.color = ColorChoice::kAuto;
        } else {
          result.bUsageError = true;
          result.strError = "invalid argument '" + strArgument +
                            "' for '--color': 'always', 'never' or 'auto' is expected";
          return result;
        }
        break;
      default:
        result.bUsageError = true;  // getopt_long has said what is wrong
        return result;
    }
  }

  result.strError = RefusedCombination(options);
  if (!result.strError.empty()) {
    result.bUsageError = true;
    return result;
  }

  // The search text is -e's, or else the first operand; with --profile it
  // comes from the profile, and with --files there is none.
  std::size_t nFirstName = 0;
  if (!options.strSearch && !options.strProfile && !options.bListFiles) {
    if (operands.empty()) {
      result.bUsageError = true;
      result.strError = "no search text given";
      return result;
    }
    options.strSearch = operands.front();
    nFirstName = 1;
  }
  options.operands.assign(operands.begin() + static_cast<std::ptrdiff_t>(nFirstName), operands.end());
  return result;
}

std::string HelpText() {
  return R"(Usage: wendax-cli [OPTIONS] [--] SEARCHTEXT [FILE|DIR]...
  or:  wendax-cli [OPTIONS] --files [FILE|DIR]...
Lists the lines of the FILEs, and of the files below each DIR, that are
similar to SEARCHTEXT, best first, with their score in percent.

Each FILE is searched as given; each DIR is walked to --levels directory
levels (at most 29) and its files whose names match --mask are searched.
With no FILE or DIR, standard input is searched (as the file named '-').
Only regular files are read: a FIFO, a device or a socket is reported and
passed over. A file that begins with a UTF-16 byte order mark is converted
to UTF-8 before its lines are scored.
A line is scored by the share of the search text's 3-byte and 2- or 5-byte
pieces that occur in it; case and punctuation do not matter.

Options:
  -t, --threshold PERCENT  list lines scoring above PERCENT (default 50);
                           negative values list every line
  -m, --mask MASK          wildcard mask for the files below each DIR
                           (default "*.*", every file)
  -l, --levels N           directory levels walked below each DIR (default 99)
  -a, --all-types          search every file as text; by default only *.txt
                           and *.htm/*.html files are searched, HTML with its
                           tags removed
  -L, --follow             also walk symbolic links to directories below each
                           DIR (a link back to a directory being walked is
                           reported, not followed); by default links to
                           files are followed and links to directories not
  -j, --jobs N             read and score files on N threads (default: one
                           per core); the output is the same for any N
      --oem                convert text from the DOS code page 850
      --profile FILE       take the settings and the search list from a
                           Wendax default file (wendxl02.txt); FILE and DIR
                           arguments add rows, options override its settings,
                           and -e overrides its search text
      --files              print the files a search would read, one full
                           name a line, in search order, and exit
  -0, --null               with --files, end each name with a NUL byte
                           instead of a line feed (for xargs -0); only
                           with --files
      --precise            print the score with all its digits
      --json               print one JSON object a line:
                           {"score":..,"file":"..","line":..,"text":".."}
      --color[=WHEN]       highlight the score and the file name: WHEN is
                           'auto' (the default: on a terminal, unless the
                           NO_COLOR environment variable is set), 'always'
                           or 'never'
  -e TEXT                  the search text (also one beginning with '-')
      --help               show this help and exit
      --version            show the version and exit
  --                       end of options

Output: SCORE<TAB>FILE<TAB>LINE<TAB>TEXT, one hit a line, by score
(highest first), then file name, then line number. TEXT is the line as it
was scored. In --json, bytes of names and lines that are not valid UTF-8 are
written as the escapes \udc80 to \udcff (the byte plus 0xDC00), so that the
exact bytes can be recovered, e.g. in Python with
json.loads(line)["file"].encode("utf-8", "surrogateescape").

On a terminal, control bytes in names, lines and messages are shown as
\xHH (in a UTF-8 locale also bytes that are not valid UTF-8); into a pipe
or a file everything is written byte for byte.

Exit status: 0 when a line was listed, 1 when none was, 2 on a usage error,
when a file or directory could not be read (the others are still searched)
or when the output could not be written.
)";
}

}  // namespace wendax
