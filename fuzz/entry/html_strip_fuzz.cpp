// libFuzzer program for the tag stripping: see checks/html_strip_check.h.

#include "checks/html_strip_check.h"
#include "entry/fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  return wendax::fuzz::RunCheck(wendax::fuzz::CheckHtmlStrip, pData, nSize);
}
