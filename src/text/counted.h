#pragma once
// A count and what it counts, as the programs' English messages say it:
// "1 file", "2 files", "0 rows". Every message that counts takes it, so that
// none says "1 files".

#include <cstdint>
#include <string>
#include <string_view>

namespace wendax {

inline std::string Counted(std::uint64_t nCount, std::string_view strWhat) {
  return std::to_string(nCount) + " " + std::string(strWhat) + (nCount == 1 ? "" : "s");
}

}  // namespace wendax
