// libFuzzer program for the line reader: see checks/line_reader_check.h.

#include "checks/line_reader_check.h"
#include "entry/fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  return wendax::fuzz::RunCheck(wendax::fuzz::CheckLineReader, pData, nSize);
}
