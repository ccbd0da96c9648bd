#pragma once
// The libFuzzer entry of one check: each fuzz program defines
// LLVMFuzzerTestOneInput by handing its input to its check, and a finding
// aborts, so that libFuzzer reports it and keeps the input as a crash file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "checks/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize);

namespace wendax::fuzz {

inline int RunCheck(CheckFunction check, const std::uint8_t* pData, std::size_t nSize) {
  const CheckFinding finding = check(std::string_view(reinterpret_cast<const char*>(pData), nSize));
  if (!finding.empty()) {
    std::fprintf(stderr, "%s\n", finding.c_str());
    std::abort();
  }
  return 0;
}

}  // namespace wendax::fuzz
