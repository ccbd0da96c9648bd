// Where a large file is cut into pieces: just after line feeds, never inside
// a line, and not at all where a cut would not pay.

#include "read/file_pieces.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/sparse_file.h"
#include "support/temp_dir.h"

namespace wendax {
namespace {

using testing::CTempDir;

std::vector<std::uint64_t> BoundsOf(const std::string& strPath, std::uint64_t nPieceSize,
                                    std::uint64_t nMaxLineFeedScan = 1 << 20) {
  const int nFd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(nFd, 0) << strPath;
  struct stat status {};
  EXPECT_EQ(::fstat(nFd, &status), 0);
  const std::vector<std::uint64_t> bounds =
      PieceBounds(nFd, static_cast<std::uint64_t>(status.st_size), nPieceSize, nMaxLineFeedScan);
  EXPECT_EQ(::lseek(nFd, 0, SEEK_CUR), 0) << "the file's offset is left at its start";
  ::close(nFd);
  return bounds;
}

TEST(PieceBounds, CutsJustAfterTheFirstLineFeedFromEachNominalBound) {
  const CTempDir dir;
  // Lines of 7 bytes, line feeds at 7k + 6: with pieces of 20 bytes, the
  // cuts come after the first line feeds at or after offsets 19, 39 and 59.
  std::string text;
  for (int i = 0; i < 10; ++i) text += "line " + std::to_string(i) + "\n";
  ASSERT_EQ(text.size(), 70u);
  EXPECT_EQ(BoundsOf(dir.WriteFile("lines.txt", text), 20), (std::vector<std::uint64_t>{0, 21, 42, 63, 70}));
  // A line feed exactly at nominal - 1 is cut just after it.
  EXPECT_EQ(BoundsOf(dir.WriteFile("exact.txt", std::string(7, 'a') + "\n" + std::string(7, 'b') + "\n"), 8),
            (std::vector<std::uint64_t>{0, 8, 16}));
}

TEST(PieceBounds, ALineLongerThanAPieceStaysWholeAndTheCutsGoOnAfterIt) {
  const CTempDir dir;
  const std::string text = "ab\n" + std::string(50, 'x') + "\n" + "cd\nef\n" + std::string(20, 'y') + "\n";
  const std::vector<std::uint64_t> bounds = BoundsOf(dir.WriteFile("long.txt", text), 10);
  ASSERT_GE(bounds.size(), 3u);
  EXPECT_EQ(bounds.front(), 0u);
  EXPECT_EQ(bounds.back(), text.size());
  for (std::size_t k = 1; k + 1 < bounds.size(); ++k) {
    EXPECT_LT(bounds[k - 1], bounds[k]);
    EXPECT_EQ(text[bounds[k] - 1], '\n') << "cut " << k << " at " << bounds[k];
  }
  EXPECT_EQ(bounds[1], 54u) << "the long line is one piece's end";
}

TEST(PieceBounds, NoCutWithoutALineFeedInReachOrInASparseFile) {
  const CTempDir dir;
  EXPECT_LT(BoundsOf(dir.WriteFile("one-line.txt", std::string(100, 'z')), 10).size(), 3u);
  // A line feed beyond the scan's reach (which reads 4096 bytes at a time)
  // is not looked for; one within it is.
  const std::string strFar = std::string(10000, 'z') + "\n" + std::string(100, 'z');
  EXPECT_LT(BoundsOf(dir.WriteFile("far.txt", strFar), 10, 30).size(), 3u);
  EXPECT_EQ(BoundsOf(dir.WriteFile("near.txt", strFar), 10, 20000), (std::vector<std::uint64_t>{0, 10001, 10101}));
  // A hole, then lines: with a scan that reaches them, only the hole keeps
  // the file whole.
  std::string strError;
  const std::string strSparse = dir / "sparse.txt";
  if (!testing::MakeSparseFile(strSparse, 1 << 24, "hello\nworld\n", strError)) GTEST_SKIP() << strError;
  const int nFd = ::open(strSparse.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(nFd, 0);
  const off_t nHole = ::lseek(nFd, 0, SEEK_HOLE);
  ::close(nFd);
  if (nHole != 0) GTEST_SKIP() << "this file system keeps no hole";
  EXPECT_LT(BoundsOf(strSparse, 4096, 1 << 26).size(), 3u);
  EXPECT_GE(BoundsOf(dir.WriteFile("dense.txt", std::string(1 << 24, 'z') + "hello\nworld\n"), 4096, 1 << 26).size(),
            3u);
}

}  // namespace
}  // namespace wendax
