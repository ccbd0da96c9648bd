// wendax-cli walks its directories on its worker threads: on random trees
// with directories that cannot be opened, listed or entered, unreadable
// files, links and loops, every output (the lines, -l, -c, --json, the
// messages, the --stats counts and the exit status) is the same bytes for
// any -j.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/random_tree.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace wendax {
namespace {

using testing::CRandomTree;
using testing::CTempDir;
using testing::ProgramResult;
using testing::RunProgram;

// What a run wrote to stderr but for the lines of --stats that time it.
std::string UntimedMessages(const std::string& strErr) {
  std::string kept;
  for (std::size_t nStart = 0; nStart < strErr.size();) {
    std::size_t nEnd = strErr.find('\n', nStart);
    nEnd = nEnd == std::string::npos ? strErr.size() : nEnd + 1;
    const std::string strLine = strErr.substr(nStart, nEnd - nStart);
    if (!strLine.ends_with(" seconds\n") && !strLine.ends_with(" MB/s\n")) kept += strLine;
    nStart = nEnd;
  }
  return kept;
}

TEST(CliParallelWalk, EveryOutputIsTheSameBytesForAnyNumberOfThreads) {
  const CTempDir dir;
  // 'nobody' must reach the trees when the test runs as root.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  std::mt19937 random(9);
  CRandomTree tree(dir, random, 3000, true);
  for (const char* pszTree : {"a", "b", "c"}) tree.Make(pszTree, 0, 4);
  // A file split into pieces of a MiB.
  dir.WriteFile("c/big.txt", testing::Text(random, 2500000));
  dir.WriteFile("b/hello.txt", "hello world\n");

  // Permissions do not bind root: run the tool as 'nobody' then.
  std::vector<std::string> prefix;
  if (::geteuid() == 0) prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  prefix.push_back(WENDAX_CLI_PATH);
  const std::vector<std::string> names = {dir / "a",    dir / "b/d0", dir / "b/hello.txt",
                                          dir / "gone", dir / "c",    dir / "a"};
  const std::vector<std::vector<std::string>> optionSets = {{"--stats"},
                                                            {"-a", "-t", "30", "--stats"},
                                                            {"-a", "-L", "--stats"},
                                                            {"-c", "-a"},
                                                            {"-l"},
                                                            {"--json", "-a", "-t", "20"},
                                                            {"-d", "2", "-g", "*.txt"},
                                                            {"--top", "7", "-a"},
                                                            {"-a", "--whole-lines", "-m", "2"}};
  for (const std::vector<std::string>& options : optionSets) {
    std::string strOptions;
    for (const std::string& strOption : options) strOptions += strOption + " ";
    SCOPED_TRACE(strOptions);
    const auto run = [&](const char* pszJobs) {
      std::vector<std::string> args = prefix;
      args.push_back(pszJobs);
      args.insert(args.end(), options.begin(), options.end());
      args.emplace_back("hello world");
      args.insert(args.end(), names.begin(), names.end());
      return RunProgram(args);
    };
    const ProgramResult single = run("-j1");
    ASSERT_NE(single.strOut, "");
    for (const char* pszJobs : {"-j2", "-j3", "-j8"}) {
      const ProgramResult parallel = run(pszJobs);
      EXPECT_EQ(parallel.nExitStatus, single.nExitStatus) << pszJobs;
      EXPECT_EQ(parallel.strOut, single.strOut) << pszJobs;
      EXPECT_EQ(UntimedMessages(parallel.strErr), UntimedMessages(single.strErr)) << pszJobs;
    }
  }
}

}  // namespace
}  // namespace wendax
