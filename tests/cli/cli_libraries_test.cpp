// What wendax-cli loads: libgit2 only when --ignore-vcs asks for what git
// ignores, as the dynamic loader itself reports (LD_DEBUG).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_test_support.h"
#include "support/temp_dir.h"

namespace wendax {
namespace {

using testing::CTempDir;
using testing::ProgramResult;
using testing::RunProgram;

// What the loader says it initialised for a run of wendax-cli with `args`,
// and the run's output.
ProgramResult RunTracingLoads(const std::vector<std::string>& args) {
  std::vector<std::string> command = {"/usr/bin/env", "LD_DEBUG=files", WENDAX_CLI_PATH};
  command.insert(command.end(), args.begin(), args.end());
  return RunProgram(command);
}

TEST(CliLibraries, LibgitIsLoadedOnlyForIgnoreVcs) {
  const CTempDir dir;
  const std::string strFile = dir.WriteFile("a.txt", "hello world\n");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--version"}, {"hello world", strFile}, {"-c", "--sort", "path", "hello world", dir.Path()}}) {
    const ProgramResult result = RunTracingLoads(args);
    EXPECT_NE(result.strErr.find("calling init:"), std::string::npos) << "the loader reported nothing";
    EXPECT_EQ(result.strErr.find("libgit2"), std::string::npos) << ::testing::PrintToString(args);
  }
  const ProgramResult vcs = RunTracingLoads({"--ignore-vcs", "hello world", dir.Path()});
  EXPECT_NE(vcs.strErr.find("libgit2.so"), std::string::npos) << vcs.strErr;
  EXPECT_NE(vcs.strOut.find(strFile), std::string::npos) << vcs.strOut;
}

}  // namespace
}  // namespace wendax
