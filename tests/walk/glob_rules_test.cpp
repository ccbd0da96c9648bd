// Globs with braces, and lists of them where the last match decides.

#include "walk/glob_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wendax {
namespace {

// Success is an empty error text, with the results in the second argument. The leftmost group
// changes slowest, so {a,b}{1,2} gives a1 and a2 before b1. A nested group is spread out within
// its own alternative: in x{a,{b,c}d}y the d follows b and c but not a.
TEST(ExpandBraces, GivesEachAlternativeInOrder) {
  const struct {
    const char* pszGlob;
    std::vector<std::string> alternatives;
  } cases[] = {
      {"*.c", {"*.c"}},
      {"*.{c,h}", {"*.c", "*.h"}},
      {"{a,b}{1,2}", {"a1", "a2", "b1", "b2"}},
      {"x{a,{b,c}d}y", {"xay", "xbdy", "xcdy"}},
      {"{,x}.c", {".c", "x.c"}},
      {"{a}", {"a"}},
      {"a,b", {"a,b"}},
      // Braces inside a set, or after a backslash, are not alternatives.
      {"[{]x{1,2}", {"[{]x1", "[{]x2"}},
      {"[]{]", {"[]{]"}},
      {"\\{a,b\\}", {"\\{a,b\\}"}},
      {"{a\\,b,c}", {"a\\,b", "c"}},
  };
  for (const auto& testCase : cases) {
    std::vector<std::string> alternatives;
    EXPECT_EQ(ExpandBraces(testCase.pszGlob, alternatives), "") << testCase.pszGlob;
    // Compared as lists, so the order counts too. Backslashes are still in the results, because
    // removing them is left to whoever matches the glob.
    EXPECT_EQ(alternatives, testCase.alternatives) << testCase.pszGlob;
  }
}

TEST(ExpandBraces, RefusesUnbalancedBracesAndTooManyAlternatives) {
  std::string strMany;
  // Each pair doubles the count, so eleven pairs are the first to pass the limit of 1024, while
  // the ten below land exactly on it and must still be accepted.
  for (int i = 0; i < 11; ++i) strMany += "{a,b}";  // 2048 alternatives
  std::string strEnough;
  for (int i = 0; i < 10; ++i) strEnough += "{a,b}";  // 1024
  const struct {
    std::string strGlob;
    std::string strError;
  } cases[] = {
      {"{a,b", "'{' without '}'"},
      {"a}", "'}' without '{'"},
      {"{a,{b}", "'{' without '}'"},
      {strMany, "its braces give more than 1024 alternatives"},
  };
  for (const auto& testCase : cases) {
    std::vector<std::string> alternatives;
    EXPECT_EQ(ExpandBraces(testCase.strGlob, alternatives), testCase.strError) << testCase.strGlob;
    // After a refusal the list must be empty, even where some alternatives could have been formed
    // before the error was met.
    EXPECT_TRUE(alternatives.empty()) << testCase.strGlob;
  }
  std::vector<std::string> alternatives;
  EXPECT_EQ(ExpandBraces(strEnough, alternatives), "");
  EXPECT_EQ(alternatives.size(), 1024u);
}

TEST(GlobRules, TheLastRuleThatMatchesDecides) {
  using Verdict = CGlobRules::Verdict;
  // One path put to the rules, and whether it is a directory. kTake and kLeave come from the last
  // rule that matches, without and with a leading !, and kNone means that no rule matched.
  struct Entry {
    const char* pszPath;
    bool bDirectory;
    Verdict verdict;
  };
  const struct {
    std::vector<const char*> globs;
    std::vector<Entry> entries;
  } cases[] = {
      // What no rule matches, the rules leave undecided.
      {{"*.c"},
       {{"a.c", false, Verdict::kTake},
        {"src/deep/a.c", false, Verdict::kTake},
        {"a.h", false, Verdict::kNone},
        {"src", true, Verdict::kNone},
        {"x.c", true, Verdict::kTake}}},
      // Leaving out only: what no rule matches stays.
      {{"!*.c"}, {{"a.c", false, Verdict::kLeave}, {"a.h", false, Verdict::kNone}, {"src", true, Verdict::kNone}}},
      {{"*.c", "!src/**"},
       {{"a.c", false, Verdict::kTake}, {"src/a.c", false, Verdict::kLeave}, {"lib/src/a.c", false, Verdict::kTake}}},
      {{"!src/**", "*.c"}, {{"src/a.c", false, Verdict::kTake}, {"src/a.h", false, Verdict::kLeave}}},
      {{"\\!a"}, {{"!a", false, Verdict::kTake}, {"a", false, Verdict::kNone}}},
      // With a '/', the path below the start; a leading '/' only anchors.
      {{"src/*.c"},
       {{"src/a.c", false, Verdict::kTake},
        {"src/deep/a.c", false, Verdict::kNone},
        {"lib/src/a.c", false, Verdict::kNone}}},
      {{"/a.c"}, {{"a.c", false, Verdict::kTake}, {"sub/a.c", false, Verdict::kNone}}},
      {{"**/deep/*.c"}, {{"deep/a.c", false, Verdict::kTake}, {"x/y/deep/a.c", false, Verdict::kTake}}},
      // A trailing '/': directories only.
      {{"!vendor/"},
       {{"vendor", true, Verdict::kLeave}, {"lib/vendor", true, Verdict::kLeave}, {"vendor", false, Verdict::kNone}}},
      {{"{src,docs}/*.{c,md}"},
       {{"src/a.c", false, Verdict::kTake},
        {"docs/a.md", false, Verdict::kTake},
        {"src/a.md", false, Verdict::kTake},
        {"lib/a.c", false, Verdict::kNone}}},
  };
  for (const auto& testCase : cases) {
    // A new set for each case, since rules add up and those of an earlier case could otherwise
    // decide.
    CGlobRules rules;
    std::string strGlobs;
    for (const char* pszGlob : testCase.globs) {
      ASSERT_EQ(rules.Add(pszGlob, false), "") << pszGlob;
      // Collected only for the failure message, which then shows the whole list of rules and not
      // just one.
      strGlobs += std::string(" ") + pszGlob;
    }
    for (const Entry& entry : testCase.entries) {
      const std::string strPath = entry.pszPath;
      // The last name of the path, so src/deep/a.c gives a.c. Without a slash rfind returns npos,
      // and adding 1 wraps that to 0, which leaves the whole path.
      const std::string strName = strPath.substr(strPath.rfind('/') + 1);
      EXPECT_EQ(rules.Judge(strPath, strName, entry.bDirectory), entry.verdict) << strGlobs << ": " << strPath;
    }
  }
}

TEST(GlobRules, BracesAreAlternativesOnlyWhenAsked) {
  CGlobRules literal;
  // Read literally, the braces are ordinary characters, so the rule matches a file whose name is
  // {a,b} and not one called a.
  ASSERT_EQ(literal.Add("{a,b}", false, CGlobRules::Braces::kLiteral), "");
  EXPECT_EQ(literal.Judge("{a,b}", "{a,b}", false), CGlobRules::Verdict::kTake);
  EXPECT_EQ(literal.Judge("a", "a", false), CGlobRules::Verdict::kNone);
  ASSERT_EQ(literal.Add("{", false, CGlobRules::Braces::kLiteral), "");  // no pair needed
  CGlobRules alternatives;
  // Without the third argument braces are alternatives, and the two verdicts turn round: a matches
  // and the name with the braces does not.
  ASSERT_EQ(alternatives.Add("{a,b}", false), "");
  EXPECT_EQ(alternatives.Judge("a", "a", false), CGlobRules::Verdict::kTake);
  EXPECT_EQ(alternatives.Judge("{a,b}", "{a,b}", false), CGlobRules::Verdict::kNone);
}

TEST(GlobRules, CaseMattersUnlessTheRuleSaysOtherwise) {
  CGlobRules exact;
  ASSERT_EQ(exact.Add("*.TXT", false), "");
  EXPECT_EQ(exact.Judge("a.txt", "a.txt", false), CGlobRules::Verdict::kNone);
  CGlobRules folded;
  ASSERT_EQ(folded.Add("*.TXT", true), "");
  EXPECT_EQ(folded.Judge("a.txt", "a.txt", false), CGlobRules::Verdict::kTake);
  // Two bytes outside ASCII stand where the pattern has its X. Folding case must not make them
  // equal to that letter.
  EXPECT_EQ(folded.Judge("a.t\xC3\x97t", "a.t\xC3\x97t", false), CGlobRules::Verdict::kNone);
}

TEST(GlobRules, AWrongRuleIsRefusedAndNotAdded) {
  CGlobRules rules;
  // The error text comes back from Add, and the set stays as it was, so that half a rule can never
  // take part in a verdict.
  EXPECT_EQ(rules.Add("*.{c,h", false), "'{' without '}'");
  EXPECT_TRUE(rules.Empty());
  EXPECT_FALSE(rules.AnyRuleTakes());
  ASSERT_EQ(rules.Add("!*.c", false), "");
  // A rule with a leading ! can only leave files out, so a set of nothing but such rules still
  // answers no. The first rule without it, *.h, changes the answer.
  EXPECT_FALSE(rules.AnyRuleTakes());
  ASSERT_EQ(rules.Add("*.h", false), "");
  EXPECT_TRUE(rules.AnyRuleTakes());
}

}  // namespace
}  // namespace wendax
