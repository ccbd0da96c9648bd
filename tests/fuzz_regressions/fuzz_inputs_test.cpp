// Every fuzz target's check on every input of its seed corpus
// (fuzz/corpus/<target>) and of its regressions (fuzz/regressions/<target>):
// an input on which the engine and its reference disagree fails the test
// with the check's account of the disagreement. The directories are read
// when the test runs, so an input added there is tested without a rebuild.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "checks/default_file_check.h"
#include "checks/html_strip_check.h"
#include "checks/line_reader_check.h"
#include "checks/mask_matcher_check.h"
#include "checks/scorer_check.h"

namespace wendax::fuzz {
namespace {

namespace fs = std::filesystem;

struct FuzzTarget {
  const char* szName;  // its directory under fuzz/corpus and fuzz/regressions
  CheckFunction check;
};

void PrintTo(const FuzzTarget& target, std::ostream* pOut) { *pOut << target.szName; }

const FuzzTarget kTargets[] = {
    {"scorer", CheckScorer},        {"mask_matcher", CheckMaskMatcher}, {"line_reader", CheckLineReader},
    {"html_strip", CheckHtmlStrip}, {"default_file", CheckDefaultFile},
};

const fs::path kFuzzDir = WENDAX_FUZZ_DIR;

// The files in `dir`, in name order; none when it does not exist.
std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string FileBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class FuzzInputs : public testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzInputs, EverySeedAndRegressionPasses) {
  const FuzzTarget& target = GetParam();
  const std::vector<fs::path> seeds = FilesIn(kFuzzDir / "corpus" / target.szName);
  ASSERT_FALSE(seeds.empty()) << "no seed inputs in " << (kFuzzDir / "corpus" / target.szName);
  std::vector<fs::path> inputs = seeds;
  for (const fs::path& path : FilesIn(kFuzzDir / "regressions" / target.szName)) inputs.push_back(path);

  for (const fs::path& path : inputs) {
    std::ifstream probe(path, std::ios::binary);
    ASSERT_TRUE(probe.good()) << "cannot read " << path;
    EXPECT_EQ(target.check(FileBytes(path)), "") << "for the input " << path;
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<FuzzTarget>& paramInfo) { return paramInfo.param.szName; });

// A directory of inputs that is named after no target would never be run.
TEST(FuzzInputDirectories, EachNamesATarget) {
  for (const char* szKind : {"corpus", "regressions"}) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(kFuzzDir / szKind, error)) {
      const std::string strName = entry.path().filename().string();
      const bool bKnown = std::any_of(std::begin(kTargets), std::end(kTargets),
                                      [&](const FuzzTarget& target) { return strName == target.szName; });
      EXPECT_TRUE(entry.is_directory() && bKnown) << entry.path() << " is not the directory of a fuzz target";
    }
  }
}

}  // namespace
}  // namespace wendax::fuzz
