#pragma once
// One hit of a search run as the result list keeps it, and the comparison by
// which the result list is sorted.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wendax {

// The record behind one result row. The sort reads only these records, never
// the cell texts.
struct HitRecord {
  std::int64_t nLine = 0;  // line number in the file, counting reads from 1 (a sparse file holds
                           // more than 2^31)
  int nScore = 0;          // score in hundredths of a percent, 0 to 10000
  std::string strFile;     // the file name exactly as the search received it
};

// Sort keys of the result list: the column index whose header was clicked.
enum HitSortKey : int {
  SORT_BY_SCORE = 0,  // nScore descending, then file name ascending
  SORT_BY_FILE = 1,   // file name ascending
  SORT_BY_LINE = 3,   // nLine ascending, then file name ascending
};

// Negative when `first` sorts before `second` under `nKey`, positive when
// after, 0 when they are equal under that key. Any key other than 0, 1 and 3
// compares everything equal. File names compare byte by byte as unsigned
// 8-bit values, with no case folding.
int CompareHits(const HitRecord& first, const HitRecord& second, int nKey);

// Byte-wise unsigned comparison as strcmp does it: -1, 0 or 1.
int CompareFileNames(const std::string& first, const std::string& second);

// What the orders of hits read of one hit whose file name is kept apart:
// nFile indexes a list of names given with the keys.
struct DisplaySortKey {
  int nScore = 0;
  std::uint32_t nFile = 0;
  std::int64_t nLine = 0;
};

// CompareHits of two hits given by their keys, files[nFile] being their
// names.
int CompareHitKeys(const DisplaySortKey& first, const DisplaySortKey& second,
                   const std::vector<std::string_view>& files, int nKey);

// The rank of each of `files` among them, byte-wise ascending; equal names
// have one rank.
std::vector<std::uint32_t> RankFileNames(const std::vector<std::string_view>& files);

// Reorders `order` (indices into `keys`) as a stable sort by CompareHitKeys
// under `nKey` would, in linear time: the names are ranked once, and
// the keys sorted digit by digit. Every nFile must index `files`.
void StableSortByHitKey(std::vector<std::uint32_t>& order, const std::vector<DisplaySortKey>& keys,
                        const std::vector<std::string_view>& files, int nKey);

}  // namespace wendax
