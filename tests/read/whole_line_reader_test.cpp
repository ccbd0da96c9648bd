// Whole lines of sparse files: a long hole is passed over without being
// read, and the lines are those of the file read byte by byte.

#include "read/whole_line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "support/sparse_file.h"
#include "support/temp_dir.h"

namespace wendax {
namespace {

using namespace std::string_literals;

struct WholeLines {
  std::vector<std::string> lines;
  std::uint64_t nBytesTaken = 0;
  std::uint64_t nHoleBytes = 0;
};

// The whole lines of a file; with bSizeKnown the reader is told the size
// fstat gives, and ends there without a read that gives nothing.
WholeLines ReadWholeLines(const std::string& strPath, std::uint64_t nMinHole, bool bSizeKnown = false) {
  const int nFd = ::open(strPath.c_str(), O_RDONLY);
  EXPECT_GE(nFd, 0);
  struct stat status {};
  EXPECT_EQ(::fstat(nFd, &status), 0);
  CWholeLineReader reader;
  reader.SetMinHole(nMinHole);
  reader.Restart(nFd, bSizeKnown ? static_cast<std::uint64_t>(status.st_size) : 0);
  WholeLines read;
  std::string_view line;
  while (reader.NextLine(line)) read.lines.emplace_back(line);
  EXPECT_EQ(reader.Errno(), 0);
  read.nBytesTaken = reader.BytesTaken();
  read.nHoleBytes = reader.HoleBytesPassedOver();
  ::close(nFd);
  return read;
}

TEST(WholeLineReaderHoles, PassingOverHolesGivesTheLinesOfTheBytes) {
  const testing::CTempDir dir;
  const off_t nMiB = 1024 * 1024;
  const struct {
    const char* pszName;
    std::vector<std::pair<off_t, std::string>> pieces;
    off_t nFinalHole;
    std::vector<std::string> lines;
    bool bPassesOver;  // a hole is long enough to be passed over
  } cases[] = {
      {"hole first", {{3 * nMiB, "hello\nworld\n"}}, 0, {"", "world"}, true},
      {"hole inside a line", {{0, "abc"}, {5 * nMiB + 7, "def\r\nghi\n"}}, 0, {"abc", "ghi"}, true},
      {"hole to the end", {{0, "one\ntwo\n"}}, 4 * nMiB, {"one", "two", ""}, true},
      {"two holes and a 0x1A",
       {{2 * nMiB, "\na\n"},
        {2 * nMiB + 1,
         "\nb\x1A"
         "c\n"}},
       0,
       {"", "a", "", "b"},
       true},
      {"short holes", {{0, "a\n"}, {8192, "b\n"}}, 8192, {"a", "", ""}, false},
      // Converted text has offsets of its own: its holes are read.
      {"UTF-16 after a hole", {{0, "\xFF\xFE"}, {3 * nMiB, "\n\0h\0i\0\n\0"s}}, 0, {"", "hi"}, false},
  };
  for (const auto& test : cases) {
    const std::string strPath = dir / "sparse.txt";
    ASSERT_TRUE(testing::WriteSparseFile(strPath, test.pieces, test.nFinalHole));
    const WholeLines skipping = ReadWholeLines(strPath, CHoleFinder::kDefaultMinHole);
    const WholeLines reading = ReadWholeLines(strPath, std::numeric_limits<std::uint64_t>::max());
    // Passing over a hole moves the file offset: the size still ends the
    // text where it ends.
    const WholeLines sized = ReadWholeLines(strPath, CHoleFinder::kDefaultMinHole, true);
    EXPECT_EQ(sized.lines, test.lines) << test.pszName << ", size known";
    EXPECT_EQ(sized.nBytesTaken, reading.nBytesTaken) << test.pszName << ", size known";
    EXPECT_EQ(skipping.lines, test.lines) << test.pszName;
    EXPECT_EQ(reading.lines, test.lines) << test.pszName;
    EXPECT_EQ(skipping.nBytesTaken, reading.nBytesTaken) << test.pszName;
    EXPECT_EQ(reading.nHoleBytes, 0u) << test.pszName;
    EXPECT_EQ(skipping.nHoleBytes > 0, test.bPassesOver) << test.pszName;
  }
}

}  // namespace
}  // namespace wendax
