// libFuzzer program for the default file: see checks/default_file_check.h.

#include "checks/default_file_check.h"
#include "entry/fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  return wendax::fuzz::RunCheck(wendax::fuzz::CheckDefaultFile, pData, nSize);
}
