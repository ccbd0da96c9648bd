// The text-mode reads of files: line ends, the 511-byte limit, 0x1A, NUL.

#include "match/text_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace wendax {
namespace {

// Runs the text reader over small files written to a temporary directory and compares the full
// sequence of reads with the expected one. A helper opens a path, drains the reader until it
// returns false and hands back what it collected. The table of cases and the buffer-boundary test
// both go through it, while the directory test drives the reader itself because it expects an
// error.
std::vector<std::string> ReadsOfFile(const std::string& strPath) {
  const int nFd = ::open(strPath.c_str(), O_RDONLY);
  // EXPECT rather than ASSERT, since a function that returns a value cannot use the fatal form.
  EXPECT_GE(nFd, 0);
  CTextReader reader(nFd);
  std::vector<std::string> reads;
  std::string strText;
  while (reader.NextRead(strText)) reads.push_back(strText);
  // NextRead returns false at the end and on a failed read alike; only Errno tells them apart.
  EXPECT_EQ(reader.Errno(), 0);
  ::close(nFd);
  return reads;
}

struct ReadCase {
  std::string strName;
  std::string bytes;
  std::vector<std::string> expectedReads;
};

class TextModeReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TextModeReads, GiveTheExpectedLines) {
  const testing::CTempDir dir;
  const std::string strPath = dir.WriteFile("file.txt", GetParam().bytes);
  EXPECT_EQ(ReadsOfFile(strPath), GetParam().expectedReads);
}

// At the limit and one below: 510 bytes and a line feed give one read, 511 and a line feed give a
// second, empty one.
const std::string k511(511, 'a');
const std::string k510(510, 'b');

// Bytes holding a NUL need the explicit length, or the literal would end there. "\x1A" stands
// apart from "abc" because the hex escape would otherwise take in those letters.
INSTANTIATE_TEST_SUITE_P(
    Files, TextModeReads,
    ::testing::Values(
        ReadCase{"EmptyFileIsOneEmptyRead", "", {""}},
        ReadCase{"NoFinalLineFeed", "one\ntwo", {"one", "two"}},
        ReadCase{"FinalLineFeedGivesAnEmptyLastRead", "one\ntwo\n", {"one", "two", ""}},
        ReadCase{"CrLfIsALineFeed", "one\r\ntwo\r\n", {"one", "two", ""}},
        ReadCase{"LoneCrStays", "a\rb\n\r", {"a\rb", "\r"}},
        ReadCase{"CrCrLf", "a\r\r\nb", {"a\r", "b"}},
        ReadCase{"CtrlZEndsTheText", "one\ntw\x1Ao\nthree\n", {"one", "tw"}},
        ReadCase{"CtrlZFirst", "\x1A" "abc\n", {""}},
        ReadCase{"CtrlZAfterLineFeed", "abc\n\x1A", {"abc", ""}},
        ReadCase{"NulEndsTheReadsText", std::string("ab\0cd\nef", 8), {"ab", "ef"}},
        ReadCase{"LineStartingWithNul", std::string("\0abc\nx", 6), {"", "x"}},
        ReadCase{"Line510", k510 + "\nz", {k510, "z"}},
        ReadCase{"Line511ThenLineFeedGivesAnEmptyRead", k511 + "\nz", {k511, "", "z"}},
        ReadCase{"Line512", k511 + "c\nz", {k511, "c", "z"}},
        ReadCase{"Line1100", std::string(1100, 'x') + "\n",
                 {std::string(511, 'x'), std::string(511, 'x'), std::string(78, 'x'), ""}},
        // The CR LF pair folds before the line is cut, so 510 bytes and CR
        // LF are one read of 510 bytes.
        ReadCase{"CrLfAtThe511ByteBoundary", k510 + "\r\nz", {k510, "z"}},
        ReadCase{"CrAfter511Bytes", k511 + "\r\nz", {k511, "", "z"}},
        ReadCase{"FileOfExactly511Bytes", k511, {k511, ""}}),
    [](const ::testing::TestParamInfo<ReadCase>& paramInfo) { return paramInfo.param.strName; });

TEST(TextReaderBuffers, CrLfSplitAcrossTheInputBufferStillFolds) {
  // The reader fills a 64 KiB buffer: put the CR at its last byte.
  const std::size_t nBuffer = 64 * 1024;
  std::string bytes;
  while (bytes.size() + 100 < nBuffer - 1) bytes += std::string(99, 'q') + "\n";
  // The loop stops at 65500 bytes, so 35 'r' bring the size to 65535 and the CR lands at index
  // 65535.
  bytes += std::string(nBuffer - 1 - bytes.size(), 'r');
  bytes += "\r\nend";
  ASSERT_EQ(bytes[nBuffer - 1], '\r');

  const testing::CTempDir dir;
  const std::vector<std::string> reads = ReadsOfFile(dir.WriteFile("big.txt", bytes));
  // Must stop the test here, as the size() - 2 index below would wrap with fewer reads.
  ASSERT_GE(reads.size(), 2u);
  EXPECT_EQ(reads.back(), "end");
  EXPECT_EQ(reads[reads.size() - 2].find('\r'), std::string::npos);
}

TEST(TextReaderErrors, ADirectoryCannotBeReadAndGivesNoLine) {
  const testing::CTempDir dir;
  // Opening a directory read-only succeeds; it is the later read that fails, with EISDIR.
  const int nFd = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(nFd, 0);
  CTextReader reader(nFd);
  std::string strText;
  EXPECT_FALSE(reader.NextRead(strText));
  EXPECT_EQ(reader.Errno(), EISDIR);
  ::close(nFd);
}

}  // namespace
}  // namespace wendax
