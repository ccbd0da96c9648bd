// The rules of one ignore file: how its lines are read and which rule
// decides for a path. Whole trees are held against git itself in tests/cli.

#include "vcs/ignore_rules.h"

#include <gtest/gtest.h>

namespace wendax {
namespace {

constexpr IgnoreDecision kIgnored = IgnoreDecision::kIgnored;
constexpr IgnoreDecision kKept = IgnoreDecision::kKept;
constexpr IgnoreDecision kUndecided = IgnoreDecision::kUndecided;

TEST(IgnoreRules, TheLastRuleThatMatchesDecides) {
  const struct {
    const char* pszRules;
    const char* pszPath;
    bool bDirectory;
    IgnoreDecision decision;
  } cases[] = {
      // A name without '/': at any depth, against the last name only.
      {"*.log\n!keep.log\n", "a/x.log", false, kIgnored},
      {"*.log\n!keep.log\n", "a/keep.log", false, kKept},
      {"*.log\n!keep.log\n", "x.txt", false, kUndecided},
      {"x.log\n", "x.log/y", false, kUndecided},
      {"a\n!a\na\n", "a", false, kIgnored},
      {"a\n!a\n", "a", false, kKept},
      // A trailing '/': directories only.
      {"build/\n", "build", true, kIgnored},
      {"build/\n", "build", false, kUndecided},
      {"build/\n", "a/build", true, kIgnored},
      {"!build/\n", "build", true, kKept},
      // A '/' elsewhere: the whole path below the file's directory.
      {"/x\n", "x", false, kIgnored},
      {"/x\n", "a/x", false, kUndecided},
      {"doc/*.tmp\n", "doc/a.tmp", false, kIgnored},
      {"doc/*.tmp\n", "a/doc/a.tmp", false, kUndecided},
      {"doc/*.tmp\n", "doc/x/a.tmp", false, kUndecided},
      {"doc/**/*.tmp\n", "doc/x/y/a.tmp", false, kIgnored},
      {"a/b/\n", "a/b", true, kIgnored},
      // Lines: comments and empty rules, CR LF, trailing blanks, quotes, a
      // byte order mark, and no line feed at the end.
      {"# *.txt\n\n   \n!\n/\n", "a.txt", false, kUndecided},
      {"a.txt  \n", "a.txt", false, kIgnored},
      {"b\\ \n", "b ", false, kIgnored},
      {"b\\  \n", "b ", false, kIgnored},
      {"c.txt\r\n", "c.txt", false, kIgnored},
      {"c.txt\r", "c.txt", false, kIgnored},
      {"\xEF\xBB\xBF"
       "d.txt\n",
       "d.txt", false, kIgnored},
      {"\\#h\n", "#h", false, kIgnored},
      {"\\!b\n", "!b", false, kIgnored},
      {"e.txt", "e.txt", false, kIgnored},
      {"tab\t\n", "tab", false, kUndecided},  // only blanks are dropped
  };
  for (const auto& test : cases) {
    EXPECT_EQ(CIgnoreRules(test.pszRules, false).Decide(test.pszPath, test.bDirectory), test.decision)
        << "'" << test.pszRules << "' for '" << test.pszPath << "'" << (test.bDirectory ? " (a directory)" : "");
  }
}

TEST(IgnoreRules, IgnoringCaseFoldsAsciiLetters) {
  EXPECT_EQ(CIgnoreRules("*.TXT\n", true).Decide("a/b.txt", false), kIgnored);
  EXPECT_EQ(CIgnoreRules("*.TXT\n", false).Decide("a/b.txt", false), kUndecided);
  EXPECT_EQ(CIgnoreRules("Doc/\n", true).Decide("doc", true), kIgnored);
}

}  // namespace
}  // namespace wendax
