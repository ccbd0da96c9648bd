#include "hits/hit_record.h"

#include "hits/stable_sort_by_integer.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace wendax {

namespace {

// The order of two hits under `nKey` from their scores and lines, and the
// order of their names, which `fnNameOrder` gives when it is needed.
template <class NameOrder>
int CompareByKey(int nFirstScore, std::int64_t nFirstLine, int nSecondScore, std::int64_t nSecondLine,
                 NameOrder fnNameOrder, int nKey) {
  switch (nKey) {
    case SORT_BY_SCORE:
      if (nFirstScore != nSecondScore) return nFirstScore > nSecondScore ? -1 : 1;
      return fnNameOrder();
    case SORT_BY_FILE: return fnNameOrder();
    case SORT_BY_LINE:
      if (nFirstLine != nSecondLine) return nFirstLine < nSecondLine ? -1 : 1;
      return fnNameOrder();
    default: return 0;
  }
}

int Sign(int nValue) { return (nValue > 0) - (nValue < 0); }

}  // namespace

int CompareFileNames(const std::string& first, const std::string& second) {
  // std::string::compare uses char_traits<char>, which compares as unsigned
  // char, so bytes above 0x7F sort after ASCII exactly as strcmp does.
  const int nResult = first.compare(second);
  return (nResult > 0) - (nResult < 0);
}

int CompareHits(const HitRecord& first, const HitRecord& second, int nKey) {
  return CompareByKey(
      first.nScore, first.nLine, second.nScore, second.nLine,
      [&first, &second] { return CompareFileNames(first.strFile, second.strFile); }, nKey);
}

int CompareHitKeys(const DisplaySortKey& first, const DisplaySortKey& second,
                   const std::vector<std::string_view>& files, int nKey) {
  return CompareByKey(
      first.nScore, first.nLine, second.nScore, second.nLine,
      [&] { return Sign(files[first.nFile].compare(files[second.nFile])); }, nKey);
}

std::vector<std::uint32_t> RankFileNames(const std::vector<std::string_view>& files) {
  std::vector<std::uint32_t> byName(files.size());
  for (std::size_t i = 0; i < byName.size(); ++i) byName[i] = static_cast<std::uint32_t>(i);
  // As CompareFileNames: char_traits<char> compares bytes as unsigned char.
  std::sort(byName.begin(), byName.end(),
            [&files](std::uint32_t nFirst, std::uint32_t nSecond) { return files[nFirst] < files[nSecond]; });
  std::vector<std::uint32_t> rank(files.size());
  std::uint32_t nRank = 0;
  for (std::size_t i = 0; i < byName.size(); ++i) {
    if (i > 0 && files[byName[i - 1]] != files[byName[i]]) ++nRank;
    rank[byName[i]] = nRank;
  }
  return rank;
}

void StableSortByHitKey(std::vector<std::uint32_t>& order, const std::vector<DisplaySortKey>& keys,
                        const std::vector<std::string_view>& files, int nKey) {
  if (nKey != SORT_BY_SCORE && nKey != SORT_BY_FILE && nKey != SORT_BY_LINE) return;  // all equal
  // The last key sorted decides first: the name, then the score or line.
  const std::vector<std::uint32_t> rank = RankFileNames(files);
  StableSortByInteger(order, [&](std::uint32_t i) { return static_cast<std::int64_t>(rank[keys[i].nFile]); });
  if (nKey == SORT_BY_SCORE) {
    StableSortByInteger(order, [&](std::uint32_t i) { return -static_cast<std::int64_t>(keys[i].nScore); });
  } else if (nKey == SORT_BY_LINE) {
    StableSortByInteger(order, [&](std::uint32_t i) { return static_cast<std::int64_t>(keys[i].nLine); });
  }
}

}  // namespace wendax
