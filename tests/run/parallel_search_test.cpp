// Parallel runs against the run on one thread: every call of the sink, its
// arguments and its order must be the same for any number of threads, also
// for large files that are split into pieces, and for random trees walked
// by the workers themselves.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <random>
#include <stop_token>
#include <string>
#include <vector>

#include "run/parallel_search.h"
#include "run/search_run.h"
#include "support/random_tree.h"
#include "support/temp_dir.h"
#include "walk/file_selection.h"
#include "walk/name_types.h"
#include "walk/walk_filter.h"

namespace wendax {
namespace {

using testing::CRandomTree;
using testing::CTempDir;
using testing::MakeDeepChain;
using testing::Text;

// All the digits of a score.
std::string ExactText(double dScore) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, dScore).ptr);
}

// Writes down every call, with every argument, in order.
class CTranscriptSink final : public CSearchSink {
 public:
  void OnHit(const Hit& heard) override {
    const SearchHit hit(heard);
    m_calls.push_back("hit " + hit.record.strFile + ":" + std::to_string(hit.record.nLine) + "@" +
                      std::to_string(hit.nFileLine) + "+" + std::to_string(hit.nLineOffset) + " " +
                      std::to_string(hit.record.nScore) + " " + ExactText(hit.dScore) + " " + hit.strText);
  }
  void OnProgress(int nRows, int nFilesHandedOver) override {
    m_calls.push_back("found " + std::to_string(nRows) + "/" + std::to_string(nFilesHandedOver));
  }
  void OnUnreadable(const std::string& strFile, int nErrno) override {
    m_calls.push_back("unreadable " + strFile + " " + std::to_string(nErrno));
  }
  void OnDirectoryError(const std::string& strPath, int nErrno) override {
    m_calls.push_back("directory " + strPath + " " + std::to_string(nErrno));
  }
  bool OnPathUnavailable(const std::string& strPath, int nErrno) override {
    m_calls.push_back("unavailable " + strPath + " " + std::to_string(nErrno));
    return m_bGoOn;
  }
  void OnFileSearched(const std::string& strFile, const FileReadCounts& counts) override {
    m_calls.push_back("searched " + strFile + " " + std::to_string(counts.nLines) + " lines " +
                      std::to_string(counts.nBytes) + " bytes");
  }
  void OnBinaryFileSkipped(const std::string& strFile) override { m_calls.push_back("binary " + strFile); }
  void OnNotRegularFile(const std::string& strFile) override { m_calls.push_back("not regular " + strFile); }
  void OnPathRowWalked(const std::string& strPath, const PathRowWalk& walk) override {
    m_calls.push_back("walked " + strPath + " " + std::to_string(walk.nFiles) + " " + std::to_string(walk.nTypedFiles));
  }
  void OnPassedOver(const std::string& strFile, PassedOver why) override {
    m_calls.push_back("passed over " + strFile + (why == PassedOver::kDanglingLink ? " dangling" : " special"));
  }

  bool m_bGoOn = true;
  std::vector<std::string> m_calls;
};

struct RunResult {
  SearchRunSummary summary;
  std::vector<std::string> calls;
};

// Small pieces, so that small fixtures are split many times.
constexpr std::uint64_t kTestPieceSize = 4096;

// A run on one thread through RunSearch, or a parallel run as RunSearch
// makes it, with small pieces.
RunResult RunWith(const std::vector<SearchListRow>& rows, int nThreads, bool bGoOn = true, float fThreshold = 50.0f,
                  SearchOptions options = SearchOptions()) {
  options.fThreshold = fThreshold;
  options.nThreads = nThreads;
  CTranscriptSink sink;
  sink.m_bGoOn = bGoOn;
  RunResult result;
  if (nThreads == 1) {
    result.summary = RunSearch("hello world", rows, options, sink);
  } else {
    CFuzzyMatcher matcher;
    matcher.SetPattern("hello world");
    CParallelSearch search(matcher, options, sink, nThreads, kTestPieceSize);
    result.summary = search.Run(rows);
  }
  result.calls = std::move(sink.m_calls);
  return result;
}

// Runs `rows` on 2, 3 and 8 threads and expects the summary and the calls
// of `single`, the same run on one thread.
void ExpectRunsLike(const RunResult& single, const std::vector<SearchListRow>& rows, bool bGoOn, float fThreshold,
                    const SearchOptions& options) {
  for (const int nThreads : {2, 3, 8}) {
    const RunResult parallel = RunWith(rows, nThreads, bGoOn, fThreshold, options);
    EXPECT_EQ(parallel.summary.nRows, single.summary.nRows) << nThreads << " threads";
    EXPECT_EQ(parallel.summary.nFilesHandedOver, single.summary.nFilesHandedOver) << nThreads << " threads";
    EXPECT_EQ(parallel.summary.bStopped, single.summary.bStopped) << nThreads << " threads";
    ASSERT_EQ(parallel.calls.size(), single.calls.size()) << nThreads << " threads";
    for (std::size_t i = 0; i < single.calls.size(); ++i) {
      ASSERT_EQ(parallel.calls[i], single.calls[i]) << "call " << i << " with " << nThreads << " threads";
    }
  }
}

void ExpectSameAsOneThread(const std::vector<SearchListRow>& rows, bool bGoOn = true, float fThreshold = 50.0f,
                           const SearchOptions& options = SearchOptions()) {
  const RunResult single = RunWith(rows, 1, bGoOn, fThreshold, options);
  ASSERT_GT(single.summary.nRows, 0);
  ExpectRunsLike(single, rows, bGoOn, fThreshold, options);
}

class ParallelSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::mt19937 random(42);
    // Many small files of every kind, so that workers finish out of order.
    for (int i = 0; i < 60; ++i) {
      const std::string strDir = "tree/d" + std::to_string(i % 7) + "/";
      m_dir.WriteFile(strDir + "f" + std::to_string(i) + ".txt", Text(random, random() % 3000));
    }
    m_dir.WriteFile("tree/page.htm", "<p>hello <a\nhref=x>world</a> hello world\nhello <b>world</b>\n");
    m_dir.WriteFile("tree/skip.csv", "hello world\n");
    // Large files, split into pieces: one plain, one whose text ends at a
    // 0x1A in its second piece, one whose size is just below a split.
    m_strBig = m_dir.WriteFile("big/big.txt", Text(random, 20 * kTestPieceSize + 777));
    std::string ended = Text(random, 6 * kTestPieceSize);
    ended[kTestPieceSize + kTestPieceSize / 2] = '\x1A';
    m_strEnded = m_dir.WriteFile("big/ended.txt", ended);
    m_strBelow = m_dir.WriteFile("big/below.txt", Text(random, 2 * kTestPieceSize - 1000));
  }

  static SearchListRow FileRow(const std::string& strText) { return SearchListRow{strText, std::nullopt}; }
  static SearchListRow PathRow(const std::string& strText) { return SearchListRow{strText, PathEntry{99, "*.*"}}; }

  CTempDir m_dir;
  std::string m_strBig;
  std::string m_strEnded;
  std::string m_strBelow;
};

TEST_F(ParallelSearch, ReportsEveryCallAsOneThreadDoes) {
  ExpectSameAsOneThread({PathRow(m_dir / "tree"), FileRow(m_strBig), FileRow(m_dir / "missing.txt"),
                         FileRow(m_strEnded), PathRow(m_dir / "gone"), FileRow(m_strBelow),
                         PathRow(m_dir / "tree/d3")});
}

TEST_F(ParallelSearch, EveryLineOfSplitFilesKeepsItsNumberAndText) {
  // A negative threshold lists every read, so each line number and text of
  // the split files is compared.
  ExpectSameAsOneThread({FileRow(m_strBig), FileRow(m_strEnded)}, true, -1.0f);
}

TEST_F(ParallelSearch, RunSearchWithThreadsGivesTheSameHits) {
  // Through RunSearch itself, with its own piece size.
  const std::vector<SearchListRow> rows = {PathRow(m_dir / "tree"), FileRow(m_strBig)};
  EXPECT_EQ(RunWith(rows, 1).calls, [&rows] {
    SearchOptions options;
    options.nThreads = 4;
    CTranscriptSink sink;
    RunSearch("hello world", rows, options, sink);
    return sink.m_calls;
  }());
}

TEST_F(ParallelSearch, BinaryFilesAndWholeLinesAreReportedAsOneThreadDoes) {
  m_dir.WriteFile("tree/d1/image.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR hello world", 24));
  SearchOptions options;
  options.bCheckType = false;
  options.bSkipBinaryFiles = true;
  ExpectSameAsOneThread({PathRow(m_dir / "tree"), FileRow(m_strBig)}, true, 50.0f, options);
  const std::vector<std::string> calls = RunWith({PathRow(m_dir / "tree/d1")}, 1, true, 50.0f, options).calls;
  EXPECT_NE(std::find(calls.begin(), calls.end(), "binary " + m_dir / "tree/d1/image.png"), calls.end());
  options.bWholeLines = true;
  ExpectSameAsOneThread({PathRow(m_dir / "tree"), FileRow(m_strBig), FileRow(m_strEnded)}, true, -1.0f, options);
}

TEST_F(ParallelSearch, AnUnavailablePathStopsTheRunWhereOneThreadStops) {
  ExpectSameAsOneThread({FileRow(m_strBig), PathRow(m_dir / "tree"), PathRow(m_dir / "gone"), FileRow(m_strBelow)},
                        false);
}

// Asks its run to stop on hearing its nth hit.
class CStoppingSink final : public CSearchSink {
 public:
  CStoppingSink(std::stop_source& stopSource, std::size_t nStopAt) : m_stopSource(stopSource), m_nStopAt(nStopAt) {}
  void OnHit(const Hit& heard) override {
    const SearchHit hit(heard);
    m_hits.push_back(hit.record.strFile + ":" + std::to_string(hit.record.nLine) + " " + hit.strText);
    if (m_hits.size() == m_nStopAt) m_stopSource.request_stop();
  }
  bool OnPathUnavailable(const std::string& /*strPath*/, int /*nErrno*/) override {
    ++m_nQuestions;
    return true;
  }

  std::stop_source& m_stopSource;
  std::size_t m_nStopAt;
  std::vector<std::string> m_hits;
  int m_nQuestions = 0;
};

TEST_F(ParallelSearch, AStoppedRunTellsABeginningOfTheWholeRun) {
  // A gone path row after the point of stopping is never asked about.
  const std::vector<SearchListRow> rows = {PathRow(m_dir / "tree"), FileRow(m_strBig), PathRow(m_dir / "gone"),
                                           FileRow(m_strEnded)};
  for (const int nThreads : {1, 4}) {
    SearchOptions options;
    options.nThreads = nThreads;
    std::stop_source never;
    CStoppingSink whole(never, 0);
    const SearchRunSummary wholeSummary = RunSearch("hello world", rows, options, whole);
    ASSERT_GT(whole.m_hits.size(), 100u);
    EXPECT_FALSE(wholeSummary.bInterrupted);
    EXPECT_EQ(whole.m_nQuestions, 1);

    struct StopCase {
      const char* pszName;
      std::size_t nStopAt;  // 0: stopped before the run
    };
    for (const StopCase& stop : {StopCase{"before the run", 0}, StopCase{"at the first hit", 1},
                                 StopCase{"midway", whole.m_hits.size() / 2}}) {
      std::stop_source stopSource;
      if (stop.nStopAt == 0) stopSource.request_stop();
      options.stopToken = stopSource.get_token();
      CStoppingSink stopped(stopSource, stop.nStopAt);
      const SearchRunSummary summary = RunSearch("hello world", rows, options, stopped);
      SCOPED_TRACE(std::string(stop.pszName) + ", " + std::to_string(nThreads) + " threads");
      EXPECT_TRUE(summary.bInterrupted);
      EXPECT_EQ(stopped.m_nQuestions, 0);
      ASSERT_LT(stopped.m_hits.size(), whole.m_hits.size());
      EXPECT_GE(stopped.m_hits.size(), stop.nStopAt);
      EXPECT_TRUE(std::equal(stopped.m_hits.begin(), stopped.m_hits.end(), whole.m_hits.begin()));
      if (stop.nStopAt == 0) {
        EXPECT_EQ(summary.nFilesHandedOver, 0);
      }
      // One thread tells hit by hit, so it stops at once; several threads
      // hand over a file's hits as one batch, which the sink hears whole.
      if (nThreads == 1) {
        EXPECT_EQ(stopped.m_hits.size(), stop.nStopAt);
      }
    }
  }
}

// ------------------------------------------------------------ random trees

// Leaves out, as a filter of what version control ignores would, every
// entry whose name holds an 'x' or begins with "f1", and writes down every
// call it gets, in order.
class CNotingFilter final : public CWalkFilter {
 public:
  explicit CNotingFilter(std::vector<std::string>& calls) : m_calls(calls) {}
  void EnterDirectory(int nDepth, int /*nDirFd*/, const std::string& strName) override {
    m_calls.push_back("enter " + std::to_string(nDepth) + " " + strName);
  }
  bool Excludes(int nDepth, const std::string& strName, bool bDirectory) override {
    const bool bExcluded = strName.find('x') != std::string::npos || strName.rfind("f1", 0) == 0;
    m_calls.push_back((bDirectory ? "dir " : "file ") + std::to_string(nDepth) + " " + strName +
                      (bExcluded ? " excluded" : ""));
    return bExcluded;
  }

 private:
  std::vector<std::string>& m_calls;
};

// Makes a noting filter for each walk; each writes down its calls apart.
class CNotingFilters final : public CWalkFilterFactory {
 public:
  std::unique_ptr<CWalkFilter> ForStartDirectory(const std::string& strStartDir) const override {
    m_calls.push_back(std::make_unique<std::vector<std::string>>(1, "start " + strStartDir));
    return std::make_unique<CNotingFilter>(*m_calls.back());
  }
  std::vector<std::vector<std::string>> Calls() const {
    std::vector<std::vector<std::string>> calls;
    for (const auto& pCalls : m_calls) calls.push_back(*pCalls);
    return calls;
  }

 private:
  mutable std::vector<std::unique_ptr<std::vector<std::string>>> m_calls;  // of each filter, in the rows' order
};

class ParallelSearchTrees : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override {
    std::mt19937 random(GetParam());
    m_dir.WriteFile("tree/d0/sub/only.htm", "<p>hello <b>world</b></p>\n");
    MakeDeepChain(m_dir, "tree/deep", 33);
    CRandomTree tree(m_dir, random, 5 * kTestPieceSize + 123, true);
    tree.Make("tree", 0, 5);
  }

  // The rows of a run over the tree: several masks and depths, the same
  // row twice, a file row, a row whose directory is gone and rows named in
  // other ways.
  std::vector<SearchListRow> Rows() const {
    return {SearchListRow{m_dir / "tree", PathEntry{99, "*.*"}},
            SearchListRow{m_dir / "tree/d0", PathEntry{1, "*.txt"}},
            SearchListRow{m_dir / "tree/d0/f0.txt", std::nullopt},
            SearchListRow{m_dir / "vanished", PathEntry{99, "*.*"}},
            SearchListRow{m_dir / "tree", PathEntry{99, "*.*"}},
            SearchListRow{m_dir / "tree/", PathEntry{0, "*"}},
            SearchListRow{m_dir / "tree/d1/../d0", PathEntry{2, "*.htm*"}},
            SearchListRow{m_dir / "tree/deep", PathEntry{4000000000u, "*.*"}}};
  }

  // Every thread count gives the calls of one thread.
  void ExpectSameAsOneThread(const SearchOptions& options, bool bGoOn = true) const {
    const std::vector<SearchListRow> rows = Rows();
    const RunResult single = RunWith(rows, 1, bGoOn, options.fThreshold, options);
    ASSERT_GT(single.summary.nFilesHandedOver, 0);
    ExpectRunsLike(single, rows, bGoOn, options.fThreshold, options);
  }

  CTempDir m_dir;
};

TEST_P(ParallelSearchTrees, TellEveryCallAsOneThreadDoes) {
  struct Case {
    const char* pszName;
    bool bCheckType;
    bool bFollowLinks;
    WalkNaming naming;
    float fThreshold;
  };
  for (const Case& test : {Case{"by type", true, false, WalkNaming::kAbsolute, 50.0f},
                           Case{"every file", false, false, WalkNaming::kAsGiven, 30.0f},
                           Case{"links followed", false, true, WalkNaming::kAbsolute, 50.0f},
                           Case{"most lines, links followed", true, true, WalkNaming::kAsGiven, 20.0f},
                           Case{"named below each directory", false, false, WalkNaming::kBelowStart, 30.0f}}) {
    SCOPED_TRACE(test.pszName);
    SearchOptions options;
    options.bCheckType = test.bCheckType;
    options.bSkipBinaryFiles = !test.bCheckType;
    options.fThreshold = test.fThreshold;
    options.walk.bFollowLinks = test.bFollowLinks;
    options.walk.naming = test.naming;
    ExpectSameAsOneThread(options);
  }
}

TEST_P(ParallelSearchTrees, ASelectionChoosesWhatOneThreadChooses) {
  // Asked from every thread at once: globs on names and on paths, a type,
  // a largest size, and hidden directories entered.
  CFileSelection selection;
  ASSERT_EQ(selection.AddGlob("!*.htm", false), "");
  ASSERT_EQ(selection.AddGlob("!**/d1/**", false), "");
  ASSERT_EQ(selection.AddNameRule("f1*", false), "");
  selection.AddType(*FindNameType("html"), false);
  selection.SetMaxFileSize(4096);
  for (const bool bEnterHidden : {false, true}) {
    SCOPED_TRACE(bEnterHidden ? "hidden directories entered" : "hidden directories not entered");
    SearchOptions options;
    options.bCheckType = false;
    options.fThreshold = 30.0f;
    options.walk.pSelection = &selection;
    options.walk.bEnterHidden = bEnterHidden;
    ExpectSameAsOneThread(options);
  }
}

TEST_P(ParallelSearchTrees, AnUnavailableRowEndsTheRunWhereOneThreadEndsIt) {
  SearchOptions options;
  options.bCheckType = false;
  ExpectSameAsOneThread(options, false);
}

TEST_P(ParallelSearchTrees, AWalkFilterHearsTheCallsOfOneThreadInTheSameOrder) {
  CNotingFilters single;
  SearchOptions options;
  options.bCheckType = false;
  options.walk.pFilters = &single;
  const std::vector<SearchListRow> rows = Rows();
  const RunResult singleRun = RunWith(rows, 1, true, 50.0f, options);
  const std::vector<std::vector<std::string>> singleCalls = single.Calls();
  ASSERT_GT(singleCalls.front().size(), 50u);
  ASSERT_NE(std::find_if(singleCalls.front().begin(), singleCalls.front().end(),
                         [](const std::string& strCall) { return strCall.ends_with(" excluded"); }),
            singleCalls.front().end());
  for (const int nThreads : {2, 8}) {
    CNotingFilters parallel;
    options.walk.pFilters = &parallel;
    const RunResult parallelRun = RunWith(rows, nThreads, true, 50.0f, options);
    EXPECT_EQ(parallel.Calls(), singleCalls) << nThreads << " threads";
    EXPECT_EQ(parallelRun.calls, singleRun.calls) << nThreads << " threads";
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ParallelSearchTrees, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
}  // namespace wendax
