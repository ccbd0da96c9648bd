// The line reader's check (one read at a time and in batches, from a file, a
// socket and split ranges, against the reference reader) on every small
// input over the bytes that need care, and on each of them placed at every
// offset around the 511-byte read limit and the end of a buffer fill.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/line_reader_check.h"

namespace wendax::fuzz {
namespace {

// The bytes and pairs that end a read or need a closer look.
const std::vector<std::string> kSpecials = {"\n", "\r", "\r\n", std::string(1, '\0'), "\x1A", "\r\r\n"};

// Runs the check on `input`; reports the first few failures.
class CBoundaryCheck {
 public:
  void Check(const std::string& input, const std::string& strWhat) {
    const CheckFinding finding = CheckLineReader(input);
    if (!finding.empty() && ++m_nFailures <= 5) ADD_FAILURE() << strWhat << ": " << finding;
  }
  int Failures() const { return m_nFailures; }

 private:
  int m_nFailures = 0;
};

TEST(LineReaderBoundaries, EveryInputOfUpToFiveBytesOverTheBytesThatNeedCare) {
  const std::string kAlphabet("a\n\r\0\x1A", 5);
  std::vector<std::string> inputs{""};
  for (std::size_t nBegin = 0; nBegin < inputs.size() && inputs[nBegin].size() < 5; ++nBegin) {
    for (const char c : kAlphabet) inputs.push_back(inputs[nBegin] + c);
  }
  CBoundaryCheck check;
  for (const std::string& input : inputs) check.Check(input, "a small input");
  EXPECT_EQ(check.Failures(), 0);
}

TEST(LineReaderBoundaries, EachByteThatNeedsCareAtEveryOffsetAroundTheReadLimit) {
  // A line of 505 to 517 bytes, a special, a few bytes, another special:
  // each special falls before, at and after the 511th and 512th byte.
  CBoundaryCheck check;
  for (std::size_t nLength = 505; nLength <= 517; ++nLength) {
    for (const std::string& first : kSpecials) {
      for (std::size_t nBetween = 0; nBetween <= 2; ++nBetween) {
        for (const std::string& second : kSpecials) {
          check.Check(std::string(nLength, 'a') + first + std::string(nBetween, 'b') + second + "z",
                      "a line of " + std::to_string(nLength) + " bytes");
        }
      }
    }
  }
  EXPECT_EQ(check.Failures(), 0);
}

TEST(LineReaderBoundaries, EachByteThatNeedsCareAtEveryOffsetAroundTheEndOfABufferFill) {
  // The reader fills 128 KiB at a time: a special just before, at and just
  // after that end, at the end of a short line and of one of 511 bytes.
  constexpr std::size_t kFill = 128 * 1024;
  CBoundaryCheck check;
  for (std::size_t nAt = kFill - 2; nAt <= kFill + 2; ++nAt) {
    for (const std::size_t nLength : {10, 511}) {
      for (const std::string& special : kSpecials) {
        std::string input;
        while (input.size() + 100 + 100 < nAt - nLength) input += std::string(99, 'q') + "\n";
        input += std::string(nAt - nLength - input.size() - 1, 'r') + "\n";
        input += std::string(nLength, 'a') + special + "tail\n";
        check.Check(input, "a special at " + std::to_string(nAt) + " after a line of " + std::to_string(nLength));
      }
    }
  }
  EXPECT_EQ(check.Failures(), 0);
}

}  // namespace
}  // namespace wendax::fuzz
