// The text-mode reads of files: line ends, the 511-byte limit, 0x1A, NUL.

#include "read/text_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "read/chunk_marks.h"
#include "support/sparse_file.h"
#include "support/temp_dir.h"

namespace wendax {
namespace {

using namespace std::string_literals;

// The reads of a file, taken one at a time or (bBatches) in batches.
std::vector<std::string> ReadsOfFile(const std::string& strPath, bool bBatches = false) {
  const int nFd = ::open(strPath.c_str(), O_RDONLY);
  EXPECT_GE(nFd, 0);
  CTextReader reader(nFd);
  std::vector<std::string> reads;
  std::string strText;
  ReadBatch batch;
  if (bBatches) {
    while (reader.NextReads(batch)) {
      for (std::size_t k = 0; k < batch.Size(); ++k) reads.emplace_back(batch.Text(k));
    }
  } else {
    while (reader.NextRead(strText)) reads.push_back(strText);
  }
  EXPECT_EQ(reader.Errno(), 0);
  ::close(nFd);
  return reads;
}

std::uint64_t SizeOf(int nFd) {
  struct stat status {};
  EXPECT_EQ(::fstat(nFd, &status), 0);
  return static_cast<std::uint64_t>(status.st_size);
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

const std::string k511(511, 'a');
const std::string k510(510, 'b');

INSTANTIATE_TEST_SUITE_P(
    Files, TextModeReads,
    ::testing::Values(ReadCase{"EmptyFileIsOneEmptyRead", "", {""}},
                      ReadCase{"NoFinalLineFeed", "one\ntwo", {"one", "two"}},
                      ReadCase{"FinalLineFeedGivesAnEmptyLastRead", "one\ntwo\n", {"one", "two", ""}},
                      ReadCase{"CrLfIsALineFeed", "one\r\ntwo\r\n", {"one", "two", ""}},
                      ReadCase{"LoneCrStays", "a\rb\n\r", {"a\rb", "\r"}}, ReadCase{"CrCrLf", "a\r\r\nb", {"a\r", "b"}},
                      ReadCase{"CtrlZEndsTheText", "one\ntw\x1Ao\nthree\n", {"one", "tw"}},
                      ReadCase{"CtrlZFirst",
                               "\x1A"
                               "abc\n",
                               {""}},
                      ReadCase{"CtrlZAfterLineFeed", "abc\n\x1A", {"abc", ""}},
                      ReadCase{"NulEndsTheReadsText", std::string("ab\0cd\nef", 8), {"ab", "ef"}},
                      ReadCase{"LineStartingWithNul", std::string("\0abc\nx", 6), {"", "x"}},
                      ReadCase{"Line510", k510 + "\nz", {k510, "z"}},
                      ReadCase{"Line511ThenLineFeedGivesAnEmptyRead", k511 + "\nz", {k511, "", "z"}},
                      ReadCase{"Line512", k511 + "c\nz", {k511, "c", "z"}},
                      ReadCase{"Line1100",
                               std::string(1100, 'x') + "\n",
                               {std::string(511, 'x'), std::string(511, 'x'), std::string(78, 'x'), ""}},
                      // The CR LF pair folds before the line is cut, so 510 bytes and CR
                      // LF are one read of 510 bytes.
                      ReadCase{"CrLfAtThe511ByteBoundary", k510 + "\r\nz", {k510, "z"}},
                      ReadCase{"CrAfter511Bytes", k511 + "\r\nz", {k511, "", "z"}},
                      ReadCase{"FileOfExactly511Bytes", k511, {k511, ""}},
                      // After a NUL the text has ended, but the read still ends where it
                      // would: at a line feed, CR LF, 0x1A or after 511 bytes.
                      ReadCase{"NulThenCrLf", std::string("ab\0cd\r\nx", 9), {"ab", "x"}},
                      ReadCase{"NulThenLoneCr", std::string("a\0b\rc\nx", 8), {"a", "x"}},
                      ReadCase{"NulThenCtrlZ",
                               std::string("a\0b\x1A"
                                           "c\n",
                                           6),
                               {"a"}},
                      ReadCase{"NulRunOf511", std::string(511, '\0') + "z\n", {"", "z", ""}},
                      ReadCase{"NulRunOf1100", std::string(1100, '\0'), {"", "", ""}},
                      ReadCase{"NulThenCrLfAt511", std::string(1, '\0') + std::string(509, 'b') + "\r\nz", {"", "z"}},
                      ReadCase{
                          "NulThenCrAfter511", std::string(1, '\0') + std::string(510, 'b') + "\r\nz", {"", "", "z"}},
                      ReadCase{"NulThenEndOfFile", std::string("abc\0def", 7), {"abc"}}),
    [](const ::testing::TestParamInfo<ReadCase>& paramInfo) { return paramInfo.param.strName; });

// UTF-16 code units of `units`, little- or big-endian, after a byte order
// mark.
std::string Utf16Bytes(const std::vector<unsigned>& units, bool bBigEndian, bool bMark = true) {
  std::string bytes;
  if (bMark) bytes = bBigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const unsigned nUnit : units) {
    const char high = static_cast<char>(nUnit >> 8);
    const char low = static_cast<char>(nUnit & 0xFF);
    bytes += bBigEndian ? high : low;
    bytes += bBigEndian ? low : high;
  }
  return bytes;
}

std::vector<unsigned> Units(const std::string& ascii) { return std::vector<unsigned>(ascii.begin(), ascii.end()); }

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

INSTANTIATE_TEST_SUITE_P(
    Utf16Files, TextModeReads,
    ::testing::Values(
        ReadCase{"LittleEndianWithCrLf", Utf16Bytes(Units("one\r\ntwo\r\n"), false), {"one", "two", ""}},
        ReadCase{"BigEndianWithCrLf", Utf16Bytes(Units("one\r\ntwo\r\n"), true), {"one", "two", ""}},
        ReadCase{"OnlyTheMarkIsAnEmptyText", Utf16Bytes({}, false), {""}},
        ReadCase{"LatinAndEuroBecomeUtf8", Utf16Bytes({0xE4, 0x20AC, '\n'}, false), {"\xC3\xA4\xE2\x82\xAC", ""}},
        ReadCase{"SurrogatePairBecomesFourBytes", Utf16Bytes({0xD83D, 0xDE00, 'x'}, true), {"\xF0\x9F\x98\x80x"}},
        ReadCase{"LoneHighSurrogateIsReplaced", Utf16Bytes({'a', 0xD83D, 'b'}, false), {"a" + kReplacement + "b"}},
        ReadCase{"LoneLowSurrogateIsReplaced", Utf16Bytes({'a', 0xDE00, 'b'}, false), {"a" + kReplacement + "b"}},
        ReadCase{"HighSurrogateAtTheEndIsReplaced", Utf16Bytes({'a', 0xD83D}, false), {"a" + kReplacement}},
        ReadCase{"OddByteAtTheEndIsReplaced", Utf16Bytes(Units("ab"), false) + "c", {"ab" + kReplacement}},
        ReadCase{"HighSurrogateThenAnOddByteAreTwoReplacements",
                 Utf16Bytes({'a', 0xDADA}, false) + "u",
                 {"a" + kReplacement + kReplacement}},
        ReadCase{"CtrlZEndsTheConvertedText", Utf16Bytes(Units("one\ntw\x1Ao\n"), false), {"one", "tw"}},
        // 200 two-byte characters are 400 bytes of UTF-8: the 511-byte reads
        // count the converted bytes.
        ReadCase{"ReadsAreCutByTheConvertedBytes",
                 Utf16Bytes(std::vector<unsigned>(300, 0xE9), false),
                 {[] {
                    std::string s;
                    for (int i = 0; i < 255; ++i) s += "\xC3\xA9";
                    return s + "\xC3";
                  }(),
                  [] {
                    std::string s = "\xA9";
                    for (int i = 0; i < 44; ++i) s += "\xC3\xA9";
                    return s;
                  }()}},
        // Without a mark the bytes are read as they stand, NULs and all.
        ReadCase{"WithoutAMarkNothingIsConverted", Utf16Bytes(Units("ab\n"), false, false), {"a", ""}},
        ReadCase{"OnlyTheFirstBytesCanBeAMark", "x\xFF\xFEy", {"x\xFF\xFEy"}}),
    [](const ::testing::TestParamInfo<ReadCase>& paramInfo) { return paramInfo.param.strName; });

TEST(TextReaderBuffers, Utf16SplitAcrossChunksDecodesWhole) {
  // Lines of surrogate pairs and two-byte characters, long enough to span
  // many chunks of the raw file, so that pairs and code units fall across
  // every kind of chunk boundary.
  std::vector<unsigned> units;
  std::string expected;
  std::vector<std::string> expectedReads;
  for (int nLine = 0; nLine < 9000; ++nLine) {
    std::string strLine;
    for (int k = 0; k < 1 + nLine % 7; ++k) {
      units.insert(units.end(), {0xD83D, 0xDE00, 0xE9, static_cast<unsigned>('a' + k)});
      strLine += "\xF0\x9F\x98\x80\xC3\xA9";
      strLine += static_cast<char>('a' + k);
    }
    units.push_back('\n');
    expectedReads.push_back(strLine);
  }
  expectedReads.emplace_back();
  const testing::CTempDir dir;
  EXPECT_EQ(ReadsOfFile(dir.WriteFile("wide.txt", Utf16Bytes(units, false))), expectedReads);
  EXPECT_EQ(ReadsOfFile(dir.WriteFile("wide-be.txt", Utf16Bytes(units, true))), expectedReads);
}

TEST(TextReaderBuffers, CrLfSplitAcrossTheInputBufferStillFolds) {
  // The reader fills 128 KiB at a time: put the CR at the last byte of the
  // first fill.
  const std::size_t nBuffer = 128 * 1024;
  std::string bytes;
  while (bytes.size() + 100 < nBuffer - 1) bytes += std::string(99, 'q') + "\n";
  bytes += std::string(nBuffer - 1 - bytes.size(), 'r');
  bytes += "\r\nend";
  ASSERT_EQ(bytes[nBuffer - 1], '\r');

  const testing::CTempDir dir;
  const std::vector<std::string> reads = ReadsOfFile(dir.WriteFile("big.txt", bytes));
  ASSERT_GE(reads.size(), 2u);
  EXPECT_EQ(reads.back(), "end");
  EXPECT_EQ(reads[reads.size() - 2].find('\r'), std::string::npos);
}

// The reads of `bytes` by the rules, one byte at a time: the plain model
// the buffered reader must match.
std::vector<std::string> PlainReads(const std::string& bytes) {
  std::vector<std::string> reads;
  std::string strRead;
  std::size_t i = 0;
  for (;;) {
    bool bEnd = i >= bytes.size() || bytes[i] == '\x1A';
    if (!bEnd && bytes[i] == '\n') {
      ++i;
    } else if (!bEnd && bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      i += 2;
    } else if (!bEnd) {
      strRead.push_back(bytes[i++]);
      if (strRead.size() < CTextReader::kMaxReadLength) continue;
    }
    reads.push_back(strRead.substr(0, strRead.find('\0')));
    strRead.clear();
    if (bEnd) return reads;
  }
}

// Text with everything the reader treats apart, at random places: LF, CR LF,
// lone CRs, tabs, NULs and lines longer than a read.
std::string MixedText(std::mt19937& random, std::size_t nSize) {
  std::string bytes;
  while (bytes.size() < nSize) {
    const unsigned nKind = random() % 100;
    const std::size_t nLength = nKind < 3 ? 400 + random() % 800 : random() % 120;
    for (std::size_t k = 0; k < nLength; ++k) bytes += static_cast<char>('a' + random() % 26);
    if (nKind % 10 == 1) bytes += '\r';
    if (nKind % 17 == 2) bytes += '\t';
    if (nKind % 29 == 3) bytes += '\0';
    bytes += nKind % 4 == 0 ? "\r\n" : "\n";
  }
  return bytes;
}

TEST(TextReaderBuffers, LargeFilesReadAsTheByteByByteRulesSay) {
  std::mt19937 random(511);
  const testing::CTempDir dir;
  for (int nFile = 0; nFile < 4; ++nFile) {
    // Over several buffer fills, so that reads meet its end at many offsets.
    std::string bytes = MixedText(random, 300 * 1024 + random() % 4096);
    if (nFile == 3) bytes += "tail\x1A after the end";
    const std::string strPath = dir.WriteFile("mixed" + std::to_string(nFile) + ".txt", bytes);
    const std::vector<std::string> expected = PlainReads(bytes);
    EXPECT_EQ(ReadsOfFile(strPath), expected) << "file " << nFile;
    EXPECT_EQ(ReadsOfFile(strPath, true), expected) << "file " << nFile << ", in batches";
  }
}

TEST(TextReaderBuffers, ShortReadsFromAPipeGiveTheSameLines) {
  std::mt19937 random(1100);
  const std::string bytes = MixedText(random, 200 * 1024);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The writer hands the bytes over in small pieces, so that the reader's
  // refills come back short and must be repeated to see far enough ahead.
  std::thread writer([&bytes, nFd = fds[1]] {
    for (std::size_t i = 0; i < bytes.size(); i += 300) {
      const std::size_t nPiece = std::min<std::size_t>(300, bytes.size() - i);
      if (::write(nFd, bytes.data() + i, nPiece) != static_cast<ssize_t>(nPiece)) break;
    }
    ::close(nFd);
  });
  CTextReader reader(fds[0]);
  std::vector<std::string> reads;
  std::string strText;
  while (reader.NextRead(strText)) reads.push_back(strText);
  writer.join();
  ::close(fds[0]);
  EXPECT_EQ(reader.Errno(), 0);
  EXPECT_EQ(reads, PlainReads(bytes));
}

TEST(TextReaderErrors, ADirectoryCannotBeReadAndGivesNoLine) {
  const testing::CTempDir dir;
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

namespace wendax {
namespace {

// The reads of a file as (line number, text) for every read with a text,
// and the number of reads in all; with hole skipping on, line numbers
// count the reads passed over.
struct ReadOutline {
  std::vector<std::pair<std::uint64_t, std::string>> texts;
  std::uint64_t nReads = 0;
  std::uint64_t nPassedOver = 0;  // reads passed over in holes
  bool operator==(const ReadOutline& other) const { return texts == other.texts && nReads == other.nReads; }
  friend void PrintTo(const ReadOutline& outline, std::ostream* pOut) {
    *pOut << outline.nReads << " reads (" << outline.nPassedOver << " passed over)";
    for (const auto& [nLine, strText] : outline.texts)
      *pOut << ", " << nLine << ": " << ::testing::PrintToString(strText);
  }
};

// The outline of a file's reads taken one at a time or (bBatches) in batches,
// whose skipped reads come before each batch's first.
// With bSizeKnown the reader is told the size fstat gives.
ReadOutline OutlineOfFile(const std::string& strPath, bool bSkipHoles, bool bBatches = false, bool bSizeKnown = false) {
  const int nFd = ::open(strPath.c_str(), O_RDONLY);
  EXPECT_GE(nFd, 0);
  CTextReader reader(nFd);
  reader.Restart(nFd, bSizeKnown ? SizeOf(nFd) : 0);
  reader.SetSkipHoles(bSkipHoles);
  ReadOutline outline;
  std::string strText;
  ReadBatch batch;
  while (bBatches ? reader.NextReads(batch) : reader.NextRead(strText)) {
    const std::uint64_t nSkipped = reader.TakeSkippedReads();
    outline.nPassedOver += nSkipped;
    outline.nReads += nSkipped;
    for (std::size_t k = 0; k < (bBatches ? batch.Size() : 1); ++k) {
      ++outline.nReads;
      const std::string_view text = bBatches ? batch.Text(k) : std::string_view(strText);
      if (!text.empty()) outline.texts.emplace_back(outline.nReads, text);
    }
  }
  EXPECT_EQ(reader.Errno(), 0);
  ::close(nFd);
  return outline;
}

// Writes `pieces` in turn, leaving a hole of the given size before each.
std::string WriteSparse(const std::string& strPath, const std::vector<std::pair<off_t, std::string>>& pieces,
                        off_t nFinalHole) {
  EXPECT_TRUE(testing::WriteSparseFile(strPath, pieces, nFinalHole)) << strPath;
  return strPath;
}

TEST(TextReaderHoles, PassingOverHolesGivesTheSameLinesAndNumbers) {
  const testing::CTempDir dir;
  const off_t nMiB = 1024 * 1024;
  const struct {
    const char* pszName;
    std::vector<std::pair<off_t, std::string>> pieces;
    off_t nFinalHole;
    bool bPassesOver;  // the holes are long enough to be passed over
  } cases[] = {
      {"hole first", {{3 * nMiB, "hello\nworld\n"}}, 0, true},
      {"hole after a cut line", {{0, "abc"}, {5 * nMiB + 7, "def\r\nghi\n"}}, 0, true},
      {"hole to the end", {{0, "one\ntwo\n"}}, 4 * nMiB, true},
      {"hole of a multiple of 511", {{0, "x\n"}, {511 * 4096, "y\rz\n"}}, 0, true},
      {"two holes",
       {{2 * nMiB, "\na\n"},
        {2 * nMiB + 1,
         "\nb\x1A"
         "c\n"}},
       0,
       true},
      {"short hole", {{0, "a\n"}, {8192, "b\n"}}, 8192, false},
      // UTF-16 text is converted before it is read, so its offsets are not
      // the file's: its NUL characters and holes are read, never passed over.
      {"UTF-16 beginning with U+0000", {{0, "\xFF\xFE\0\0\n\0h\0e\0l\0l\0o\0 \0w\0o\0r\0l\0d\0\n\0"s}}, 0, false},
      {"UTF-16 beginning with many U+0000",
       {{0, "\xFF\xFE"s + std::string(2 * 40000, '\0') + "X\0\n\0h\0i\0\n\0"s}},
       0,
       false},
      {"UTF-16 after a hole", {{0, "\xFF\xFE"}, {3 * nMiB, "\n\0h\0i\0\n\0"s}}, 0, false},
  };
  for (const auto& test : cases) {
    const std::string strPath = WriteSparse(dir / "sparse.txt", test.pieces, test.nFinalHole);
    const ReadOutline plain = OutlineOfFile(strPath, false);
    const ReadOutline skipping = OutlineOfFile(strPath, true);
    EXPECT_EQ(skipping, plain) << test.pszName;
    EXPECT_EQ(OutlineOfFile(strPath, true, true), plain) << test.pszName << ", in batches";
    // Passing over a hole moves the file offset: the size still ends the
    // text where it ends.
    EXPECT_EQ(OutlineOfFile(strPath, true, false, true), plain) << test.pszName << ", size known";
    EXPECT_EQ(OutlineOfFile(strPath, true, true, true), plain) << test.pszName << ", size known, in batches";
    EXPECT_FALSE(plain.texts.empty()) << test.pszName;
    EXPECT_EQ(plain.nPassedOver, 0u) << test.pszName;
    EXPECT_EQ(skipping.nPassedOver > 0, test.bPassesOver) << test.pszName;
  }
}

// The binary probe told from the reader's first chunk: a NUL in the first
// 64 KiB (all of a shorter file) makes it binary, unless the file begins
// with a UTF-16 byte order mark; the reads then go on from that chunk and
// are the file's reads all the same, of a file that needs more chunks too.
TEST(TextReaderStart, TheFirstChunkTellsABinaryStartAndTheReadsGoOnFromIt) {
  std::mt19937 random(64);
  const std::string text = MixedText(random, 300 * 1024);
  const auto withNulAt = [&text](std::size_t nAt) {
    std::string bytes = text.substr(0, 70 * 1024);
    for (char& byte : bytes) byte = byte == '\0' ? 'n' : byte;
    bytes[nAt] = '\0';
    return bytes + text.substr(70 * 1024);
  };
  const struct {
    const char* pszName;
    std::string bytes;
    bool bBinary;
  } cases[] = {
      {"empty", "", false},
      {"a NUL first", "\0abc\n"s, true},
      {"text", withNulAt(70 * 1024 - 1), false},
      {"a NUL at the probe's last byte", withNulAt(64 * 1024 - 1), true},
      {"a NUL just after the probe", withNulAt(64 * 1024), false},
      {"short, a NUL last", "hello\n\0"s, true},
      {"UTF-16 with its NULs", "\xFF\xFEh\0i\0\n\0"s, false},
  };
  const testing::CTempDir dir;
  for (const auto& test : cases) {
    const std::string strPath = dir.WriteFile("start.txt", test.bytes);
    for (const bool bSizeKnown : {false, true}) {
      const int nFd = ::open(strPath.c_str(), O_RDONLY);
      ASSERT_GE(nFd, 0);
      CTextReader reader(nFd);
      reader.Restart(nFd, bSizeKnown ? SizeOf(nFd) : 0);
      // Without the size, a first chunk shorter than the probe may not be
      // all of the file: the caller is to look further.
      const bool bTells =
          bSizeKnown || test.bytes.empty() || test.bytes.size() >= 64 * 1024 || test.bytes.rfind("\xFF\xFE", 0) == 0;
      EXPECT_EQ(reader.StartIsBinary(), bTells ? std::optional<bool>(test.bBinary) : std::nullopt) << test.pszName;
      std::vector<std::string> reads;
      std::string strText;
      while (reader.NextRead(strText)) reads.push_back(strText);
      ::close(nFd);
      if (test.bytes.rfind("\xFF\xFE", 0) == 0) continue;  // converted: not the bytes' reads
      EXPECT_EQ(reads, PlainReads(test.bytes)) << test.pszName << (bSizeKnown ? ", size known" : "");
    }
  }
}

TEST(TextReaderStart, AShortFirstChunkFromAPipeCannotTell) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], "abc\n", 4), 4);
  CTextReader reader(fds[0]);
  reader.Restart(fds[0]);
  EXPECT_EQ(reader.StartIsBinary(), std::nullopt) << "more may come: the caller must look further";
  ::close(fds[1]);
  std::string strText;
  std::vector<std::string> reads;
  while (reader.NextRead(strText)) reads.push_back(strText);
  EXPECT_EQ(reads, (std::vector<std::string>{"abc", ""}));
  ::close(fds[0]);
}

TEST(TextReaderStart, OnceTheSizeFstatGaveIsReadTheTextEndsWithoutAFurtherRead) {
  // Bytes appended after the reader has read the file's size are never
  // read: no read is made to learn that nothing follows. Without the size,
  // reading goes on until a read gives nothing, and finds them.
  const testing::CTempDir dir;
  for (const bool bSizeKnown : {true, false}) {
    const std::string strPath = dir.WriteFile("growing.txt", "one\ntwo\n");
    const int nFd = ::open(strPath.c_str(), O_RDONLY);
    ASSERT_GE(nFd, 0);
    const std::uint64_t nSize = SizeOf(nFd);
    CTextReader reader(nFd);
    reader.Restart(nFd, bSizeKnown ? nSize : 0);
    // The first chunk is in, all the file's bytes; without the size the
    // reader cannot tell that they are all.
    ASSERT_EQ(reader.StartIsBinary(), bSizeKnown ? std::optional<bool>(false) : std::nullopt);
    const int nAppendFd = ::open(strPath.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(nAppendFd, 0);
    ASSERT_EQ(::write(nAppendFd, "three\n", 6), 6);
    ::close(nAppendFd);
    std::vector<std::string> reads;
    std::string strText;
    while (reader.NextRead(strText)) reads.push_back(strText);
    if (bSizeKnown) {
      EXPECT_EQ(reads, (std::vector<std::string>{"one", "two", ""}));
      EXPECT_EQ(reader.BytesTaken(), nSize);
    } else {
      EXPECT_EQ(reads, (std::vector<std::string>{"one", "two", "three", ""}));
    }
    ::close(nFd);
  }
}

// Pair tables that mark exactly the pairs "ab" and "ba" (a bucket each).
PairMarkTables TablesOfAbAndBa() {
  PairMarkTables tables;
  tables.nGroups = 1;
  const auto enter = [&tables](unsigned char first, unsigned char second, unsigned char bit) {
    PairMarkTables::Group& group = tables.groups[0];
    for (std::size_t half = 0; half < 2; ++half) {
      group.firstLow[16 * half + (first & 0x0F)] |= bit;
      group.firstHigh[16 * half + (first >> 4)] |= bit;
      group.secondLow[16 * half + (second & 0x0F)] |= bit;
      group.secondHigh[16 * half + (second >> 4)] |= bit;
    }
  };
  enter('a', 'b', 1);
  enter('b', 'a', 2);
  return tables;
}

TEST(TextReaderPassOver, ReadsPassedOverAreOnlyThoseTheRuleLetsGoAndEveryReadKeepsItsNumber) {
  if (!CanMarkPairs()) GTEST_SKIP() << "this processor has no AVX2: nothing is marked";
  // Lines of 'a', 'b' and 'x', so that places of two adjacent marked pairs
  // ("aba", "bab") come in every number; between them every kind of byte
  // that needs a closer look, lines longer than a read, CR LF, and far
  // more than a chunk, so that reads meet the buffer's end at every offset.
  std::mt19937 random(2027);
  std::string bytes;
  while (bytes.size() < 400 * 1024) {
    const unsigned nKind = random() % 100;
    const std::size_t nLength = nKind < 2 ? 500 + random() % 600 : random() % 90;
    for (std::size_t k = 0; k < nLength; ++k) bytes += "abx"[random() % (nKind % 5 == 0 ? 2 : 3)];
    if (nKind % 23 == 1) bytes += '\r';
    if (nKind % 29 == 2) bytes += '\0';
    bytes += nKind % 3 == 0 ? "\r\n" : "\n";
  }
  // Places that lie across the words of 64 bytes the marks are counted
  // in: "ababa" holds three, two of them two apart (a read that may be a
  // hit), "abab" two (one to pass over), at every offset; and long lines
  // without any place, each more than one read.
  for (std::size_t nOffset = 0; nOffset < 130; ++nOffset) {
    bytes += std::string(nOffset, 'x') + "ababa\n" + std::string(nOffset, 'x') + "abab\n";
    if (nOffset % 16 == 0) bytes += std::string(511 + nOffset, 'x') + "\n" + std::string(1200, 'x') + "\r\n";
  }
  // The text ends at a 0x1A, though the lines go on.
  bytes += "xx\x1A after the end\nabab\n\nx\n";
  const std::vector<std::string> plain = PlainReads(bytes);
  // A read with c places, d of them with another two further, may be a hit
  // only with c >= 4, or c >= 2 and d >= 1.
  PassOverRule rule;
  for (std::size_t c = 0; c < PassOverRule::kCounts; ++c) {
    rule.anLeastSecond[c] = c >= 4 ? 0 : c >= 2 ? 1 : PassOverRule::kNever;
  }
  const auto counts = [](const std::string& strText) {
    const auto marked = [&strText](std::size_t i) {
      return i + 1 < strText.size() &&
             ((strText[i] == 'a' && strText[i + 1] == 'b') || (strText[i] == 'b' && strText[i + 1] == 'a'));
    };
    const auto adjacent = [&](std::size_t i) { return marked(i) && marked(i + 1); };
    std::size_t c = 0;
    std::size_t d = 0;
    for (std::size_t i = 0; i < strText.size(); ++i) {
      c += adjacent(i) ? 1 : 0;
      d += adjacent(i) && adjacent(i + 2) ? 1 : 0;
    }
    return std::pair{c, d};
  };

  const testing::CTempDir dir;
  const std::string strPath = dir.WriteFile("marked.txt", bytes);
  const PairMarkTables tables = TablesOfAbAndBa();
  const int nFd = ::open(strPath.c_str(), O_RDONLY);
  ASSERT_GE(nFd, 0);
  CTextReader reader(nFd);
  reader.SetPairMarkTables(&tables);
  reader.SetPassOverRule(&rule);
  std::vector<bool> handedOut(plain.size(), false);
  std::size_t nRead = 0;
  ReadBatch batch;
  while (reader.NextReads(batch)) {
    nRead += reader.TakePassedOverReads();
    ASSERT_LE(nRead + batch.Size(), plain.size());
    for (std::size_t k = 0; k < batch.Size(); ++k, ++nRead) {
      EXPECT_EQ(batch.Text(k), plain[nRead]) << "read " << nRead;
      handedOut[nRead] = true;
    }
  }
  nRead += reader.TakePassedOverReads();
  EXPECT_EQ(nRead, plain.size()) << "every read is counted, handed out or passed over";
  EXPECT_EQ(reader.Errno(), 0);
  ::close(nFd);
  std::size_t nPassedOver = 0;
  std::size_t nPassable = 0;  // reads the rule lets go, of plain bytes
  for (std::size_t k = 0; k < plain.size(); ++k) {
    const auto [c, d] = counts(plain[k]);
    const bool bPassable = rule.PassesOver(c, d);
    nPassable += bPassable && plain[k].find('\r') == std::string::npos ? 1 : 0;
    if (handedOut[k]) continue;
    ++nPassedOver;
    EXPECT_TRUE(bPassable) << "read " << k << " '" << plain[k] << "' may be a hit";
    EXPECT_LT(plain[k].size(), CTextReader::kMaxReadLength) << "read " << k << " was cut";
  }
  // All but those with a NUL (cut short here), and a few at the ends of
  // chunks, which are handed out.
  EXPECT_GT(nPassedOver, nPassable * 8 / 10) << "of " << nPassable;
}

// A stop asked for while a huge file is read ends the reads within the
// chunk in the buffer, with whole reads only, reading the file or a range of
// it; the reader keeps its token for the next file.
TEST(TextReaderStop, AStopEndsTheReadsWithinTheChunkInTheBuffer) {
  const testing::CTempDir dir;
  std::string text;
  for (int nLine = 0; text.size() < 4 * 1024 * 1024; ++nLine) text += "line " + std::to_string(nLine) + "\n";
  const std::string strPath = dir.WriteFile("huge.txt", text);
  const std::size_t nLinesPerChunk = 128 * 1024 / std::string("line 0\n").size();
  for (const bool bRange : {false, true}) {
    const int nFd = ::open(strPath.c_str(), O_RDONLY);
    ASSERT_GE(nFd, 0);
    std::stop_source stopSource;
    CTextReader reader(nFd);
    reader.SetStopToken(stopSource.get_token());
    if (bRange) reader.RestartRange(nFd, 0, text.size(), true);
    std::string strText;
    ASSERT_TRUE(reader.NextRead(strText));
    EXPECT_EQ(strText, "line 0");
    stopSource.request_stop();
    std::size_t nMore = 0;
    while (reader.NextRead(strText)) {
      EXPECT_EQ(strText, "line " + std::to_string(nMore + 1)) << "a whole read, in its place";
      ++nMore;
    }
    EXPECT_TRUE(reader.Stopped());
    EXPECT_LT(nMore, nLinesPerChunk) << (bRange ? "range" : "file");
    EXPECT_EQ(reader.Errno(), 0);
    // The token stays stopped: the next file gives no read either.
    reader.Restart(nFd);
    EXPECT_FALSE(reader.NextRead(strText));
    ::close(nFd);
  }
}

}  // namespace
}  // namespace wendax
