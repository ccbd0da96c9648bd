// CGlobPattern: a table of gitignore wildcards as git matches them, and
// random patterns held against a plain backtracking matcher written here
// from the same rules.

#include "text/glob_pattern.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace wendax {
namespace {

// The case flag comes last with a default, so rows that match case sensitively can leave it out.
struct GlobCase {
  const char* pszPattern;
  const char* pszText;
  bool bMatches;
  bool bIgnoreCase = false;
};

TEST(GlobPattern, MatchesAsGitsWildcardsDo) {
  const GlobCase cases[] = {
      // Plain bytes, '?' and '*', which never take a '/'.
      {"foo", "foo", true},
      {"foo", "foobar", false},
      {"", "", true},
      {"", "a", false},
      {"*", "", true},
      {"*.o", "a.o", true},
      {"*.o", "dir/a.o", false},
      {"a?c", "abc", true},
      {"a?c", "a/c", false},
      {"a*c", "abbbc", true},
      {"a*c", "a/c", false},
      {"*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", true},
      // Sets.
      {"[a-c]x", "bx", true},
      {"[a-c]x", "dx", false},
      {"[!a-c]x", "dx", true},
      {"[^a-c]x", "ax", false},
      {"[!a-c]x", "/x", false},
      {"[]a]", "]", true},
      {"[!]a]", "]", false},
      {"[a-]", "-", true},
      {"[\\]]", "]", true},
      {"[a\\-c]", "-", true},
      {"[a\\-c]", "b", false},
      {"[[:digit:]]", "5", true},
      {"[[:digit:]x]", "x", true},
      {"[[:alpha:][:digit:]]", "_", false},
      {"[[:punct:]]", "_", true},
      {"[[:bogus:]]", "b", false},
      {"[[:alpha]", "[", true},  // no ":]": a plain '['
      {"[abc", "a", false},      // never closed: matches nothing
      {"x[", "x[", false},
      // Quoting.
      {"\\*", "*", true},
      {"\\*", "a", false},
      {"\\[a]", "[a]", true},
      {"a\\", "a", false},  // quotes nothing: matches nothing
      {"a\\", "a\\", false},
      // Directories.
      {"**/foo", "foo", true},
      {"**/foo", "a/b/foo", true},
      {"**/foo", "afoo", false},
      {"**/foo", "a/foo/b", false},
      {"a/**/b", "a/b", true},
      {"a/**/b", "a/x/y/b", true},
      {"a/**/b", "ab", false},
      {"a/**/b", "a/xb", false},
      {"a/***/b", "a/x/b", true},
      {"a/**", "a/b/c", true},
      {"a/**", "a", false},
      {"**", "a/b", true},
      {"**/**", "a/b", true},
      {"a**b", "axb", true},  // not between slashes: a plain star
      {"a**b", "a/b", false},
      {"**a", "x/a", false},
      {"a/**b", "a/x/b", false},
      {"a/**\\/b", "a/x/b", true},
      {"**/**/**/**/**/**/**/**/b", "b", true},
      {"**/**/**/**/**/**/**/**/b", "d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/b", true},
      {"**/**/**/**/**/**/**/**/b", "d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/c", false},
      {"**/a/**/a/**/a/**/b", "a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/c", false},
      // ASCII case.
      {"ABC", "abc", false},
      {"ABC", "abc", true, true},
      {"*.TXT", "a.txt", true, true},
      {"[A-C]x", "bX", true, true},
      {"[a-c]x", "BX", true, true},
      {"[[:upper:]]", "q", true, true},
      {"\xC4", "\xE4", false, true},  // only ASCII letters fold
  };
  // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
  for (const GlobCase& test : cases) {
    EXPECT_EQ(CGlobPattern(test.pszPattern, test.bIgnoreCase).Matches(test.pszText), test.bMatches)
        << "'" << test.pszPattern << "' against '" << test.pszText << "'" << (test.bIgnoreCase ? " ignoring case" : "");
  }
}

// A plain matcher of the same rules, trying every way a star can end.
bool PlainMatch(std::string_view pattern, std::size_t p, std::string_view text, std::size_t t) {
  // The match covers the whole text: with the pattern used up, leftover text is a mismatch, so "a"
  // does not match "ab".
  if (p == pattern.size()) return t == text.size();
  const char c = pattern[p];
  if (c == '*') {
    std::size_t nEnd = p;
    while (nEnd < pattern.size() && pattern[nEnd] == '*') ++nEnd;
    // The run counts as directory stars only at the start of the pattern or after a '/', and with
    // two stars or more. In "a**b" the byte before the run is 'a', so it falls through to the
    // plain star below.
    const bool bDirStars = nEnd - p >= 2 && (p == 0 || pattern[p - 1] == '/');
    // Trailing directory stars take whatever is left, slashes included, even nothing.
    if (bDirStars && nEnd == pattern.size()) return true;
    if (bDirStars && pattern[nEnd] == '/') {
      // No directory, or any text ending in a '/'.
      if (PlainMatch(pattern, nEnd + 1, text, t)) return true;
      for (std::size_t k = t; k < text.size(); ++k) {
        if (text[k] == '/' && PlainMatch(pattern, nEnd + 1, text, k + 1)) return true;
      }
      return false;
    }
    for (std::size_t k = t;; ++k) {
      if (PlainMatch(pattern, nEnd, text, k)) return true;
      if (k == text.size() || text[k] == '/') return false;
    }
  }
  // From here on each pattern element needs one byte of text, so this also guards the text[t]
  // reads below. Stars are handled above because they can match an empty rest.
  if (t == text.size()) return false;
  if (c == '?') return text[t] != '/' && PlainMatch(pattern, p + 1, text, t + 1);
  if (c == '[') {  // the random patterns hold only "[ab]" and "[!a]"
    // The search starts past the first byte after '[', which is a member or the '!'. "[ab]" at p =
    // 0 closes at 3 and gives the members "ab"; "[!a]" also closes at 3 and gives "a".
    const std::size_t nClose = pattern.find(']', p + 2);
    const bool bNegated = pattern[p + 1] == '!';
    const std::string_view members = pattern.substr(p + (bNegated ? 2 : 1), nClose - p - (bNegated ? 2 : 1));
    const bool bIn = members.find(text[t]) != std::string_view::npos;
    // The '/' is refused before the negation counts; otherwise "[!a]" would match it.
    return text[t] != '/' && bIn != bNegated && PlainMatch(pattern, nClose + 1, text, t + 1);
  }
  // Reading p + 1 relies on a byte following the backslash, which holds because the random pieces
  // contain it only as "\\*".
  if (c == '\\') return text[t] == pattern[p + 1] && PlainMatch(pattern, p + 2, text, t + 1);
  return text[t] == c && PlainMatch(pattern, p + 1, text, t + 1);
}

// The fixed seed repeats the same cases on each run with the same standard library. Patterns stay
// within 6 pieces and texts within 8 bytes, since the plain matcher's backtracking grows quickly
// with the number of stars.
TEST(GlobPattern, RandomPatternsMatchAsThePlainMatcherSays) {
  const char* const patternPieces[] = {"a", "b", "/", "*", "**", "**/", "?", "[ab]", "[!a]", "\\*"};
  // The '*' is here so that the quoted star has a byte to match.
  const char textBytes[] = {'a', 'b', '/', '*'};
  std::mt19937 random(22);
  for (int nCase = 0; nCase < 20000; ++nCase) {
    std::string strPattern;
    for (int n = std::uniform_int_distribution<int>(0, 6)(random); n > 0; --n) {
      strPattern += patternPieces[std::uniform_int_distribution<std::size_t>(0, std::size(patternPieces) - 1)(random)];
    }
    std::string strText;
    for (int n = std::uniform_int_distribution<int>(0, 8)(random); n > 0; --n) {
      strText += textBytes[std::uniform_int_distribution<std::size_t>(0, std::size(textBytes) - 1)(random)];
    }
    ASSERT_EQ(CGlobPattern(strPattern).Matches(strText), PlainMatch(strPattern, 0, strText, 0))
        << "'" << strPattern << "' against '" << strText << "'";
  }
}

}  // namespace
}  // namespace wendax
