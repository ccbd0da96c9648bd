#include "match/hit_record.h"

namespace wendax {

int CompareFileNames(const std::string& first, const std::string& second) {
  // std::string::compare uses char_traits<char>, which compares as unsigned
  // char, so bytes above 0x7F sort after ASCII exactly as strcmp does.
  const int nResult = first.compare(second);
  return (nResult > 0) - (nResult < 0);
}

int CompareHits(const HitRecord& first, const HitRecord& second, int nKey) {
  switch (nKey) {
    case SORT_BY_SCORE:
      if (first.nScore != second.nScore) return first.nScore > second.nScore ? -1 : 1;
      return CompareFileNames(first.strFile, second.strFile);
    case SORT_BY_FILE:
      return CompareFileNames(first.strFile, second.strFile);
    case SORT_BY_LINE:
      if (first.nLine != second.nLine) return first.nLine < second.nLine ? -1 : 1;
      return CompareFileNames(first.strFile, second.strFile);
    default:
      return 0;
  }
}

}  // namespace wendax
