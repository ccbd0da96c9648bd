// Moving ignore rules to the top of their repository. What the moved rules
// mean is checked against git itself in tests/cli; here, the rewriting of
// the forms git reads specially.

#include "vcs/ignore_rules.h"

#include <gtest/gtest.h>

namespace wendax {
namespace {

TEST(RebaseIgnoreRules, EachRuleMeansFromTheTopWhatItMeantInItsDirectory) {
  const struct {
    const char* pszRules;
    const char* pszDir;
    const char* pszRebased;
  } cases[] = {
      // Without a '/' before the end: at any depth below the directory.
      {"*.log\n", "", "**/*.log\n"},
      {"*.log\n", "a/b/", "a/b/**/*.log\n"},
      {"build/\n", "a/", "a/**/build/\n"},
      // With one: relative to the directory.
      {"/x.txt\n", "", "/x.txt\n"},
      {"/x.txt\n", "a/", "a/x.txt\n"},
      {"doc/*.tmp\n", "a/", "a/doc/*.tmp\n"},
      {"**/cache\n", "a/", "a/**/cache\n"},
      // Negations keep their '!'.
      {"!keep.log\n", "a/", "!a/**/keep.log\n"},
      {"!/x\n", "a/", "!a/x\n"},
      // Comments, empty rules and a bare '/' go; CR LF and trailing blanks
      // are dropped as git drops them, a quoted blank stays.
      {"# c\n\n \n/\n!\nx.txt\r\ny  \nz\\ \nw\\  \n", "", "**/x.txt\n**/y\n**/z\\ \n**/w\\ \n"},
      {"last", "d/", "d/**/last\n"},
      {"\\#hash\n\\!bang\n", "d/", "d/**/\\#hash\nd/**/\\!bang\n"},
      // A directory's wildcard bytes are quoted; one that would start a
      // comment or a negation too; one holding a line feed gives no rules.
      {"*.txt\n", "w*[1]?\\/", "w\\*\\[1]\\?\\\\/**/*.txt\n"},
      {"x\n!y\n", "#a/", "\\#a/**/x\n!#a/**/y\n"},
      {"x\n", "new\nline/", ""},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(RebaseIgnoreRules(testCase.pszRules, testCase.pszDir), testCase.pszRebased)
        << testCase.pszRules << " in '" << testCase.pszDir << "'";
  }
}

}  // namespace
}  // namespace wendax
