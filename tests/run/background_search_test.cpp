// A search run on a thread of its own: what it hands over equals what the
// same run tells a sink directly, the files that could not be read are
// told with their reasons, its question about a gone path row waits
// for the answer, and a stop ends it at any moment with nothing handed over
// afterwards.

#include "run/background_search.h"

#include <poll.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "support/recording_sink.h"
#include "support/temp_dir.h"

namespace wendax {
namespace {

using testing::CRecordingSink;
using testing::CTempDir;

SearchListRow FileRow(const std::string& strText) { return SearchListRow{strText, std::nullopt}; }
SearchListRow PathRow(const std::string& strText) { return SearchListRow{strText, PathEntry{99, "*.*"}}; }

std::string Described(const std::string& strFile, int nLine, int nScore, std::string_view text) {
  return strFile + ":" + std::to_string(nLine) + " " + std::to_string(nScore) + " " + std::string(text);
}

// Takes the news until `fnDone` is satisfied, waiting on the descriptor
// between takes; the hits taken are added to `hits`. A run that never gets
// there fails the test after a minute rather than hang it.
template <class Done>
CBackgroundSearch::News TakeUntil(CBackgroundSearch& search, std::vector<std::string>& hits, Done fnDone) {
  for (int nRound = 0; nRound < 600; ++nRound) {
    CBackgroundSearch::News news = search.Take();
    for (const HitBatch& batch : news.batches) {
      for (const HitBatch::Entry& hit : batch.hits)
        hits.push_back(Described(batch.strFile, hit.nLine, hit.nScore, batch.Text(hit)));
    }
    if (fnDone(news)) return news;
    pollfd wake{search.WakeDescriptor(), POLLIN, 0};
    ::poll(&wake, 1, 100);
  }
  ADD_FAILURE() << "the run did not get there";
  return {};
}

class BackgroundSearch : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    for (int i = 0; i < 40; ++i) {
      std::string text;
      for (int nLine = 0; nLine < 200; ++nLine) text += nLine % 3 == 0 ? "hello world\n" : "something else\n";
      m_dir.WriteFile("tree/f" + std::to_string(i) + ".txt", text);
    }
    m_strLater = m_dir.WriteFile("later.txt", "hello worlds\n");
  }

  SearchOptions Options() const {
    SearchOptions options;
    options.nThreads = GetParam();
    return options;
  }

  std::vector<std::string> DirectRun(const std::vector<SearchListRow>& rows, bool bGoOn) const {
    CRecordingSink sink;
    sink.bGoOnAfterUnavailablePath = bGoOn;
    RunSearch("hello world", rows, Options(), sink);
    std::vector<std::string> hits;
    for (const SearchHit& hit : sink.hits) {
      hits.push_back(Described(hit.record.strFile, hit.record.nLine, hit.record.nScore, hit.strText));
    }
    return hits;
  }

  CTempDir m_dir;
  std::string m_strLater;
};

TEST_P(BackgroundSearch, HandsOverWhatTheRunFindsInItsOrder) {
  const std::vector<SearchListRow> rows = {PathRow(m_dir / "tree"), FileRow(m_strLater)};
  CBackgroundSearch search("hello world", rows, Options());
  std::vector<std::string> hits;
  const CBackgroundSearch::News last =
      TakeUntil(search, hits, [](const CBackgroundSearch::News& news) { return news.bOver; });
  EXPECT_EQ(hits, DirectRun(rows, true));
  EXPECT_EQ(last.summary.nRows, static_cast<int>(hits.size()));
  EXPECT_EQ(last.summary.nFilesHandedOver, 41);
  EXPECT_EQ(last.nFilesHandedOver, 41);
  EXPECT_FALSE(last.summary.bInterrupted);
  EXPECT_TRUE(search.IsOver());
}

TEST_P(BackgroundSearch, TellsTheFilesThatCouldNotBeRead) {
  // A file row that is gone, a FIFO (no regular file: not read), and more
  // gone rows than are kept by name: all counted, the first ones named.
  const std::string strFifo = m_dir / "fifo.txt";
  ASSERT_EQ(::mkfifo(strFifo.c_str(), 0600), 0);
  std::vector<SearchListRow> rows = {FileRow(m_dir / "gone.txt"), FileRow(strFifo), FileRow(m_strLater)};
  for (std::size_t n = 0; n < CBackgroundSearch::kMaxUnreadKept; ++n) {
    rows.push_back(FileRow(m_dir / ("gone" + std::to_string(n) + ".txt")));
  }
  CBackgroundSearch search("hello world", rows, Options());
  std::vector<std::string> hits;
  std::vector<CBackgroundSearch::UnreadFile> unread;
  const CBackgroundSearch::News last = TakeUntil(search, hits, [&unread](CBackgroundSearch::News& news) {
    unread.insert(unread.end(), news.unread.begin(), news.unread.end());
    return news.bOver;
  });
  EXPECT_EQ(last.nFilesHandedOver, static_cast<int>(rows.size()));
  EXPECT_EQ(last.nFilesUnread, static_cast<int>(rows.size()) - 1);
  ASSERT_EQ(unread.size(), CBackgroundSearch::kMaxUnreadKept);
  EXPECT_EQ(unread[0].strPath, m_dir / "gone.txt");
  EXPECT_EQ(unread[0].nErrno, ENOENT);
  EXPECT_EQ(unread[1].strPath, strFifo);
  EXPECT_EQ(unread[1].nErrno, 0);
  EXPECT_EQ(unread.back().strPath, m_dir / ("gone" + std::to_string(CBackgroundSearch::kMaxUnreadKept - 3) + ".txt"));
  EXPECT_EQ(hits.size(), 1u);
}

TEST_P(BackgroundSearch, AGonePathRowWaitsForTheAnswer) {
  const std::vector<SearchListRow> rows = {PathRow(m_dir / "tree"), PathRow(m_dir / "gone"), FileRow(m_strLater)};
  for (const bool bGoOn : {true, false}) {
    CBackgroundSearch search("hello world", rows, Options());
    std::vector<std::string> hits;
    const CBackgroundSearch::News asked = TakeUntil(
        search, hits, [](const CBackgroundSearch::News& news) { return news.strUnavailablePath.has_value(); });
    EXPECT_EQ(asked.strUnavailablePath, m_dir / "gone");
    EXPECT_FALSE(asked.bOver);
    // Everything before the row was handed over before the question; the
    // question is told once.
    EXPECT_EQ(asked.nFilesHandedOver, 40);
    EXPECT_FALSE(search.Take().strUnavailablePath.has_value());
    search.Answer(bGoOn);
    TakeUntil(search, hits, [](const CBackgroundSearch::News& news) { return news.bOver; });
    EXPECT_EQ(hits, DirectRun(rows, bGoOn)) << (bGoOn ? "Yes" : "No");
  }
}

TEST_P(BackgroundSearch, AStopWhileAskingEndsTheRun) {
  const std::vector<SearchListRow> rows = {FileRow(m_strLater), PathRow(m_dir / "gone"), PathRow(m_dir / "tree")};
  CBackgroundSearch search("hello world", rows, Options());
  std::vector<std::string> hits;
  TakeUntil(search, hits, [](const CBackgroundSearch::News& news) { return news.strUnavailablePath.has_value(); });
  EXPECT_EQ(hits.size(), 1u);
  search.Stop();
  const CBackgroundSearch::News last =
      TakeUntil(search, hits, [](const CBackgroundSearch::News& news) { return news.bOver; });
  EXPECT_TRUE(last.summary.bInterrupted);
  EXPECT_EQ(hits.size(), 1u) << "the rows after the question were not searched";
}

TEST_P(BackgroundSearch, NothingIsHandedOverAfterAStop) {
  // Stopped at once, after the first hits, and after the end: each time
  // what was taken is a beginning of the whole run.
  const std::vector<SearchListRow> rows = {PathRow(m_dir / "tree"), FileRow(m_strLater)};
  const std::vector<std::string> whole = DirectRun(rows, true);
  for (const int nStopAfter : {0, 1, 2}) {
    CBackgroundSearch search("hello world", rows, Options());
    std::vector<std::string> hits;
    if (nStopAfter == 1) TakeUntil(search, hits, [&hits](const CBackgroundSearch::News&) { return !hits.empty(); });
    if (nStopAfter == 2) TakeUntil(search, hits, [](const CBackgroundSearch::News& news) { return news.bOver; });
    search.Stop();
    const std::size_t nTaken = hits.size();
    TakeUntil(search, hits, [&search](const CBackgroundSearch::News&) { return search.IsOver(); });
    EXPECT_EQ(hits.size(), nTaken) << "stopped after " << nStopAfter;
    EXPECT_TRUE(std::equal(hits.begin(), hits.end(), whole.begin()));
    if (nStopAfter == 2) {
      EXPECT_EQ(hits, whole);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, BackgroundSearch, ::testing::Values(1, 4),
                         [](const ::testing::TestParamInfo<int>& threads) {
                           return std::to_string(threads.param) + "Threads";
                         });

}  // namespace
}  // namespace wendax
