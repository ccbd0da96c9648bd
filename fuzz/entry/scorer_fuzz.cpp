// libFuzzer program for the scorer: see checks/scorer_check.h.

#include "checks/scorer_check.h"
#include "entry/fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  return wendax::fuzz::RunCheck(wendax::fuzz::CheckScorer, pData, nSize);
}
