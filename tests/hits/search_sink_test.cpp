// The score column's text, and how a batch of hits reaches a sink that
// hears hits one by one.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "hits/search_sink.h"

namespace wendax {
namespace {

std::string PrintfScoreText(float fScore) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(fScore));
  return text;
}

TEST(ScoreText, IsWhatPrintfWritesForEveryScoreAndItsNeighbours) {
  // Every score a pattern of up to 400 counted weight can give, and the
  // floats on either side of it, which lie closest to the halfway points
  // where rounding to one decimal can go wrong.
  int nFailures = 0;
  const auto check = [&nFailures](float fScore) {
    const std::string strExpected = PrintfScoreText(fScore);
    const std::string strGot = FormatScoreText(fScore);
    if (strGot != strExpected && ++nFailures <= 5) {
      ADD_FAILURE() << "score " << static_cast<double>(fScore) << ": " << strGot << ", printf: " << strExpected;
    }
  };
  for (int nCounted = 1; nCounted <= 400; ++nCounted) {
    for (int nFound = 0; nFound <= nCounted; ++nFound) {
      const auto fScore = static_cast<float>(static_cast<double>(nFound) / nCounted * 100.0);
      check(fScore);
      check(std::nextafter(fScore, 0.0F));
      check(std::nextafter(fScore, 200.0F));
    }
  }
  // Exact halves round to even, as printf does; and the extremes: the
  // signs of zero and of negative thresholds' neighbours, the largest
  // numbers written digit by digit and beyond, not-a-number, infinity.
  for (const float fScore : {0.25F,
                             0.75F,
                             12.25F,
                             12.75F,
                             99.75F,
                             0.05F,
                             0.0F,
                             -0.0F,
                             -0.25F,
                             -7.75F,
                             100.0F,
                             1e30F,
                             999999986991104.0F,
                             1000000000000000.0F,
                             1e15F,
                             4503599627370496.0F,
                             std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::denorm_min(),
                             std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN()}) {
    check(fScore);
  }
  // Floats of every magnitude, from their bits.
  std::mt19937 random(3);
  for (int n = 0; n < 100000; ++n) {
    const std::uint32_t nBits = random();
    float fScore = 0.0F;
    std::memcpy(&fScore, &nBits, sizeof fScore);
    check(fScore);
  }
  EXPECT_EQ(nFailures, 0);
}

// Hears hits one by one, as the dialog's sink does.
class CHitByHitSink final : public CSearchSink {
 public:
  void OnHit(const Hit& heard) override {
    const SearchHit hit(heard);
    calls.push_back("hit " + hit.record.strFile + ":" + std::to_string(hit.record.nLine) + "@" +
                    std::to_string(hit.nFileLine) + " " + std::to_string(hit.record.nScore) + " " +
                    FormatScoreText(static_cast<float>(hit.dScore)) + " '" + hit.strText + "'");
  }
  void OnProgress(int nRows, int nFilesHandedOver) override {
    calls.push_back("progress " + std::to_string(nRows) + "/" + std::to_string(nFilesHandedOver));
  }
  std::vector<std::string> calls;
};

TEST(HitBatch, ASinkHearsEachHitThenTheCountsAsOneThreadReportsThem) {
  HitBatch batch;
  batch.strFile = "dir/a.txt";
  batch.Add(3, 3, 6363, 63.636363636363633, "hello");
  batch.Add(9, 8, 10000, 100.0, "");
  batch.Add(12, 10, 5454, 54.545454545454547, std::string("tab\there", 8));
  CHitByHitSink sink;
  sink.OnHitBatch(std::move(batch), 7, 2);
  const std::vector<std::string> expected = {
      "hit dir/a.txt:3@3 6363 63.6 'hello'",       "progress 8/2",  "hit dir/a.txt:9@8 10000 100.0 ''", "progress 9/2",
      "hit dir/a.txt:12@10 5454 54.5 'tab\there'", "progress 10/2",
  };
  EXPECT_EQ(sink.calls, expected);
}

TEST(HitBatch, KeepsItsBestHitsInTheOrderFoundAndCountsTheOthers) {
  HitBatch batch;
  batch.strFile = "f.txt";
  // Lines with their scores, in the order found.
  const std::pair<int, int> hits[] = {{1, 5000}, {2, 9000}, {3, 5000}, {4, 10000}, {5, 9000}, {6, 7000}};
  // Each line's file line is 100 beyond it, and the even lines begin 511
  // bytes into theirs: the entries keep their own.
  std::vector<std::string> texts;
  for (const auto& [nLine, nScore] : hits) texts.push_back("line " + std::to_string(nLine));
  for (const auto& [nLine, nScore] : hits) {
    const std::uint64_t nOffset = nLine % 2 == 0 ? 511 : 0;
    batch.Add(Hit{batch.strFile, nLine, nLine + 100, nOffset, nScore, nScore / 100.0, texts[nLine - 1]});
  }
  batch.KeepBest(3);
  // The two at 90.0 and the one at 100.0, as they were found.
  ASSERT_EQ(batch.hits.size(), 3u);
  EXPECT_EQ(batch.nDropped, 3u);
  const int nLines[] = {2, 4, 5};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(batch.hits[i].nLine, nLines[i]);
    EXPECT_EQ(batch.hits[i].nFileLine, nLines[i] + 100);
    EXPECT_EQ(batch.hits[i].nScore, hits[nLines[i] - 1].second);
    EXPECT_EQ(batch.HitOf(batch.hits[i]).nLineOffset, nLines[i] % 2 == 0 ? 511u : 0u);
    EXPECT_EQ(batch.Text(batch.hits[i]), "line " + std::to_string(nLines[i]));
  }
  // Ties go to the earlier line; keeping more than there are changes nothing.
  batch.KeepBest(2);
  EXPECT_EQ(batch.hits[0].nLine, 2);
  EXPECT_EQ(batch.hits[1].nLine, 4);
  EXPECT_EQ(batch.nDropped, 4u);
  EXPECT_EQ(batch.lineOffsets.size(), 2u);
  batch.KeepBest(5);
  EXPECT_EQ(batch.hits.size(), 2u);
  EXPECT_EQ(batch.nDropped, 4u);
}

}  // namespace
}  // namespace wendax
