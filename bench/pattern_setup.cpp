// pattern_setup: how long preparing a long search text takes, and scoring
// lines against it afterwards.
//
//   pattern_setup BYTES [LINES]
//
// The search text is BYTES of pseudo-words (letters and blanks, fixed
// seed), so that most of its 3- and 5-byte windows are distinct, as in a
// pasted document. Prints the seconds that CFuzzyMatcher::SetPattern took
// and the seconds for scoring LINES (default 1,000) lines of 60 to 200 bytes
// cut from the same text.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "match/fuzzy_matcher.h"

namespace {

// A fixed-seed text of words of 2 to 9 letters between single blanks.
std::string PseudoWords(std::size_t nBytes) {
  std::uint64_t nState = 0x9E3779B97F4A7C15ull;
  const auto next = [&nState] {
    nState ^= nState << 13;
    nState ^= nState >> 7;
    nState ^= nState << 17;
    return nState;
  };
  std::string strText;
  strText.reserve(nBytes);
  while (strText.size() < nBytes) {
    const std::size_t nWord = 2 + next() % 8;
    for (std::size_t i = 0; i < nWord && strText.size() < nBytes; ++i) {
      strText += static_cast<char>('a' + next() % 26);
    }
    if (strText.size() < nBytes) strText += ' ';
  }
  return strText;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pattern_setup BYTES [LINES]\n");
    return 2;
  }
  const std::size_t nBytes = std::strtoull(argv[1], nullptr, 10);
  const std::size_t nLines = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1000;
  const std::string strPattern = PseudoWords(nBytes);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < nLines; ++i) {
    const std::size_t nLength = 60 + (i * 37) % 141;
    const std::size_t nStart = (i * 7919) % (strPattern.size() > nLength ? strPattern.size() - nLength : 1);
    lines.push_back(strPattern.substr(nStart, nLength));
  }

  const auto setUp = std::chrono::steady_clock::now();
  wendax::CFuzzyMatcher matcher;
  matcher.SetPattern(strPattern);
  const double dSetUp = SecondsSince(setUp);

  const auto scoring = std::chrono::steady_clock::now();
  double dSum = 0.0;
  for (const std::string& strLine : lines) dSum += matcher.Score(strLine);
  const double dScoring = SecondsSince(scoring);
  std::printf("%zu bytes: set-up %.3f s, %zu lines scored in %.3f s (sum %.6f)\n", nBytes, dSetUp, nLines, dScoring,
              dSum);
  return 0;
}
