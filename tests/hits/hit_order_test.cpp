// The display order computed on integer keys against the plain comparison of
// hit records, and hits handed over in batches against hits handed over
// one by one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "hits/hit_order.h"
#include "run/parallel_search.h"
#include "run/search_run.h"
#include "support/temp_dir.h"

namespace wendax {
namespace {

using testing::CTempDir;

// Names that differ only in bytes above 0x7F, in case, by a prefix, by an
// embedded NUL, and the empty name.
const std::vector<std::string>& NamePool() {
  static const std::vector<std::string> kNames = {"",
                                                  "a",
                                                  "A",
                                                  "ab",
                                                  "a\xFF",
                                                  "a\x7F",
                                                  "\xE4",
                                                  "\xC3\xA4",
                                                  "\xC3\xA4x",
                                                  "b/c",
                                                  "b/c.txt",
                                                  "b/c.txtx",
                                                  std::string("a\0b", 3),
                                                  "a\x80",
                                                  "Z",
                                                  "z",
                                                  "\x01"};
  return kNames;
}

// The order as a stable sort with the plain comparison gives it.
void PlainSort(std::vector<SearchHit>& hits) {
  std::stable_sort(hits.begin(), hits.end(), [](const SearchHit& first, const SearchHit& second) {
    const int nOrder = CompareHits(first.record, second.record, SORT_BY_SCORE);
    if (nOrder != 0) return nOrder < 0;
    return first.record.nLine < second.record.nLine;
  });
}

// Random hits in runs of one file, as a run finds them; the text is the
// order found, so that the order among equal hits shows.
std::vector<SearchHit> RandomHits(std::mt19937& random, std::size_t nCount, int nScores, int nLines) {
  const std::vector<std::string>& names = NamePool();
  std::vector<SearchHit> hits;
  while (hits.size() < nCount) {
    const std::string& strFile = names[random() % names.size()];
    const std::size_t nRun = 1 + random() % 20;
    for (std::size_t i = 0; i < nRun && hits.size() < nCount; ++i) {
      SearchHit hit;
      hit.record.strFile = strFile;
      hit.record.nScore = static_cast<int>(random() % static_cast<unsigned>(nScores)) * (10001 / nScores);
      hit.record.nLine = 1 + static_cast<int>(random() % static_cast<unsigned>(nLines));
      hit.strText = std::to_string(hits.size());
      hits.push_back(std::move(hit));
    }
  }
  return hits;
}

std::vector<std::string> Describe(const std::vector<SearchHit>& hits) {
  std::vector<std::string> lines;
  for (const SearchHit& hit : hits) {
    lines.push_back(std::to_string(hit.record.nScore) + " " + hit.record.strFile + ":" +
                    std::to_string(hit.record.nLine) + " #" + hit.strText);
  }
  return lines;
}

TEST(HitOrder, SortForDisplayMatchesTheStableSortByTheComparison) {
  std::mt19937 random(7);
  struct Shape {
    std::size_t nCount;
    int nScores;
    int nLines;
  };
  // Few scores and lines, so that many hits are equal in all three keys;
  // then all scores from 0 to 10000.
  for (const Shape shape : {Shape{0, 1, 1}, Shape{1, 1, 1}, Shape{5000, 3, 4}, Shape{20000, 40, 50},
                            Shape{20000, 10001, 1000}, Shape{3000, 1, 1}}) {
    std::vector<SearchHit> hits = RandomHits(random, shape.nCount, shape.nScores, shape.nLines);
    std::vector<SearchHit> expected = hits;
    PlainSort(expected);
    SortHitsForDisplay(hits);
    ASSERT_EQ(Describe(hits), Describe(expected)) << shape.nCount << " hits, " << shape.nScores << " scores";
  }
}

// Hits as a run finds them: file by file, lines ascending; with bRepeat,
// some files are searched twice (named twice), so their hits come twice.
std::vector<SearchHit> FoundOrderHits(std::mt19937& random, bool bRepeat) {
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i)
    names.push_back(NamePool()[random() % NamePool().size()] + std::to_string(random() % 400));
  if (bRepeat) {
    for (int i = 0; i < 20; ++i) names.push_back(names[random() % names.size()]);
  }
  std::shuffle(names.begin(), names.end(), random);
  std::vector<SearchHit> hits;
  for (const std::string& strFile : names) {
    int nLine = 0;
    for (unsigned k = random() % 60; k > 0; --k) {
      nLine += 1 + static_cast<int>(random() % 5);
      SearchHit hit;
      hit.record = HitRecord{nLine, static_cast<int>(random() % 4) * 1500 + 4000, strFile};
      hit.strText = std::to_string(hits.size());
      hits.push_back(std::move(hit));
    }
  }
  return hits;
}

TEST(HitOrder, HitsInTheOrderARunFindsThemSortAsTheComparisonSortsThem) {
  std::mt19937 random(13);
  for (int nRound = 0; nRound < 6; ++nRound) {
    std::vector<SearchHit> hits = FoundOrderHits(random, nRound % 2 == 1);
    std::vector<SearchHit> expected = hits;
    PlainSort(expected);
    SortHitsForDisplay(hits);
    ASSERT_EQ(Describe(hits), Describe(expected)) << "round " << nRound;
  }
}

TEST(HitOrder, ScoresOutsideZeroToTenThousandSortAsTheComparisonSortsThem) {
  std::mt19937 random(3);
  std::vector<SearchHit> hits = RandomHits(random, 5000, 1, 30);
  static const int kScores[] = {-2147483647 - 1, -7, -1, 0, 1, 5000, 9999, 10000, 10001, 2147483647};
  for (SearchHit& hit : hits) hit.record.nScore = kScores[random() % 10];
  std::vector<SearchHit> expected = hits;
  PlainSort(expected);
  SortHitsForDisplay(hits);
  EXPECT_EQ(Describe(hits), Describe(expected));
}

// The hits as batches: each run of one file's hits, cut at random places
// as a file split into pieces is; the text is the hit's index.
std::vector<HitBatch> AsBatches(std::mt19937& random, const std::vector<SearchHit>& hits) {
  std::vector<HitBatch> batches;
  for (std::size_t i = 0; i < hits.size(); ++i) {
    if (batches.empty() || batches.back().strFile != hits[i].record.strFile || random() % 8 == 0) {
      batches.emplace_back().strFile = hits[i].record.strFile;
    }
    batches.back().Add(hits[i].record.nLine, hits[i].nFileLine, hits[i].record.nScore, 0.0, hits[i].strText);
  }
  return batches;
}

TEST(HitOrder, BatchesSortAsTheComparisonSortsTheirHits) {
  std::mt19937 random(17);
  std::vector<std::vector<SearchHit>> cases;
  for (int nRound = 0; nRound < 4; ++nRound) cases.push_back(FoundOrderHits(random, nRound % 2 == 1));
  cases.push_back(RandomHits(random, 20000, 40, 50));  // lines in any order within a file
  cases.push_back(RandomHits(random, 3000, 1, 1));     // all equal but for the order found
  cases.push_back({});
  std::vector<SearchHit> outOfRange = RandomHits(random, 2000, 3, 30);
  for (SearchHit& hit : outOfRange) hit.record.nScore = static_cast<int>(random() % 3) * 20000 - 20000;
  cases.push_back(outOfRange);
  // Lines as far into a file as a sparse one goes, beyond what the one key
  // of the common sort holds, and right at its end.
  std::vector<SearchHit> farLines = RandomHits(random, 2000, 3, 30);
  for (SearchHit& hit : farLines) {
    if (random() % 4 == 0) hit.record.nLine += std::int64_t{1} << (28 + random() % 6);
  }
  cases.push_back(farLines);
  std::vector<SearchHit> lastLines = RandomHits(random, 2000, 3, 30);
  for (SearchHit& hit : lastLines) hit.record.nLine = (std::int64_t{1} << 29) - hit.record.nLine;
  cases.push_back(lastLines);
  for (std::size_t nCase = 0; nCase < cases.size(); ++nCase) {
    const std::vector<SearchHit>& hits = cases[nCase];
    const std::vector<HitBatch> batches = AsBatches(random, hits);
    std::vector<SearchHit> ordered;
    for (const BatchedHitPlace& place : DisplayOrderOfBatches(batches)) {
      ASSERT_LT(place.nBatch, batches.size());
      ASSERT_LT(place.nHit, batches[place.nBatch].hits.size());
      ordered.push_back(
          hits[std::stoul(std::string(batches[place.nBatch].Text(batches[place.nBatch].hits[place.nHit])))]);
    }
    std::vector<SearchHit> expected = hits;
    PlainSort(expected);
    ASSERT_EQ(Describe(ordered), Describe(expected)) << "case " << nCase;
  }
}

TEST(HitOrder, DisplayOrderRanksEqualNamesListedApartAsOne) {
  std::mt19937 random(11);
  const std::vector<std::string>& names = NamePool();
  // Each name listed three times, at scattered indices.
  std::vector<std::string> files;
  for (int i = 0; i < 3; ++i) files.insert(files.end(), names.begin(), names.end());
  std::shuffle(files.begin(), files.end(), random);
  const std::vector<std::string_view> views(files.begin(), files.end());

  std::vector<DisplaySortKey> keys;
  std::vector<SearchHit> hits;
  for (int i = 0; i < 10000; ++i) {
    const DisplaySortKey key{static_cast<int>(random() % 5) * 2500, static_cast<std::uint32_t>(random() % files.size()),
                             1 + static_cast<int>(random() % 6)};
    keys.push_back(key);
    SearchHit hit;
    hit.record = HitRecord{key.nLine, key.nScore, files[key.nFile]};
    hit.strText = std::to_string(i);
    hits.push_back(std::move(hit));
  }
  const std::vector<std::uint32_t> order = DisplayOrder(keys, views);
  ASSERT_EQ(order.size(), hits.size());
  std::vector<SearchHit> ordered;
  for (const std::uint32_t nIndex : order) {
    ASSERT_LT(nIndex, hits.size());
    ordered.push_back(hits[nIndex]);
  }
  PlainSort(hits);
  EXPECT_EQ(Describe(ordered), Describe(hits));
}

TEST(HitOrder, ColumnSortsOnKeysAreStableSortsByTheComparison) {
  // Names listed more than once, scores and lines with many ties (negative
  // and large ones too), and orders not sorted by anything, so that every
  // key and the stability show; key 2 and unknown keys leave the order.
  std::mt19937 random(23);
  std::vector<std::string> files;
  for (int i = 0; i < 2; ++i) files.insert(files.end(), NamePool().begin(), NamePool().end());
  std::shuffle(files.begin(), files.end(), random);
  const std::vector<std::string_view> views(files.begin(), files.end());
  static const int kScores[] = {-5, 0, 4117, 4117, 10000, 2147483647};
  static const int kLines[] = {-2147483647 - 1, 1, 2, 10, 65537, 2147483647};
  for (const std::size_t nCount : {std::size_t{0}, std::size_t{1}, std::size_t{7000}}) {
    std::vector<DisplaySortKey> keys(nCount);
    for (DisplaySortKey& key : keys) {
      key = DisplaySortKey{kScores[random() % 6], static_cast<std::uint32_t>(random() % files.size()),
                           kLines[random() % 6]};
    }
    std::vector<std::uint32_t> start(nCount);
    for (std::uint32_t i = 0; i < nCount; ++i) start[i] = i;
    std::shuffle(start.begin(), start.end(), random);
    for (const int nKey : {int{SORT_BY_SCORE}, int{SORT_BY_FILE}, 2, int{SORT_BY_LINE}, 9}) {
      std::vector<std::uint32_t> expected = start;
      std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t nFirst, std::uint32_t nSecond) {
        const HitRecord first{keys[nFirst].nLine, keys[nFirst].nScore, files[keys[nFirst].nFile]};
        const HitRecord second{keys[nSecond].nLine, keys[nSecond].nScore, files[keys[nSecond].nFile]};
        const int nOrder = CompareHits(first, second, nKey);
        EXPECT_EQ(CompareHitKeys(keys[nFirst], keys[nSecond], views, nKey), nOrder);
        return nOrder < 0;
      });
      std::vector<std::uint32_t> order = start;
      StableSortByHitKey(order, keys, views, nKey);
      ASSERT_EQ(order, expected) << nCount << " hits, key " << nKey;
    }
  }
}

// Keeps a copy of each hit it is handed, the file name too, as a sink may,
// and counts them.
class CTakingSink final : public CSearchSink {
 public:
  void OnHit(const Hit& hit) override {
    ++m_nMoved;
    m_hits.emplace_back(hit);
  }

  std::vector<SearchHit> m_hits;
  int m_nMoved = 0;
};

std::vector<std::string> Transcript(const std::vector<SearchHit>& hits) {
  std::vector<std::string> lines;
  for (const SearchHit& hit : hits) {
    lines.push_back(hit.record.strFile + ":" + std::to_string(hit.record.nLine) + " " +
                    std::to_string(hit.record.nScore) + " " + std::to_string(hit.dScore) + " " + hit.strText);
  }
  return lines;
}

TEST(HitOrder, HitsMovedToTheSinkKeepEveryFieldAndTheirFileNames) {
  const CTempDir dir;
  std::mt19937 random(5);
  static const char* const kWords[] = {"hello", "world", "help", "yellow", "word", "wold"};
  std::vector<SearchListRow> rows;
  // Small files with long and short names, and a file split into pieces.
  for (int i = 0; i < 12; ++i) {
    std::string text;
    const std::size_t nSize = i == 5 ? 40000 : 500 + random() % 2000;
    while (text.size() < nSize) {
      for (unsigned k = 0; k < 1 + random() % 4; ++k) text += std::string(kWords[random() % 6]) + " ";
      text += "\n";
    }
    const std::string strName = i % 2 == 0 ? "f" + std::to_string(i) + ".txt"
                                           : "a-rather-long-name-beyond-any-short-buffer-" + std::to_string(i) + ".txt";
    rows.push_back(SearchListRow{dir.WriteFile(strName, text), std::nullopt});
  }
  CFuzzyMatcher matcher;
  matcher.SetPattern("hello world");
  SearchOptions options;
  CTakingSink single;
  RunSearch("hello world", rows, options, single);
  ASSERT_GT(single.m_hits.size(), 100u);

  for (const int nThreads : {2, 5}) {
    CTakingSink parallel;
    {
      CParallelSearch search(matcher, options, parallel, nThreads, 4096);
      search.Run(rows);
    }
    EXPECT_EQ(parallel.m_nMoved, static_cast<int>(parallel.m_hits.size())) << nThreads << " threads";
    EXPECT_EQ(Transcript(parallel.m_hits), Transcript(single.m_hits)) << nThreads << " threads";
  }
}

}  // namespace
}  // namespace wendax
