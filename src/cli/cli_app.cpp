// wendax-cli: builds the search list from the command line (and a profile),
// runs the search and prints the hits best first, with grep's exit status.

#include "cli/cli_app.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/hit_printer.h"
#include "match/file_type.h"
#include "match/fuzzy_matcher.h"
#include "match/search_run.h"
#include "searchlist/default_file.h"

namespace wendax {

namespace {

constexpr char kProgram[] = "wendax-cli";

void ReportError(std::FILE* err, const std::string& strName, const std::string& strReason) {
  std::fprintf(err, "%s: %s: %s\n", kProgram, strName.c_str(), strReason.c_str());
}

// Collects the hits and reports every failure on stderr as it happens.
class CCliSink final : public CSearchSink {
 public:
  explicit CCliSink(std::FILE* err) : m_err(err) {}

  void OnHit(const SearchHit& hit) override { m_hits.push_back(hit); }
  void OnUnreadable(const std::string& strFile, int nErrno) override {
    Fail(strFile, nErrno);
  }
  void OnDirectoryError(const std::string& strPath, int nErrno) override {
    Fail(strPath, nErrno);
  }
  bool OnPathUnavailable(const std::string& strPath, int nErrno) override {
    Fail(strPath, nErrno);
    return true;
  }

  std::vector<SearchHit>& Hits() { return m_hits; }
  bool HadError() const { return m_bHadError; }

 private:
  void Fail(const std::string& strName, int nErrno) {
    ReportError(m_err, strName, std::strerror(nErrno));
    m_bHadError = true;
  }

  std::FILE* m_err;
  std::vector<SearchHit> m_hits;
  bool m_bHadError = false;
};

// Prints the files a run would search, leaving out those it would pass over
// by their type.
class CFileListVisitor final : public CRunFileVisitor {
 public:
  CFileListVisitor(bool bCheckType, char chSeparator, std::FILE* out, std::FILE* err)
      : m_bCheckType(bCheckType), m_chSeparator(chSeparator), m_out(out), m_err(err) {}

  void OnFile(const std::string& strFile) override {
    if (m_bCheckType && strFile != "-" && ClassifyFile(strFile) == FILETYPE_NONE) return;
    std::fwrite(strFile.data(), 1, strFile.size(), m_out);
    std::fputc(m_chSeparator, m_out);
    m_bListed = true;
  }
  void OnDirectoryError(const std::string& strPath, int nErrno) override {
    ReportError(m_err, strPath, std::strerror(nErrno));
    m_bHadError = true;
  }
  bool OnPathUnavailable(const std::string& strPath, int nErrno) override {
    OnDirectoryError(strPath, nErrno);
    return true;
  }

  bool Listed() const { return m_bListed; }
  bool HadError() const { return m_bHadError; }

 private:
  bool m_bCheckType;
  char m_chSeparator;
  std::FILE* m_out;
  std::FILE* m_err;
  bool m_bListed = false;
  bool m_bHadError = false;
};

// Colours on a terminal unless NO_COLOR is set to anything; --color=always
// and --color=never decide by themselves.
bool UseColor(ColorChoice choice, bool bTerminal) {
  if (choice != ColorChoice::kAuto) return choice == ColorChoice::kAlways;
  const char* pszNoColor = std::getenv("NO_COLOR");
  return bTerminal && (pszNoColor == nullptr || *pszNoColor == '\0');
}

int UsageError(std::FILE* err, const std::string& strError) {
  if (!strError.empty()) std::fprintf(err, "%s: %s\n", kProgram, strError.c_str());
  std::fprintf(err, "Try '%s --help' for more information.\n", kProgram);
  return 2;
}

// The settings and rows of the profile, or an exit status when it cannot
// be used.
int LoadProfile(const std::string& strProfile, DefaultFileContents& contents, std::FILE* err) {
  DefaultFileLoad load = ReadDefaultFile(strProfile);
  if (load.status == DefaultFileStatus::kCannotOpen) {
    ReportError(err, strProfile, std::strerror(load.nErrno));
    return 2;
  }
  if (load.status == DefaultFileStatus::kBadHeader) {
    ReportError(err, strProfile,
                std::string("not a Wendax default file (its first line is not \"") +
                    kDefaultFileHeader + "\")");
    return 2;
  }
  contents = std::move(load.contents);
  return 0;
}

// A command-line name as a search-list row: a directory is a path row with
// the mask and levels in effect, anything else a file row. A name that does
// not exist gives no row: it is reported at once, instead of being passed
// over quietly by the type check.
std::optional<SearchListRow> RowForOperand(const std::string& strName,
                                           const DefaultFileSettings& settings, std::FILE* err) {
  SearchListRow row{strName, std::nullopt};
  if (strName == "-") return row;
  struct stat status {};
  if (::stat(strName.c_str(), &status) != 0) {
    ReportError(err, strName, std::strerror(errno));
    return std::nullopt;
  }
  if (S_ISDIR(status.st_mode)) row.pathEntry = PathEntry{settings.nLevels, settings.strMask};
  return row;
}

// The default for -j: the cores this process may run on.
int CoreCount() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (::sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::clamp(CPU_COUNT(&cpus), 1, kMaxJobs);
  return static_cast<int>(std::clamp(::sysconf(_SC_NPROCESSORS_ONLN), 1L, static_cast<long>(kMaxJobs)));
}

}  // namespace

int RunWendaxCli(int argc, char** argv, std::FILE* out, std::FILE* err) {
  const CliParseResult parsed = ParseCommandLine(argc, argv);
  if (parsed.bUsageError) return UsageError(err, parsed.strError);
  const CliOptions& options = parsed.options;
  if (options.bHelp) {
    std::fputs(HelpText().c_str(), out);
    return 0;
  }
  if (options.bVersion) {
    std::fprintf(out, "%s %s\n", kProgram, WENDAX_VERSION);
    return 0;
  }

  DefaultFileContents contents;
  if (options.strProfile) {
    if (const int nStatus = LoadProfile(*options.strProfile, contents, err); nStatus != 0) {
      return nStatus;
    }
  }
  DefaultFileSettings& settings = contents.settings;
  if (options.fThreshold) settings.fThreshold = *options.fThreshold;
  if (options.strMask) settings.strMask = *options.strMask;
  if (options.nLevels) settings.nLevels = *options.nLevels;
  if (options.bAllTypes) settings.bCheckType = false;
  if (options.bOemConvert) settings.bOemConvert = true;
  if (options.strSearch) settings.strSearch = *options.strSearch;

  std::vector<SearchListRow>& rows = contents.rows;
  bool bNameMissing = false;
  for (const std::string& strName : options.operands) {
    std::optional<SearchListRow> row = RowForOperand(strName, settings, err);
    if (!row) {
      bNameMissing = true;
      continue;
    }
    rows.push_back(std::move(*row));
    if (settings.bCheckType && !rows.back().IsPathRow() && strName != "-" &&
        ClassifyFile(strName) == FILETYPE_NONE) {
      ReportError(err, strName,
                  "not searched: only *.txt, *.htm and *.html files are; "
                  "use -a to search every file as text");
    }
  }
  // Standard input is searched only when no name was given at all.
  if (rows.empty() && options.operands.empty()) rows.push_back(SearchListRow{"-", std::nullopt});

  if (options.bListFiles) {
    CFileListVisitor visitor(settings.bCheckType, options.bNullSeparated ? '\0' : '\n', out, err);
    VisitRunFiles(rows, visitor);
    if (visitor.HadError() || bNameMissing) return 2;
    return visitor.Listed() ? 0 : 1;
  }

  if (settings.strSearch.empty()) return UsageError(err, "the search text is empty");
  CFuzzyMatcher probe;
  probe.SetPattern(settings.strSearch);
  if (probe.PatternLength() < 2) {
    std::fprintf(err,
                 "%s: the search text is shorter than 2 bytes, so no line gets a score "
                 "(only empty and over-long lines, which score 0.0, can be listed, "
                 "with a negative threshold)\n",
                 kProgram);
  }

  SearchOptions searchOptions;
  searchOptions.fThreshold = settings.fThreshold;
  searchOptions.bCheckType = settings.bCheckType;
  searchOptions.bOemConvert = settings.bOemConvert;
  searchOptions.bDashIsStandardInput = true;
  searchOptions.nThreads = options.nJobs ? *options.nJobs : CoreCount();

  CCliSink sink(err);
  RunSearch(settings.strSearch, rows, searchOptions, sink);
  std::vector<SearchHit>& hits = sink.Hits();
  SortHitsForDisplay(hits);

  PrintStyle style;
  style.format = options.bJson ? OutputFormat::kJson : OutputFormat::kPlain;
  style.bPrecise = options.bPrecise;
  const bool bTerminal = ::isatty(::fileno(out)) == 1;
  style.bEscapeControls = !options.bJson && bTerminal;
  style.bColor = !options.bJson && UseColor(options.color, bTerminal);
  for (const SearchHit& hit : hits) {
    const std::string strLine = FormatHit(hit, style);
    std::fwrite(strLine.data(), 1, strLine.size(), out);
  }
  if (std::fflush(out) != 0) {
    std::fprintf(err, "%s: write error: %s\n", kProgram, std::strerror(errno));
    return 2;
  }
  if (sink.HadError() || bNameMissing) return 2;
  return hits.empty() ? 1 : 0;
}

}  // namespace wendax
