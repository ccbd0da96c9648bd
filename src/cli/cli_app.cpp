// wendax-cli: builds the search list from the command line (and a profile),
// runs the search and prints the hits best first, with grep's exit status.

#include "cli/cli_app.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_options.h"
#include "cli/cli_sink.h"
#include "cli/hit_keepers.h"
#include "cli/merge.h"
#include "cli/messages.h"
#include "cli/output_options.h"
#include "cli/output_writer.h"
#include "cli/run_report.h"
#include "cli/selection_options.h"
#include "index/index_files.h"
#include "match/fuzzy_matcher.h"
#include "match/short_search_text.h"
#include "output/hit_printer.h"
#include "run/search_index.h"
#include "run/search_options.h"
#include "run/search_run.h"
#include "searchlist/default_file.h"
#include "searchlist/search_list_names.h"
#include "text/file_type.h"
#include "text/path_names.h"
#include "vcs/vcs_ignore.h"
#include "walk/walk_path.h"

namespace wendax {

namespace {

// Exit status 2 with a message when writing to `out` failed (`nErrno`, or
// what flushing it now tells), else 0.
int WriteErrorStatus(std::FILE* out, const MessageStream& err, int nErrno) {
  if (nErrno == 0 && std::fflush(out) != 0) nErrno = errno;
  if (nErrno == 0 && std::ferror(out)) nErrno = EIO;
  if (nErrno == 0) return 0;
  ReportMessage(err, std::string("write error: ") + std::strerror(nErrno));
  return 2;
}

// Writes `text` to `out` and flushes it; the exit status 0, or 2 when that failed.
int WriteWhole(std::FILE* out, const MessageStream& err, const std::string& text) {
  const bool bWritten = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  return WriteErrorStatus(out, err, bWritten ? 0 : (errno != 0 ? errno : EIO));
}

// Prints the files a run would search, leaving out those it would pass over
// by their type. On a terminal the names are shown safely. The first write
// that fails ends the listing.
class CFileListVisitor final : public CRunFileVisitor {
 public:
  CFileListVisitor(const PathRowWording& wording, char chSeparator, bool bLineBuffered,
                   const std::vector<SearchListRow>& rows, std::FILE* out, CRunReport& report)
      : m_wording(wording),
        m_chSeparator(chSeparator),
        m_bLineBuffered(bLineBuffered),
        m_rows(rows),
        m_out(out),
        m_shown(MessageStreamOf(out)),
        m_report(report) {}

  void OnFile(const ListedFile& file) override {
    const std::string& strFile = file.strPath;
    if (m_nWriteErrno != 0) return;
    if (!IsSearchedByType(strFile, m_wording.bCheckType && strFile != "-")) return;
    std::string strLine = ForTerminal(strFile, m_shown.bTerminal, m_shown.charset);
    strLine += m_chSeparator;
    // Written in blocks as the walk finds the names, each at once with
    // --line-buffered.
    if (std::fwrite(strLine.data(), 1, strLine.size(), m_out) != strLine.size() ||
        (m_bLineBuffered && std::fflush(m_out) != 0)) {
      m_nWriteErrno = errno != 0 ? errno : EIO;
    }
    m_bListed = true;
  }
  bool Stopped() const override { return m_nWriteErrno != 0; }
  void OnDirectoryError(const std::string& strPath, int nErrno) override { m_report.DirectoryError(strPath, nErrno); }
  bool OnPathUnavailable(const std::string& strPath, int nErrno) override {
    m_report.Failed(strPath, std::strerror(nErrno));
    return true;
  }
  void OnPassedOver(const std::string& strPath, PassedOver why) override { m_report.PassedOver(strPath, why); }
  void OnPathRowWalked(const std::string& strPath, const PathRowWalk& walk) override {
    ReportEmptyPathRow(m_report, m_rows, strPath, walk, m_wording);
  }

  bool Listed() const { return m_bListed; }
  int WriteErrno() const { return m_nWriteErrno; }

 private:
  PathRowWording m_wording;
  char m_chSeparator;
  bool m_bLineBuffered;
  const std::vector<SearchListRow>& m_rows;
  std::FILE* m_out;
  MessageStream m_shown;  // what the names are written to
  CRunReport& m_report;
  bool m_bListed = false;
  int m_nWriteErrno = 0;
};

// Colours on a terminal that can show them (TERM is set, and not "dumb"),
// unless NO_COLOR is set to anything; --color=always and --color=never
// decide by themselves.
bool UseColor(ColorChoice choice, bool bTerminal) {
  if (choice != ColorChoice::kAuto) return choice == ColorChoice::kAlways;
  const char* pszNoColor = std::getenv("NO_COLOR");
  const char* pszTerm = std::getenv("TERM");
  const bool bTermShowsColor = pszTerm != nullptr && *pszTerm != '\0' && std::strcmp(pszTerm, "dumb") != 0;
  return bTerminal && bTermShowsColor && (pszNoColor == nullptr || *pszNoColor == '\0');
}

int UsageError(const MessageStream& err, const std::string& strError) {
  if (!strError.empty()) ReportMessage(err, strError);
  std::fprintf(err.pFile, "Try '%s --help' for more information.\n", kProgram);
  return 2;
}

// What is wrong with a command line that parsed but cannot be carried out,
// or an empty string.
std::string ConflictOf(const CliOptions& options) {
  if (options.bMerge) {
    if (options.mode == ListMode::kCount) {
      return "--merge cannot count each file's hits (-c): the outputs of runs name only the files with hits";
    }
    if (!options.searchOptionsGiven.empty()) {
      return "--merge merges what runs printed and takes no option about searching, such as " +
             options.searchOptionsGiven.front();
    }
    if (options.operands.empty()) return "--merge needs the files to merge ('-' for standard input)";
  }
  if (options.mode == ListMode::kCount && options.nTop) return "--top cannot be combined with -c";
  if (std::string strConflict = OutputOptionConflict(options); !strConflict.empty()) return strConflict;
  if (options.bStats && options.bListFiles) return "--stats reports on a search, not on --files";
  if (options.bIndex) {
    if (options.bListFiles || options.bMerge) return "--index cannot be combined with --files or --merge";
    if (options.bNoIndex) return "--index and --no-index cannot be combined";
    if (options.bWholeLines) return "--index indexes lines as they are read without --whole-lines";
    if (options.operands.empty()) return "--index needs the files or directories to index";
  }
  return std::string();
}

// The settings and rows of the profile, or an exit status when it cannot
// be used.
int LoadProfile(const std::string& strProfile, DefaultFileContents& contents, const MessageStream& err) {
  DefaultFileLoad load = ReadDefaultFile(strProfile);
  if (const std::string strProblem = DefaultFileLoadProblem(load); !strProblem.empty()) {
    ReportError(err, strProfile, strProblem);
    return 2;
  }
  if (load.status == DefaultFileStatus::kBadHeader) {
    ReportError(err, strProfile,
                std::string("not a Wendax default file (its first line is not \"") + kDefaultFileHeader + "\")");
    return 2;
  }
  contents = std::move(load.contents);
  return 0;
}

// Appends the names that the file `strList` holds ("-": standard input) to
// `names`: one a line, or each ended by a NUL byte with bNulSeparated; empty
// names are passed over. False, reported, when it cannot be read.
bool ReadNameList(const std::string& strList, bool bNulSeparated, std::vector<std::string>& names, CRunReport& report) {
  const bool bStandardInput = strList == "-";
  std::FILE* pList = bStandardInput ? stdin : std::fopen(strList.c_str(), "rb");
  if (pList == nullptr) {
    report.Failed(strList, std::strerror(errno));
    return false;
  }
  const char chEnd = bNulSeparated ? '\0' : '\n';
  std::string strName;
  for (int ch = std::getc(pList); ch != EOF; ch = std::getc(pList)) {
    if (static_cast<char>(ch) != chEnd) {
      strName += static_cast<char>(ch);
    } else if (!strName.empty()) {
      names.push_back(std::move(strName));
      strName.clear();
    }
  }
  if (!strName.empty()) names.push_back(std::move(strName));
  const bool bRead = !std::ferror(pList);
  const int nErrno = errno;
  if (!bStandardInput) std::fclose(pList);
  if (!bRead) report.Failed(strList, std::strerror(nErrno));
  return bRead;
}

// A command-line name as a search-list row: a directory is a path row with
// the mask and levels in effect, anything else a file row. A name that does
// not exist gives no row: it is reported at once, instead of being passed
// over quietly by the type check. So does a directory under --max-depth 0,
// which names only the files to search. A name that --include, --exclude
// or --exclude-dir leaves out gives no row either, without a word, as grep
// passes it over.
std::optional<SearchListRow> RowForOperand(const std::string& strName, const DefaultFileSettings& settings,
                                           const CliOptions& options, bool bWalkDirectories, CRunReport& report) {
  SearchListRow row{strName, std::nullopt};
  if (strName == "-") return row;
  const NameProbe probe = ProbeName(strName);
  if (probe.kind == NameKind::kMissing) {
    report.Failed(strName, std::strerror(probe.nErrno));
    return std::nullopt;
  }
  const bool bDirectory = probe.kind == NameKind::kDirectory;
  if (!(bDirectory ? options.selection.TakesNamedDirectory(strName) : options.selection.TakesNamedFile(strName))) {
    return std::nullopt;
  }
  if (bDirectory) {
    if (!bWalkDirectories) {
      report.Notice(strName, "not searched: a directory, and --max-depth 0 searches only the files named");
      return std::nullopt;
    }
    row.pathEntry = PathEntry{settings.nLevels, settings.strMask};
  }
  return row;
}

// When the hits go into a pipe, its buffer is made as large as the system
// lets an unprivileged process make it (1 MiB as a rule, instead of 64 KiB),
// so that writer and reader take turns far less often: with many hits that
// halves the time the output takes. A pipe that stays as it was is fine.
void WidenOutputPipe(std::FILE* out) {
  const int nFd = ::fileno(out);
  struct stat status {};
  if (nFd < 0 || ::fstat(nFd, &status) != 0 || !S_ISFIFO(status.st_mode)) return;
  constexpr int kWidePipe = 1 << 20;
  static_cast<void>(::fcntl(nFd, F_SETPIPE_SZ, kWidePipe));
}

// How hits are printed: the output options, and whether out is a terminal.
PrintStyle StyleOf(const CliOptions& options, std::FILE* out, bool bWithFileName) {
  PrintStyle style;
  style.format = options.bJson ? OutputFormat::kJson : OutputFormat::kPlain;
  style.bPrecise = options.bPrecise;
  const bool bTerminal = ::isatty(::fileno(out)) == 1;
  style.bEscapeControls = !options.bJson && bTerminal;
  style.charset = bTerminal ? CharsetOfEnvironmentLocale() : TerminalCharset::kEightBit;
  style.bColor = !options.bJson && UseColor(options.color, bTerminal);
  style.bWithFileName = bWithFileName;
  style.bColumns = options.bColumn;
  style.nMaxColumns = options.nMaxColumns.value_or(0);
  style.bNullAfterName = options.bNullSeparated;
  return style;
}

// The order printed, from --sort and --sortr: by score unless asked, and
// -c in the order searched.
KeepChoice::Order OrderOf(const CliOptions& options) {
  using Order = KeepChoice::Order;
  const SortChoice sort =
      options.sort.value_or(options.mode == ListMode::kCount ? SortChoice::kPath : SortChoice::kScore);
  // --sortr none is no order either: none reversed is none.
  if (sort == SortChoice::kScore) return options.bSortReversed ? Order::kScoreReversed : Order::kScore;
  return options.bSortReversed && sort == SortChoice::kPath ? Order::kFoundReversed : Order::kFound;
}

// Where the indexes live: --index-dir, or the cache directory.
std::string IndexBase(const CliOptions& options) {
  if (!options.strIndexDir) return DefaultIndexBase();
  return LexicalAbsolutePath(*options.strIndexDir, CurrentDirectory());
}

// --index: brings the index of the rows' files up to date.
int RunIndexUpdate(const CliOptions& options, const std::vector<SearchListRow>& rows,
                   const SearchOptions& searchOptions, CRunReport& report, const MessageStream& err,
                   std::chrono::steady_clock::time_point start) {
  const std::string strBase = IndexBase(options);
  if (strBase.empty()) {
    ReportMessage(err, "cannot index: no cache directory is known (set XDG_CACHE_HOME or HOME, or give --index-dir)");
    return 2;
  }
  const IndexUpdateReport update = UpdateSearchIndex(strBase, rows, searchOptions);
  for (const auto& [strFile, nErrno] : update.unreadable) report.Failed(strFile, std::strerror(nErrno));
  if (update.bRemade) {
    ReportMessage(err, "the index in " + IndexDirectory(strBase, IndexModeOf(searchOptions)) + " could not be used (" +
                           update.strRemadeBecause + "): it was made anew");
  }
  if (!update.bDone) {
    ReportMessage(err, "cannot index: " + update.strProblem);
    return 2;
  }
  if (options.bStats) {
    std::fprintf(err.pFile,
                 "%" PRIu64 " files in the index\n%" PRIu64 " files read, %" PRIu64 " unchanged, %" PRIu64
                 " dropped\n%" PRIu64 " bytes read\n%" PRIu64 " bytes of index on disk%s\n%.3f seconds\n",
                 update.nFiles, update.nRead, update.nUnchanged, update.nDropped, update.nBytesRead, update.nIndexBytes,
                 update.bMerged ? " (segments merged)" : "",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return report.HadFailure() ? 2 : 0;
}

int RunMerge(const CliOptions& options, std::FILE* out, const MessageStream& err) {
  CRunReport report(err, options.bNoMessages);
  MergeRequest request;
  request.inputs = options.operands;
  request.style = StyleOf(options, out, options.fileNames != FileNameChoice::kNever);
  request.nMaxCount = options.nMaxCount;
  request.nTop = options.nTop;
  request.bFilesWithHits = options.mode == ListMode::kFilesWithMatches;
  request.bQuiet = options.mode == ListMode::kQuiet;
  const MergeOutcome outcome = MergeOutputs(request, out, report);
  if (WriteErrorStatus(out, err, outcome.nWriteErrno) != 0) return 2;
  if (request.bQuiet && outcome.bListed) return 0;
  if (report.HadFailure()) return 2;
  return outcome.bListed ? 0 : 1;
}

}  // namespace

int RunWendaxCli(int argc, char** argv, std::FILE* out, std::FILE* pErr) {
  const auto start = std::chrono::steady_clock::now();
  const MessageStream err = MessageStreamOf(pErr);
  const CliParseResult parsed = ParseCommandLine(argc, argv);
  if (parsed.bUsageError) return UsageError(err, parsed.strError);
  const CliOptions& options = parsed.options;
  if (options.bHelp) return WriteWhole(out, err, HelpText());
  if (options.bVersion) return WriteWhole(out, err, std::string(kProgram) + " " + WENDAX_VERSION + "\n");
  if (options.bTypeList) return WriteWhole(out, err, TypeListText());
  if (const std::string strConflict = ConflictOf(options); !strConflict.empty()) return UsageError(err, strConflict);
  if (options.bMerge) return RunMerge(options, out, err);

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
  // ripgrep's depth N walks N - 1 levels below each DIR.
  if (options.nMaxDepth && *options.nMaxDepth > 0) settings.nLevels = *options.nMaxDepth - 1;
  const bool bWalkDirectories = !options.nMaxDepth || *options.nMaxDepth > 0;
  if (options.bAllTypes) settings.bCheckType = false;
  if (options.bOemConvert) settings.bOemConvert = true;
  if (options.strSearch) settings.strSearch = *options.strSearch;

  CRunReport report(err, options.bNoMessages);
  std::vector<SearchListRow> rows = contents.list.Rows();
  const PathRowWording wording{settings.bCheckType, rows.size(), options.nMaxDepth.has_value(),
                               !options.selection.Empty()};
  std::vector<std::string> names = options.operands;
  for (const std::string& strList : options.filesFrom) {
    if (!ReadNameList(strList, options.bNullSeparated, names, report)) return 2;
  }
  for (const std::string& strName : names) {
    std::optional<SearchListRow> row = RowForOperand(strName, settings, options, bWalkDirectories, report);
    if (!row) continue;
    rows.push_back(std::move(*row));
    if (!rows.back().IsPathRow() && !IsSearchedByType(strName, settings.bCheckType && strName != "-")) {
      report.Notice(strName, "not searched: only " + SearchedTypesText("and") +
                                 " files are; use -a to search every file as text");
    }
  }
  // With no name given at all, -r searches the current directory, naming
  // its files by their paths below it, as grep does; otherwise standard
  // input is searched, but not for a profile: it names what to search, and
  // one without rows is a mistake, not a wish to read standard input.
  WalkNaming naming = WalkNaming::kAsGiven;
  if (rows.empty() && names.empty() && options.filesFrom.empty() && options.strProfile && !options.bRecursive) {
    ReportError(err, *options.strProfile, "its search list is empty, and no FILE or DIR is named");
    return 2;
  }
  if (rows.empty() && names.empty() && options.filesFrom.empty()) {
    if (options.bRecursive && bWalkDirectories) {
      rows.push_back(SearchListRow{".", PathEntry{settings.nLevels, settings.strMask}});
      naming = WalkNaming::kBelowStart;
    } else if (!options.bRecursive) {
      rows.push_back(SearchListRow{"-", std::nullopt});
    }
  }

  // Walked files are named as their directory was written; with
  // --ignore-vcs, what git ignores is left out of the walks.
  std::unique_ptr<CVcsIgnoreFilters> pVcsFilters;
  if (options.bIgnoreVcs) {
    std::string strError;
    pVcsFilters = CVcsIgnoreFilters::Load(strError);
    if (!pVcsFilters) {
      ReportMessage(err, "--ignore-vcs needs libgit2, which could not be loaded: " + strError);
      return 2;
    }
  }
  SearchOptions searchOptions = MakeSearchOptions(SearchSettings{
      settings.fThreshold, settings.bCheckType, settings.bOemConvert, options.bFollowLinks, options.nJobs});
  searchOptions.walk.naming = naming;
  searchOptions.walk.bEnterHidden = options.bHidden;
  if (!options.selection.Empty()) searchOptions.walk.pSelection = &options.selection;
  searchOptions.walk.pFilters = pVcsFilters.get();

  searchOptions.bSkipBinaryFiles = options.bNoBinary || (options.bAllTypes && !options.bBinary);
  searchOptions.bWholeLines = options.bWholeLines;
  if (options.bIndex) return RunIndexUpdate(options, rows, searchOptions, report, err, start);

  if (options.bListFiles) {
    CFileListVisitor visitor(wording, options.bNullSeparated ? '\0' : '\n', options.bLineBuffered, rows, out, report);
    VisitRunFiles(rows, visitor, searchOptions.walk);
    if (WriteErrorStatus(out, err, visitor.WriteErrno()) != 0 || report.HadFailure()) return 2;
    return visitor.Listed() ? 0 : 1;
  }

  if (settings.strSearch.empty()) return UsageError(err, "the search text is empty");
  if (ScoresNoLine(settings.strSearch)) ReportMessage(err, kScoresNoLineText);

  searchOptions.bDashIsStandardInput = true;
  // The index of these settings, where there is one: it passes over the
  // blocks of the files it knows that cannot hold a hit.
  LoadedIndex loaded;
  if (!options.bNoIndex) {
    loaded = LoadSearchIndex(IndexBase(options), settings.strSearch, rows, searchOptions);
    searchOptions.pIndex = loaded.pIndex.get();
    report.IndexUse(IndexUseText(loaded));
  }

  KeepChoice choice;
  choice.order = OrderOf(options);
  switch (options.mode) {
    case ListMode::kLines: choice.what = KeepChoice::What::kLines; break;
    case ListMode::kFilesWithMatches: choice.what = KeepChoice::What::kFilesWithHits; break;
    case ListMode::kCount: choice.what = KeepChoice::What::kCounts; break;
    case ListMode::kQuiet: choice.what = KeepChoice::What::kAnyHit; break;
  }
  choice.nMaxCount = options.nMaxCount;
  choice.nTop = options.nTop;
  searchOptions.nBestHitsPerFile = BestHitsPerFileNeeded(choice);
  std::stop_source runStop;
  searchOptions.stopToken = runStop.get_token();

  // The file name goes with each line unless --no-filename; -c, as grep,
  // leaves it out for a single file named alone, unless -H.
  const bool bSingleFile = rows.size() == 1 && !rows.front().IsPathRow();
  bool bWithFileName = options.fileNames != FileNameChoice::kNever;
  if (options.mode == ListMode::kCount && options.fileNames == FileNameChoice::kDefault) bWithFileName = !bSingleFile;
  PrintStyle style = StyleOf(options, out, bWithFileName);
  // The run's pattern, for the parts of each line that colours mark and
  // where a column is.
  CFuzzyMatcher matcher;
  matcher.SetPattern(settings.strSearch);
  if (style.bColor || style.bColumns) style.pMatcher = &matcher;
  style.bScoresAnyLength = options.bWholeLines;
  if (options.mode != ListMode::kQuiet) WidenOutputPipe(out);

  // What is printed as the run goes on goes through the writer.
  COutputWriter writer(out, COutputWriter::FlushFor(out, options.bLineBuffered),
                       choice.order == KeepChoice::Order::kFoundReversed, runStop);
  const std::unique_ptr<CHitKeeper> keeper = MakeHitKeeper(choice, runStop, style, writer);
  CCliSink sink(*keeper, report, rows, wording);
  RunSearch(settings.strSearch, rows, searchOptions, sink);
  const int nPrintErrno = keeper->Print(style, searchOptions.nThreads, out);
  if (options.bStats) {
    report.PrintStats(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  if (WriteErrorStatus(out, err, nPrintErrno) != 0) return 2;
  // As grep: with -q a hit is success even when something failed.
  if (options.mode == ListMode::kQuiet && keeper->Listed()) return 0;
  if (report.HadFailure()) return 2;
  return keeper->Listed() ? 0 : 1;
}

}  // namespace wendax
