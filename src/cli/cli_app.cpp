// wendax-cli: builds the search list from the command line (and a profile),
// runs the search and prints the hits best first, with grep's exit status.

#include "cli/cli_app.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "cli/cli_options.h"
#include "cli/hit_printer.h"
#include "match/file_type.h"
#include "match/search_run.h"
#include "searchlist/default_file.h"

namespace wendax {

namespace {

constexpr char kProgram[] = "wendax-cli";

// Where messages go, and whether names in them must be shown safely: a
// name on a terminal could hold an escape sequence that retitles the
// window or rewrites the screen.
struct MessageStream {
  std::FILE* pFile;
  bool bTerminal;
  TerminalCharset charset;
};

MessageStream MessageStreamOf(std::FILE* pFile) {
  const bool bTerminal = ::isatty(::fileno(pFile)) == 1;
  return MessageStream{pFile, bTerminal, bTerminal ? CharsetOfEnvironmentLocale() : TerminalCharset::kEightBit};
}

// "wendax-cli: TEXT" and a line end, TEXT shown safely on a terminal.
void ReportMessage(const MessageStream& err, const std::string& strText) {
  std::fprintf(err.pFile, "%s: %s\n", kProgram, ForTerminal(strText, err.bTerminal, err.charset).c_str());
}

void ReportError(const MessageStream& err, const std::string& strName, const std::string& strReason) {
  ReportMessage(err, strName + ": " + strReason);
}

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

// Collects the hits and reports every failure on stderr as it happens. The
// hits are kept in batches, one per file (or piece of a file) in the order
// found: a parallel search's batches are taken over whole, so the thread
// that receives them never copies a line; a search on one thread hands
// over hit by hit, and the hits of a file come together.
class CCliSink final : public CSearchSink {
 public:
  explicit CCliSink(const MessageStream& err) : m_err(err) {}

  void OnHit(const SearchHit& hit) override {
    if (m_batches.empty() || m_batches.back().strFile != hit.record.strFile) {
      m_batches.emplace_back().strFile = hit.record.strFile;
    }
    m_batches.back().Add(hit.record.nLine, hit.record.nScore, hit.dScore, hit.strText);
    ++m_nHits;
  }
  void OnHitBatch(HitBatch&& batch, int nRowsBefore, int nFilesHandedOver) override {
    static_cast<void>(nRowsBefore);
    static_cast<void>(nFilesHandedOver);
    m_nHits += batch.hits.size();
    m_batches.push_back(std::move(batch));
  }
  void OnUnreadable(const std::string& strFile, int nErrno) override {
    Fail(strFile, nErrno);
  }
  void OnNotRegularFile(const std::string& strFile) override {
    ReportError(m_err, strFile, "not searched: not a regular file");
  }
  void OnDirectoryError(const std::string& strPath, int nErrno) override {
    Fail(strPath, nErrno);
  }
  bool OnPathUnavailable(const std::string& strPath, int nErrno) override {
    Fail(strPath, nErrno);
    return true;
  }

  const std::vector<HitBatch>& Batches() const { return m_batches; }
  std::size_t HitCount() const { return m_nHits; }
  bool HadError() const { return m_bHadError; }

 private:
  void Fail(const std::string& strName, int nErrno) {
    ReportError(m_err, strName, std::strerror(nErrno));
    m_bHadError = true;
  }

  MessageStream m_err;
  std::vector<HitBatch> m_batches;
  std::size_t m_nHits = 0;
  bool m_bHadError = false;
};

// Prints the hits best first, formatted on up to nThreads threads in
// batches of kBatch hits, and flushes `out`. Returns the errno of the first
// write that failed, else 0; nothing more is written after it.
int PrintHits(const CCliSink& sink, const PrintStyle& style, int nThreads, std::FILE* out) {
  constexpr std::size_t kBatch = 8192;
  const std::vector<HitBatch>& batches = sink.Batches();
  const std::vector<BatchedHitPlace> order = DisplayOrderOfBatches(batches);

  // The hits are read in score order, all over memory: what the next ones
  // need is fetched ahead, in two steps, since the text's address comes
  // from the hit.
  constexpr std::size_t kAhead = 8;
  const auto fetchAhead = [&](std::size_t i, std::size_t nEnd) {
    if (i + 2 * kAhead < nEnd) {
      const BatchedHitPlace place = order[i + 2 * kAhead];
      __builtin_prefetch(&batches[place.nBatch].hits[place.nHit]);
    }
    if (i + kAhead < nEnd) {
      const BatchedHitPlace place = order[i + kAhead];
      const HitBatch& batch = batches[place.nBatch];
      __builtin_prefetch(batch.strTexts.data() + batch.hits[place.nHit].nTextBegin);
    }
  };
  const auto format = [&](std::size_t nBegin, std::size_t nEnd, std::string& block) {
    // Appended to on this thread's stack, never in `block` itself: the
    // blocks of one round lie side by side, and threads appending to
    // neighbouring strings would keep taking one cache line from each
    // other. The swaps keep the block's buffer from round to round.
    std::string text;
    text.swap(block);
    text.clear();
    for (std::size_t i = nBegin; i < nEnd; ++i) {
      fetchAhead(i, nEnd);
      const BatchedHitPlace place = order[i];
      const HitBatch& batch = batches[place.nBatch];
      const HitBatch::Hit& hit = batch.hits[place.nHit];
      const std::string strScoreText = FormatScoreText(static_cast<float>(hit.dScore));
      AppendHit(text, HitFields{batch.strFile, hit.nLine, hit.dScore, strScoreText, batch.Text(hit)}, style);
    }
    block.swap(text);
  };
  const std::size_t nBatches = (order.size() + kBatch - 1) / kBatch;
  const std::size_t nWorkers =
      std::max<std::size_t>(1, std::min(static_cast<std::size_t>(std::max(nThreads, 1)), nBatches));
  // Each round formats nWorkers batches at once; with more than one thread,
  // the round before is written meanwhile, in order.
  std::vector<std::string> blocks[2] = {std::vector<std::string>(nWorkers), std::vector<std::string>(nWorkers)};
  int nWriteErrno = 0;
  const auto writeRound = [&nWriteErrno, out](const std::vector<std::string>& round, std::size_t nInRound) {
    for (std::size_t k = 0; k < nInRound; ++k) {
      if (std::fwrite(round[k].data(), 1, round[k].size(), out) != round[k].size()) {
        nWriteErrno = errno;
        return;
      }
    }
  };
  std::thread writer;
  std::size_t nParity = 0;
  for (std::size_t nRound = 0; nRound < nBatches; nRound += nWorkers, nParity ^= 1) {
    std::vector<std::string>& current = blocks[nParity];
    const std::size_t nInRound = std::min(nWorkers, nBatches - nRound);
    const auto formatBatch = [&](std::size_t k) {
      const std::size_t nBegin = (nRound + k) * kBatch;
      format(nBegin, std::min(nBegin + kBatch, order.size()), current[k]);
    };
    std::vector<std::thread> threads;
    for (std::size_t k = 1; k < nInRound; ++k) threads.emplace_back(formatBatch, k);
    formatBatch(0);
    for (std::thread& thread : threads) thread.join();
    if (writer.joinable()) writer.join();
    if (nWriteErrno != 0) return nWriteErrno;
    if (nThreads > 1) {
      writer = std::thread(writeRound, std::cref(current), nInRound);
    } else {
      writeRound(current, nInRound);
      if (nWriteErrno != 0) return nWriteErrno;
    }
  }
  if (writer.joinable()) writer.join();
  if (nWriteErrno != 0) return nWriteErrno;
  return std::fflush(out) != 0 ? errno : 0;
}

// Prints the files a run would search, leaving out those it would pass over
// by their type. On a terminal the names are shown safely. The first write
// that fails ends the listing.
class CFileListVisitor final : public CRunFileVisitor {
 public:
  CFileListVisitor(bool bCheckType, char chSeparator, std::FILE* out, const MessageStream& err)
      : m_bCheckType(bCheckType), m_chSeparator(chSeparator), m_out(out), m_shown(MessageStreamOf(out)), m_err(err) {}

  void OnFile(const ListedFile& file) override {
    const std::string& strFile = file.strPath;
    if (m_nWriteErrno != 0) return;
    if (m_bCheckType && strFile != "-" && ClassifyFile(strFile) == FILETYPE_NONE) return;
    std::string strLine = ForTerminal(strFile, m_shown.bTerminal, m_shown.charset);
    strLine += m_chSeparator;
    if (std::fwrite(strLine.data(), 1, strLine.size(), m_out) != strLine.size()) m_nWriteErrno = errno != 0 ? errno : EIO;
    m_bListed = true;
  }
  bool Stopped() const override { return m_nWriteErrno != 0; }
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
  int WriteErrno() const { return m_nWriteErrno; }

 private:
  bool m_bCheckType;
  char m_chSeparator;
  std::FILE* m_out;
  MessageStream m_shown;  // what the names are written to
  MessageStream m_err;
  bool m_bListed = false;
  bool m_bHadError = false;
  int m_nWriteErrno = 0;
};

// Colours on a terminal unless NO_COLOR is set to anything; --color=always
// and --color=never decide by themselves.
bool UseColor(ColorChoice choice, bool bTerminal) {
  if (choice != ColorChoice::kAuto) return choice == ColorChoice::kAlways;
  const char* pszNoColor = std::getenv("NO_COLOR");
  return bTerminal && (pszNoColor == nullptr || *pszNoColor == '\0');
}

int UsageError(const MessageStream& err, const std::string& strError) {
  if (!strError.empty()) ReportMessage(err, strError);
  std::fprintf(err.pFile, "Try '%s --help' for more information.\n", kProgram);
  return 2;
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
                                           const DefaultFileSettings& settings, const MessageStream& err) {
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

// The default for -j: the cores this process may run on.
int CoreCount() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (::sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::clamp(CPU_COUNT(&cpus), 1, kMaxJobs);
  return static_cast<int>(std::clamp(::sysconf(_SC_NPROCESSORS_ONLN), 1L, static_cast<long>(kMaxJobs)));
}

}  // namespace

int RunWendaxCli(int argc, char** argv, std::FILE* out, std::FILE* pErr) {
  const MessageStream err = MessageStreamOf(pErr);
  const CliParseResult parsed = ParseCommandLine(argc, argv);
  if (parsed.bUsageError) return UsageError(err, parsed.strError);
  const CliOptions& options = parsed.options;
  if (options.bHelp) return WriteWhole(out, err, HelpText());
  if (options.bVersion) return WriteWhole(out, err, std::string(kProgram) + " " + WENDAX_VERSION + "\n");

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

  std::vector<SearchListRow> rows = contents.list.Rows();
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
    WalkOptions walk;
    walk.bFollowLinks = options.bFollowLinks;
    VisitRunFiles(rows, visitor, walk);
    if (WriteErrorStatus(out, err, visitor.WriteErrno()) != 0 || visitor.HadError() || bNameMissing) return 2;
    return visitor.Listed() ? 0 : 1;
  }

  if (settings.strSearch.empty()) return UsageError(err, "the search text is empty");
  // The pattern is the text up to its first NUL, of the same length.
  if (std::strlen(settings.strSearch.c_str()) < 2) {
    ReportMessage(err,
                  "the search text is shorter than 2 bytes, so no line gets a score "
                  "(only empty and over-long lines, which score 0.0, can be listed, "
                  "with a negative threshold)");
  }

  SearchOptions searchOptions;
  searchOptions.fThreshold = settings.fThreshold;
  searchOptions.bCheckType = settings.bCheckType;
  searchOptions.bOemConvert = settings.bOemConvert;
  searchOptions.bDashIsStandardInput = true;
  searchOptions.walk.bFollowLinks = options.bFollowLinks;
  searchOptions.nThreads = options.nJobs ? *options.nJobs : CoreCount();

  CCliSink sink(err);
  RunSearch(settings.strSearch, rows, searchOptions, sink);

  PrintStyle style;
  style.format = options.bJson ? OutputFormat::kJson : OutputFormat::kPlain;
  style.bPrecise = options.bPrecise;
  const bool bTerminal = ::isatty(::fileno(out)) == 1;
  style.bEscapeControls = !options.bJson && bTerminal;
  style.charset = bTerminal ? CharsetOfEnvironmentLocale() : TerminalCharset::kEightBit;
  style.bColor = !options.bJson && UseColor(options.color, bTerminal);
  if (sink.HitCount() > 0) WidenOutputPipe(out);
  if (WriteErrorStatus(out, err, PrintHits(sink, style, searchOptions.nThreads, out)) != 0) return 2;
  if (sink.HadError() || bNameMissing) return 2;
  return sink.HitCount() == 0 ? 1 : 0;
}

}  // namespace wendax
