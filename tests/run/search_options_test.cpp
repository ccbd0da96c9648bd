// The options of a search from what the user asked for, as both programs
// make them.

#include "run/search_options.h"

#include <gtest/gtest.h>

#include "run/thread_count.h"

namespace wendax {
namespace {

// The three flags are not all alike and the threshold is negative, so a dropped sign or a type
// check swapped with another flag shows up. -12.5 has an exact binary form, which lets EXPECT_EQ
// compare the floats.
TEST(MakeSearchOptions, TakesTheSettingsAndLeavesTheRestAsDefault) {
  const SearchOptions options = MakeSearchOptions(SearchSettings{-12.5f, false, true, true, 3});
  EXPECT_EQ(options.fThreshold, -12.5f);
  EXPECT_FALSE(options.bCheckType);
  EXPECT_TRUE(options.bOemConvert);
  EXPECT_TRUE(options.walk.bFollowLinks);
  EXPECT_EQ(options.nThreads, 3);
  // What only wendax-cli asks for stays off.
  const SearchOptions defaults;
  // Compared with a default-constructed SearchOptions and not with literals, so a changed default
  // does not break the test.
  EXPECT_EQ(options.bDashIsStandardInput, defaults.bDashIsStandardInput);
  EXPECT_EQ(options.bSkipBinaryFiles, defaults.bSkipBinaryFiles);
  EXPECT_EQ(options.bWholeLines, defaults.bWholeLines);
  EXPECT_EQ(options.nBestHitsPerFile, defaults.nBestHitsPerFile);
  EXPECT_EQ(options.walk.naming, defaults.walk.naming);
  EXPECT_EQ(options.walk.pFilters, nullptr);
  // A default stop token has no stop state behind it, so nobody can ask this search to stop.
  EXPECT_FALSE(options.stopToken.stop_possible());
}

// The flags are the reverse of those in the test above, so no flag can pass by being fixed at one
// value.
TEST(MakeSearchOptions, WithoutAThreadCountSearchesOnEveryCpuItMayUse) {
  const SearchOptions options = MakeSearchOptions(SearchSettings{50.0f, true, false, false, std::nullopt});
  EXPECT_EQ(options.nThreads, DefaultThreadCount());
  EXPECT_EQ(options.fThreshold, 50.0f);
  EXPECT_TRUE(options.bCheckType);
  EXPECT_FALSE(options.bOemConvert);
  EXPECT_FALSE(options.walk.bFollowLinks);
}

}  // namespace
}  // namespace wendax
