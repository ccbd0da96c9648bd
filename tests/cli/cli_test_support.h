#pragma once
// Running wendax-cli in the CLI tests (WENDAX_CLI_PATH is the program built)
// and splitting what it wrote into lines.

#include <string>
#include <vector>

#include "support/run_program.h"

namespace wendax::testing {

inline ProgramResult Cli(std::vector<std::string> args, const std::string& strInput = "",
                         const std::string& strWorkDir = "") {
  args.insert(args.begin(), WENDAX_CLI_PATH);
  return RunProgram(args, strInput, strWorkDir);
}

// The lines of `text`, without their line feeds; a last line without one
// counts too.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t nStart = 0;
  while (nStart < text.size()) {
    const std::size_t nEnd = text.find('\n', nStart);
    lines.push_back(text.substr(nStart, nEnd - nStart));
    if (nEnd == std::string::npos) break;
    nStart = nEnd + 1;
  }
  return lines;
}

}  // namespace wendax::testing
