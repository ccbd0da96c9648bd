#pragma once
// One hit of a search run as the result list keeps it, and the comparison by
// which the result list is sorted.

#include <cstdint>
#include <string>

namespace wendax {

// The record behind one result row. The sort reads only these records, never
// the cell texts.
struct HitRecord {
  std::int64_t nLine = 0;  // line number in the file, counting reads from 1 (a sparse file holds
                           // more than 2^31)
  int nScore = 0;       // score in hundredths of a percent, 0 to 10000
  std::string strFile;  // the file name exactly as the search received it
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

}  // namespace wendax
