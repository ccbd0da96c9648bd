// What the search reads of a listed file: the file that was listed, even
// when its directory is swapped for a link or the file for a FIFO between
// the listing and the read, on one thread and on several; only regular
// files; UTF-16 text as UTF-8; and line numbers beyond 2^31.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "run/file_search.h"
#include "run/parallel_search.h"
#include "run/search_run.h"
#include "support/recording_sink.h"
#include "support/sparse_file.h"
#include "support/temp_dir.h"

namespace wendax {
namespace {

using testing::CRecordingSink;
using testing::CTempDir;

// Searches each file as soon as the walk names it, on this thread.
class CSearchNow final : public CRunFileVisitor {
 public:
  CSearchNow(const CFuzzyMatcher& matcher, const SearchOptions& options, CSearchSink& sink)
      : m_searcher(matcher, options, sink) {}
  void OnFile(const ListedFile& file) override { m_searcher.SearchFile(file, m_nFiles++); }
  void OnDirectoryError(const std::string& /*strPath*/, int /*nErrno*/) override {}
  bool OnPathUnavailable(const std::string& /*strPath*/, int /*nErrno*/) override { return true; }

 private:
  CFileSearcher m_searcher;
  int m_nFiles = 0;
};

// Runs `hook` once, when the walk names its first file and before that
// file is handed on to be searched: the moment an attacker has (on several
// threads, CParallelSearch::SetBeforeFirstOpen gives the same moment).
class CHookedVisitor final : public CRunFileVisitor {
 public:
  CHookedVisitor(CRunFileVisitor& next, std::function<void()> hook) : m_next(next), m_hook(std::move(hook)) {}
  void OnFile(const ListedFile& file) override {
    if (m_hook) std::exchange(m_hook, nullptr)();
    m_next.OnFile(file);
  }
  void OnDirectoryError(const std::string& strPath, int nErrno) override { m_next.OnDirectoryError(strPath, nErrno); }
  bool OnPathUnavailable(const std::string& strPath, int nErrno) override {
    return m_next.OnPathUnavailable(strPath, nErrno);
  }

 private:
  CRunFileVisitor& m_next;
  std::function<void()> m_hook;
};

// The rows searched for "hello world" at threshold 30 on `nThreads`
// threads, with `hook` run before the first file is searched.
CRecordingSink SearchWithHook(const std::vector<SearchListRow>& rows, int nThreads, std::function<void()> hook) {
  SearchOptions options;
  options.fThreshold = 30.0f;
  options.nThreads = nThreads;
  CFuzzyMatcher matcher;
  matcher.SetPattern("hello world");
  CRecordingSink sink;
  if (nThreads == 1) {
    CSearchNow search(matcher, options, sink);
    CHookedVisitor hooked(search, std::move(hook));
    VisitRunFiles(rows, hooked);
  } else {
    CParallelSearch search(matcher, options, sink, nThreads);
    search.SetBeforeFirstOpen(std::move(hook));
    search.Run(rows);
  }
  return sink;
}

SearchListRow PathRow(const std::string& strDir) { return SearchListRow{strDir, PathEntry{99, "*.*"}}; }
SearchListRow FileRow(const std::string& strFile) { return SearchListRow{strFile, std::nullopt}; }

std::vector<std::string> TextsOf(const CRecordingSink& sink) {
  std::vector<std::string> texts;
  for (const SearchHit& hit : sink.hits) texts.push_back(hit.strText);
  return texts;
}

class ListedFileSearch : public ::testing::TestWithParam<int> {};

TEST_P(ListedFileSearch, ADirectorySwappedForALinkAfterTheListingIsNotLeftForItsTarget) {
  const CTempDir dir;
  dir.WriteFile("tree/sub/a.txt", "hello world inside\n");
  dir.WriteFile("outside/a.txt", "hello world OUTSIDE\n");
  const CRecordingSink sink = SearchWithHook({PathRow(dir / "tree")}, GetParam(), [&dir] {
    ASSERT_EQ(::rename((dir / "tree/sub").c_str(), (dir / "tree/old").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "outside").c_str(), (dir / "tree/sub").c_str()), 0);
  });
  EXPECT_EQ(TextsOf(sink), std::vector<std::string>{"hello world inside"});
  ASSERT_EQ(sink.hits.size(), 1U);
  EXPECT_EQ(sink.hits[0].record.strFile, dir / "tree/sub/a.txt");  // the name it was listed by
  EXPECT_TRUE(sink.unreadable.empty());
}

TEST_P(ListedFileSearch, AFileRowNamingAFifoIsPassedOverAndReported) {
  const CTempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0644), 0);
  const std::string strPlain = dir.WriteFile("plain.txt", "hello world\n");
  CRecordingSink sink;
  SearchOptions options;
  options.nThreads = GetParam();
  RunSearch("hello world", {FileRow(dir / "pipe.txt"), FileRow(strPlain)}, options, sink);
  EXPECT_EQ(sink.notRegular, std::vector<std::string>{dir / "pipe.txt"});
  EXPECT_EQ(TextsOf(sink), std::vector<std::string>{"hello world"});
  EXPECT_EQ(sink.progress.back(), "1/2");  // both handed over
}

struct Replacement {
  const char* pszTitle;
  void (*pReplace)(const std::string& strPath);
};

void PrintTo(const Replacement& replacement, std::ostream* pOut) { *pOut << replacement.pszTitle; }

class ReplacedAfterListing : public ::testing::TestWithParam<std::tuple<Replacement, int>> {};

TEST_P(ReplacedAfterListing, AFileThatIsNoLongerRegularIsNotRead) {
  const auto& [replacement, nThreads] = GetParam();
  const CTempDir dir;
  const std::string strFile = dir.WriteFile("tree/a.txt", "hello world\n");
  const CRecordingSink sink =
      SearchWithHook({PathRow(dir / "tree")}, nThreads, [&strFile, &replacement] { replacement.pReplace(strFile); });
  EXPECT_TRUE(sink.hits.empty());
  EXPECT_EQ(sink.notRegular, std::vector<std::string>{strFile});
  EXPECT_TRUE(sink.unreadable.empty());
}

void ReplaceByFifo(const std::string& strPath) {
  ASSERT_EQ(::unlink(strPath.c_str()), 0);
  ASSERT_EQ(::mkfifo(strPath.c_str(), 0644), 0);
}

void ReplaceByLinkToDevZero(const std::string& strPath) {
  ASSERT_EQ(::unlink(strPath.c_str()), 0);
  ASSERT_EQ(::symlink("/dev/zero", strPath.c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(Threads, ListedFileSearch, ::testing::Values(1, 4));
INSTANTIATE_TEST_SUITE_P(Kinds, ReplacedAfterListing,
                         ::testing::Combine(::testing::Values(Replacement{"FIFO", ReplaceByFifo},
                                                              Replacement{"link to /dev/zero", ReplaceByLinkToDevZero}),
                                            ::testing::Values(1, 4)));

// UTF-16 of `text` (ASCII and Latin-1 only), after the byte order mark.
std::string Utf16(const std::string& text, bool bBigEndian) {
  std::string bytes = bBigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : text) {
    const char units[2] = {bBigEndian ? '\0' : c, bBigEndian ? c : '\0'};
    bytes.append(units, 2);
  }
  return bytes;
}

TEST(Utf16Search, TextWithAByteOrderMarkIsScoredAsUtf8) {
  const CTempDir dir;
  for (const bool bBigEndian : {false, true}) {
    SCOPED_TRACE(bBigEndian ? "big-endian" : "little-endian");
    // "h\xE9llo world" is Latin-1 here: U+00E9 becomes C3 A9.
    const std::string strFile =
        dir.WriteFile(bBigEndian ? "be.txt" : "le.txt", Utf16("first line\r\nh\xE9llo world\r\nlast\r\n", bBigEndian));
    CRecordingSink sink;
    SearchOptions options;
    options.fThreshold = 40.0f;
    options.bOemConvert = true;  // no DOS text: not converted
    RunSearch("hello world", {FileRow(strFile)}, options, sink);
    ASSERT_EQ(sink.hits.size(), 1U);
    EXPECT_EQ(sink.hits[0].strText, "h\xC3\xA9llo world");
    EXPECT_EQ(sink.hits[0].record.nLine, 2);
  }
}

TEST(LineNumbers, AreCountedBeyondTwoToTheThirtyFirst) {
  const CTempDir dir;
  const std::string strPath = dir / "sparse.txt";
  std::string strError;
  if (!testing::MakeSparseFile(strPath, testing::kBeyondIntHole, testing::kBeyondIntTail, strError)) {
    GTEST_SKIP() << strError;
  }
  for (const int nThreads : {1, 4}) {
    CRecordingSink sink;
    SearchOptions options;
    options.nThreads = nThreads;
    RunSearch("hello world", {FileRow(strPath)}, options, sink);
    ASSERT_EQ(sink.hits.size(), 1U) << nThreads;
    EXPECT_EQ(sink.hits[0].record.nLine, testing::kBeyondIntLine) << nThreads;
  }
}

}  // namespace
}  // namespace wendax
