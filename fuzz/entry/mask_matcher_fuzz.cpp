// libFuzzer program for the mask matcher: see checks/mask_matcher_check.h.

#include "checks/mask_matcher_check.h"
#include "entry/fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  return wendax::fuzz::RunCheck(wendax::fuzz::CheckMaskMatcher, pData, nSize);
}
