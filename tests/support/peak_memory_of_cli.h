#pragma once
// The peak resident memory of a run of wendax-cli, measured by the
// peak-memory program (tests/support/peak_memory.cpp).

#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace wendax::testing {

// Runs wendax-cli with `args` (its output thrown away) and gives its peak
// resident memory in KiB, or -1 when it did not end with `nStatus`. Needs
// WENDAX_CLI_PATH and WENDAX_PEAK_MEMORY_PATH.
inline long PeakMemoryOfCli(const std::vector<std::string>& args, int nStatus = 0) {
#ifdef WENDAX_TEST_UNDER_SANITIZER
  // AddressSanitizer holds freed memory back in a quarantine, which would
  // count as memory the program keeps.
  const char* pszOptions = std::getenv("ASAN_OPTIONS");
  const std::string strOptions =
      std::string(pszOptions != nullptr ? pszOptions : "") + ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
  ::setenv("ASAN_OPTIONS", strOptions.c_str(), 1);
#endif
  std::vector<std::string> command = {WENDAX_PEAK_MEMORY_PATH, WENDAX_CLI_PATH};
  command.insert(command.end(), args.begin(), args.end());
  const ProgramResult result = RunProgram(command);
  if (result.nExitStatus != nStatus) return -1;
  return std::stol(result.strOut);
}

}  // namespace wendax::testing
