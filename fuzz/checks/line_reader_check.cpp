// The line reader's check and the reference reader it is held against.
//
// The reference first translates the whole file as a text-mode stream would
// (CR LF to LF, the text ended at the first 0x1A) and then cuts the text
// into reads one byte at a time. CTextReader reads the same bytes from a
// memory file, from a socket whose every read(2) returns one small piece, and
// piece by piece through RestartRange, reusing one reader throughout as the
// search does; and passing over holes, from memory files in which runs of
// NUL bytes are holes, in the input's bytes and in UTF-16.

#include "checks/line_reader_check.h"

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "read/text_reader.h"

namespace wendax::fuzz {

namespace {

constexpr std::size_t kMaxRead = 511;
constexpr char kCtrlZ = '\x1A';
// The socket holds all pieces before the reader starts, so its input is kept
// well inside the socket's send buffer.
constexpr std::size_t kMaxSocketInput = 64 * 1024;
constexpr std::size_t kMaxSocketPieces = 16;
constexpr std::size_t kMaxSplits = 8;
// Holes are made of whole pages; a hole of a page is long enough to be
// passed over here, so that short inputs reach that path.
constexpr std::size_t kHolePage = 4096;
// In the files with holes, the input's first NUL byte stands for a run of
// NUL bytes (of UTF-16 code units U+0000 in UTF-16) that spans a whole page.
constexpr std::size_t kNulRun = 2 * kHolePage;

// Closes a file descriptor when it goes out of scope.
class CFd {
 public:
  explicit CFd(int nFd = -1) : m_nFd(nFd) {}
  ~CFd() { Close(); }
  CFd(const CFd&) = delete;
  CFd& operator=(const CFd&) = delete;

  int Get() const { return m_nFd; }
  void Reset(int nFd) {
    Close();
    m_nFd = nFd;
  }
  void Close() {
    if (m_nFd >= 0) ::close(m_nFd);
    m_nFd = -1;
  }

 private:
  int m_nFd;
};

std::string ErrnoText(const char* pszWhat, int nErrno) {
  return std::string(pszWhat) + " failed: " + std::strerror(nErrno);
}

bool WriteAll(int nFd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t nWritten = ::write(nFd, bytes.data(), bytes.size());
    if (nWritten < 0 && errno == EINTR) continue;
    if (nWritten <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(nWritten));
  }
  return true;
}

// A memory file holding `bytes`, its offset at the start.
CheckFinding MakeMemoryFile(std::string_view bytes, CFd& file) {
  file.Reset(::memfd_create("wendax-fuzz-lines", MFD_CLOEXEC));
  if (file.Get() < 0) return ErrnoText("memfd_create", errno);
  if (!WriteAll(file.Get(), bytes)) return ErrnoText("Writing the memory file", errno);
  if (::lseek(file.Get(), 0, SEEK_SET) != 0) return ErrnoText("lseek", errno);
  return {};
}

// A memory file holding `bytes` in which every page-aligned page of NUL
// bytes is a hole, its offset at the start.
CheckFinding MakeSparseMemoryFile(std::string_view bytes, CFd& file) {
  file.Reset(::memfd_create("wendax-fuzz-holes", MFD_CLOEXEC));
  if (file.Get() < 0) return ErrnoText("memfd_create", errno);
  if (::ftruncate(file.Get(), static_cast<off_t>(bytes.size())) != 0) return ErrnoText("ftruncate", errno);
  for (std::size_t nPage = 0; nPage < bytes.size(); nPage += kHolePage) {
    const std::string_view page = bytes.substr(nPage, kHolePage);
    if (page.find_first_not_of('\0') == std::string_view::npos) continue;
    if (::pwrite(file.Get(), page.data(), page.size(), static_cast<off_t>(nPage)) !=
        static_cast<ssize_t>(page.size())) {
      return ErrnoText("Writing the memory file", errno);
    }
  }
  return {};
}

// The reading end of a socket that holds `bytes` as messages ending at the
// offsets `pieceEnds` (ascending, none 0) and at the end; every read(2) from
// it returns one message, and then 0 once they are all taken.
CheckFinding MakePieceSocket(std::string_view bytes, const std::vector<std::size_t>& pieceEnds, CFd& socket) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) return ErrnoText("socketpair", errno);
  socket.Reset(fds[0]);
  const CFd writer(fds[1]);
  std::size_t nBegin = 0;
  std::vector<std::size_t> ends = pieceEnds;
  ends.push_back(bytes.size());
  for (const std::size_t nEnd : ends) {
    if (nEnd <= nBegin) continue;  // an empty message would read as the end of the data
    const std::string_view piece = bytes.substr(nBegin, nEnd - nBegin);
    // Never block: the reader only starts once every piece is queued.
    const ssize_t nSent = ::send(writer.Get(), piece.data(), piece.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (nSent != static_cast<ssize_t>(piece.size())) return ErrnoText("Queueing a piece on the socket", errno);
    nBegin = nEnd;
  }
  return {};
}

// How the reads are taken from the reader.
enum class Taking { kView, kString, kBatches };

// What was taken from a reader: each read's text, and the line in the file
// it lies on, as an editor counts lines (line feeds before it, plus 1).
struct TakenReads {
  std::vector<std::string> texts;
  std::vector<std::uint64_t> fileLines;

  void Clear() {
    texts.clear();
    fileLines.clear();
  }
};

// The reads of one batch, checked to lie in its span in order; the first
// lies on nFileLine, and each that ends at a line feed moves the next on.
CheckFinding TakeBatch(const ReadBatch& batch, std::uint64_t nFileLine, TakenReads& taken) {
  if (batch.Size() == 0) return "NextReads gives an empty batch";
  std::size_t nAfterLast = 0;
  for (std::size_t k = 0; k < batch.Size(); ++k) {
    const ReadBatch::Range& range = batch.reads[k];
    if (range.nBegin < nAfterLast || std::size_t{range.nBegin} + range.nLength > batch.nSpan) {
      return "A batch's read " + std::to_string(k + 1) + " lies outside its span or before the read ahead of it";
    }
    nAfterLast = std::size_t{range.nBegin} + range.nLength;
    if (batch.Text(k).find('\0') != std::string_view::npos) return "A batch's read holds a NUL";
    taken.texts.emplace_back(batch.Text(k));
    taken.fileLines.push_back(nFileLine);
    if (k + 1 < batch.Size() && batch.EndsAtLineFeed(k)) ++nFileLine;
  }
  return {};
}

// Every read `reader` hands out from `nBytes` bytes until it is finished,
// through either of its NextRead overloads or NextReads; then one more call
// must say that it is finished. No reading gives more reads than bytes and
// one. The file lines count on from nFirstFileLine, by the reader's count
// of cut reads (CutReads).
CheckFinding ReadToTheEnd(CTextReader& reader, Taking taking, std::size_t nBytes, TakenReads& taken,
                          std::uint64_t nFirstFileLine = 1) {
  std::string_view text;
  std::string strText;
  ReadBatch batch;
  const auto next = [&] {
    switch (taking) {
      case Taking::kView: return reader.NextRead(text);
      case Taking::kString: return reader.NextRead(strText);
      case Taking::kBatches: return reader.NextReads(batch);
    }
    return false;
  };
  std::vector<std::string>& texts = taken.texts;
  const std::size_t nBefore = texts.size();
  std::uint64_t nCutBefore = reader.CutReads();
  while (next()) {
    const std::uint64_t nFileLine = nFirstFileLine + (texts.size() - nBefore) - nCutBefore;
    // The reads passed over in holes come first: each an empty text cut at
    // the limit, so they and the read after them lie on one line.
    const std::uint64_t nSkipped = reader.TakeSkippedReads();
    texts.resize(texts.size() + nSkipped);
    taken.fileLines.resize(taken.fileLines.size() + nSkipped, nFileLine);
    if (taking == Taking::kBatches) {
      CheckFinding finding = TakeBatch(batch, nFileLine, taken);
      if (!finding.empty()) return finding;
    } else {
      texts.emplace_back(taking == Taking::kString ? std::string_view(strText) : text);
      taken.fileLines.push_back(nFileLine);
    }
    nCutBefore = reader.CutReads();
    if (texts.size() - nBefore > nBytes + 1) {
      return "The reader gives more reads than the " + std::to_string(nBytes) + " bytes allow";
    }
  }
  if (reader.Errno() != 0) return ErrnoText("A read of the reader", reader.Errno());
  if (reader.TakeSkippedReads() != 0) return "The reader passed over reads after its last";
  if (next()) return "The reader reads on after it finished";
  return {};
}

CheckFinding CompareReads(const char* pszHow, const TakenReads& expected, const TakenReads& actual) {
  for (std::size_t i = 0; i < expected.texts.size() && i < actual.texts.size(); ++i) {
    if (expected.texts[i] != actual.texts[i]) {
      return std::string(pszHow) + ": read " + std::to_string(i + 1) + " is " + Escaped(actual.texts[i]) +
             ", expected " + Escaped(expected.texts[i]);
    }
    if (expected.fileLines[i] != actual.fileLines[i]) {
      return std::string(pszHow) + ": read " + std::to_string(i + 1) + " lies on line " +
             std::to_string(actual.fileLines[i]) + " of the file, expected " + std::to_string(expected.fileLines[i]);
    }
  }
  if (expected.texts.size() != actual.texts.size()) {
    return std::string(pszHow) + ": " + std::to_string(actual.texts.size()) + " reads, expected " +
           std::to_string(expected.texts.size());
  }
  return {};
}

// The reference's reads must cover the translated text exactly, each at most
// 511 bytes, and only the last one may end without a line feed or the limit.
CheckFinding CheckReferenceCoversText(const ReferenceReading& reading) {
  std::string strJoined;
  for (std::size_t i = 0; i < reading.reads.size(); ++i) {
    const ReferenceRead& read = reading.reads[i];
    if (read.strRaw.size() > kMaxRead) return "A reference read is longer than 511 bytes";
    const bool bLast = i + 1 == reading.reads.size();
    if (!bLast && !read.bConsumedLineFeed && read.strRaw.size() != kMaxRead) {
      return "A reference read other than the last stops early";
    }
    if (bLast && read.bConsumedLineFeed) return "The last reference read ends with a line feed";
    strJoined += read.strRaw;
    if (read.bConsumedLineFeed) strJoined += '\n';
  }
  if (strJoined != reading.strTranslated) {
    return "The reference reads join to " + Escaped(strJoined) + ", not to the text " + Escaped(reading.strTranslated);
  }
  return {};
}

// A deterministic sequence of numbers drawn from the input's bytes, so that
// every input is split the same way each time it is run.
class CInputRandom {
 public:
  explicit CInputRandom(std::string_view input) {
    for (const char c : input) m_nState = (m_nState ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    m_nState |= 1;
  }
  std::uint64_t Next() {
    m_nState ^= m_nState << 13;
    m_nState ^= m_nState >> 7;
    m_nState ^= m_nState << 17;
    return m_nState;
  }

 private:
  std::uint64_t m_nState = 0xCBF29CE484222325ull;
};

// Piece ends just after each of the first carriage returns, so that a CR
// is the last byte the reader has while its LF is yet to come.
std::vector<std::size_t> EndsAfterCarriageReturns(std::string_view bytes) {
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < bytes.size() && ends.size() + 1 < kMaxSocketPieces; ++i) {
    if (bytes[i] == '\r') ends.push_back(i + 1);
  }
  return ends;
}

std::vector<std::size_t> PseudoRandomEnds(std::string_view bytes) {
  CInputRandom random(bytes);
  std::vector<std::size_t> ends;
  std::size_t nEnd = 0;
  while (ends.size() + 1 < kMaxSocketPieces) {
    // Mostly short pieces, now and then one of up to a few reads' length.
    const std::uint64_t nDraw = random.Next();
    nEnd += 1 + static_cast<std::size_t>(nDraw % ((nDraw >> 32) % 4 == 0 ? 1100 : 40));
    if (nEnd >= bytes.size()) break;
    ends.push_back(nEnd);
  }
  return ends;
}

// The offsets just after line feeds where the file may be split, at most
// kMaxSplits of them spread over the file.
std::vector<std::uint64_t> SplitPoints(std::string_view bytes) {
  std::vector<std::uint64_t> afterLineFeeds;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') afterLineFeeds.push_back(i + 1);
  }
  if (afterLineFeeds.size() <= kMaxSplits) return afterLineFeeds;
  std::vector<std::uint64_t> points;
  for (std::size_t k = 0; k < kMaxSplits; ++k) points.push_back(afterLineFeeds[k * afterLineFeeds.size() / kMaxSplits]);
  return points;
}

// The reads of the ranges [bounds[k], bounds[k + 1]) one after the other, as
// the pieces of a split file are replayed: once a piece's text ended at a
// 0x1A, the pieces after it are not read. The file lines of a piece count
// on from the line feeds of the pieces before, its reads less its cut ones.
CheckFinding ReadPieces(CTextReader& reader, Taking taking, int nFd, std::string_view bytes,
                        const std::vector<std::uint64_t>& bounds, TakenReads& taken) {
  std::uint64_t nLineFeedsBefore = 0;
  for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
    const bool bLastPiece = k + 2 == bounds.size();
    reader.RestartRange(nFd, bounds[k], bounds[k + 1], bLastPiece);
    const std::string_view piece = bytes.substr(bounds[k], bounds[k + 1] - bounds[k]);
    const std::size_t nReadsBefore = taken.texts.size();
    CheckFinding finding = ReadToTheEnd(reader, taking, piece.size(), taken, nLineFeedsBefore + 1);
    if (!finding.empty()) return finding;
    nLineFeedsBefore += taken.texts.size() - nReadsBefore - reader.CutReads();
    const bool bHasCtrlZ = piece.find(kCtrlZ) != std::string_view::npos;
    if (reader.EndedAtCtrlZ() != bHasCtrlZ) {
      return "The range [" + std::to_string(bounds[k]) + ", " + std::to_string(bounds[k + 1]) + ") " +
             (bHasCtrlZ ? "holds a 0x1A but did not end at it" : "ended at a 0x1A it does not hold");
    }
    if (bHasCtrlZ) break;
  }
  return {};
}

void AppendUtf8(std::string& out, std::uint32_t nCode) {
  if (nCode < 0x80) {
    out += static_cast<char>(nCode);
  } else if (nCode < 0x800) {
    out += static_cast<char>(0xC0 | (nCode >> 6));
    out += static_cast<char>(0x80 | (nCode & 0x3F));
  } else if (nCode < 0x10000) {
    out += static_cast<char>(0xE0 | (nCode >> 12));
    out += static_cast<char>(0x80 | ((nCode >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (nCode & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (nCode >> 18));
    out += static_cast<char>(0x80 | ((nCode >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((nCode >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (nCode & 0x3F));
  }
}

// The UTF-8 of the UTF-16 after the byte order mark of `bytes`, all at once.
std::string Utf16ToUtf8(std::string_view bytes) {
  const bool bBigEndian = static_cast<unsigned char>(bytes[0]) == 0xFE;
  std::vector<std::uint32_t> units;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(bBigEndian ? (first << 8 | second) : (second << 8 | first));
  }
  std::string out;
  for (std::size_t k = 0; k < units.size(); ++k) {
    const std::uint32_t nUnit = units[k];
    const bool bHigh = nUnit >= 0xD800 && nUnit <= 0xDBFF;
    if (bHigh && k + 1 < units.size() && units[k + 1] >= 0xDC00 && units[k + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((nUnit - 0xD800) << 10) + (units[k + 1] - 0xDC00));
      ++k;
    } else {
      AppendUtf8(out, nUnit >= 0xD800 && nUnit <= 0xDFFF ? 0xFFFD : nUnit);
    }
  }
  if (bytes.size() % 2 == 1) AppendUtf8(out, 0xFFFD);  // a byte left over
  return out;
}

// The input with its first NUL byte grown into `nRun` of them.
std::string WithLongNulRun(std::string_view input, std::size_t nRun) {
  std::string out(input);
  const std::size_t nNul = out.find('\0');
  if (nNul != std::string::npos) out.insert(nNul, nRun - 1, '\0');
  return out;
}

// `bytes` as UTF-16 code units U+0000 to U+00FF after a byte order mark,
// big-endian or little-endian.
std::string AsUtf16(std::string_view bytes, bool bBigEndian) {
  std::string out = bBigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : bytes) {
    if (bBigEndian) out.push_back('\0');
    out.push_back(c);
    if (!bBigEndian) out.push_back('\0');
  }
  return out;
}

// The reads of `reading` with the line of the file each lies on.
TakenReads ExpectedReads(const ReferenceReading& reading) {
  TakenReads expected;
  std::uint64_t nFileLine = 1;
  for (const ReferenceRead& read : reading.reads) {
    expected.texts.emplace_back(read.Text());
    expected.fileLines.push_back(nFileLine);
    if (read.bConsumedLineFeed) ++nFileLine;
  }
  return expected;
}

// Passing over holes must change no read: the input as it is, its long runs
// of NUL bytes as holes, and that file in UTF-16, whose holes are read, not
// passed over, because its text is converted before it is cut into reads.
CheckFinding CheckPassingOverHoles(CTextReader& reader, std::string_view input, const TakenReads& inputReads) {
  const std::string strHoles = WithLongNulRun(input, kNulRun);
  const std::string strUtf16 = AsUtf16(WithLongNulRun(input, kNulRun / 2), CInputRandom(input).Next() % 2 == 0);
  const struct {
    const char* pszHow;
    std::string_view bytes;
  } files[] = {
      {"Passing over holes", input},
      {"Passing over holes of a file with holes", strHoles},
      {"Passing over holes of a UTF-16 file with holes", strUtf16},
  };
  for (const auto& file : files) {
    if (file.bytes.data() == strHoles.data() && strHoles.size() == input.size()) continue;  // no NUL: no holes
    const TakenReads expected =
        file.bytes.data() == input.data() ? inputReads : ExpectedReads(ReferenceReadFile(file.bytes));
    CFd sparse;
    CheckFinding finding = MakeSparseMemoryFile(file.bytes, sparse);
    if (!finding.empty()) return finding;
    for (const Taking taking : {Taking::kView, Taking::kBatches}) {
      reader.Restart(sparse.Get());
      reader.SetSkipHoles(true, kHolePage);
      if (::lseek(sparse.Get(), 0, SEEK_SET) != 0) return ErrnoText("lseek", errno);
      TakenReads actual;
      finding = ReadToTheEnd(reader, taking, file.bytes.size(), actual);
      if (finding.empty()) {
        finding = CompareReads((std::string(file.pszHow) + (taking == Taking::kBatches ? " in batches" : "")).c_str(),
                               expected, actual);
      }
      if (!finding.empty()) return finding;
    }
  }
  reader.SetSkipHoles(false);
  return {};
}

std::string RangesText(const std::vector<std::uint64_t>& bounds) {
  std::string strOut = "Reading the ranges split at";
  for (std::size_t k = 1; k + 1 < bounds.size(); ++k) strOut += " " + std::to_string(bounds[k]);
  return strOut;
}

}  // namespace

std::string_view ReferenceRead::Text() const { return std::string_view(strRaw).substr(0, strRaw.find('\0')); }

bool HasUtf16Mark(std::string_view bytes) {
  return bytes.size() >= 2 &&
         ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
}

ReferenceReading ReferenceReadFile(std::string_view rawBytes) {
  ReferenceReading reading;
  const std::string strConverted = HasUtf16Mark(rawBytes) ? Utf16ToUtf8(rawBytes) : std::string();
  const std::string_view bytes = HasUtf16Mark(rawBytes) ? std::string_view(strConverted) : rawBytes;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == kCtrlZ) {
      reading.bEndedAtCtrlZ = true;
      break;
    }
    // The CR of a CR LF pair is dropped; its LF comes next.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    reading.strTranslated += bytes[i];
  }

  const std::string& text = reading.strTranslated;
  std::size_t nPos = 0;
  bool bMetEnd = false;
  while (!bMetEnd) {
    ReferenceRead read;
    while (read.strRaw.size() < kMaxRead) {
      if (nPos == text.size()) {
        bMetEnd = true;
        break;
      }
      const char c = text[nPos++];
      if (c == '\n') {
        read.bConsumedLineFeed = true;
        break;
      }
      read.strRaw += c;
    }
    reading.reads.push_back(std::move(read));
  }
  return reading;
}

CheckFinding CheckLineReader(std::string_view input) {
  const ReferenceReading reference = ReferenceReadFile(input);
  CheckFinding finding = CheckReferenceCoversText(reference);
  if (!finding.empty()) return finding;
  const TakenReads expected = ExpectedReads(reference);

  CFd file;
  finding = MakeMemoryFile(input, file);
  if (!finding.empty()) return finding;
  CTextReader reader(file.Get());
  TakenReads actual;
  for (const Taking taking : {Taking::kView, Taking::kBatches}) {
    reader.Restart(file.Get());
    if (::lseek(file.Get(), 0, SEEK_SET) != 0) return ErrnoText("lseek", errno);
    actual.Clear();
    finding = ReadToTheEnd(reader, taking, input.size(), actual);
    if (finding.empty()) {
      finding =
          CompareReads(taking == Taking::kBatches ? "Reading the whole file in batches" : "Reading the whole file",
                       expected, actual);
    }
    if (!finding.empty()) return finding;
    if (reader.EndedAtCtrlZ() != reference.bEndedAtCtrlZ) {
      return reference.bEndedAtCtrlZ ? "The text did not end at its 0x1A" : "The text ended at a 0x1A it does not hold";
    }
  }

  finding = CheckPassingOverHoles(reader, input, expected);
  if (!finding.empty()) return finding;

  if (input.size() <= kMaxSocketInput) {
    const std::vector<std::size_t> afterCrs = EndsAfterCarriageReturns(input);
    const std::vector<std::size_t> randomEnds = PseudoRandomEnds(input);
    struct {
      const char* pszHow;
      const std::vector<std::size_t>& ends;
      Taking taking;
    } const ways[] = {
        {"Reading pieces that end after each CR", afterCrs, Taking::kString},
        {"Reading pieces that end at pseudo-random places", randomEnds, Taking::kString},
        {"Reading pieces that end after each CR in batches", afterCrs, Taking::kBatches},
        {"Reading pieces that end at pseudo-random places in batches", randomEnds, Taking::kBatches},
    };
    for (const auto& way : ways) {
      CFd socket;
      finding = MakePieceSocket(input, way.ends, socket);
      if (!finding.empty()) return finding;
      reader.Restart(socket.Get());
      actual.Clear();
      finding = ReadToTheEnd(reader, way.taking, input.size(), actual);
      if (finding.empty()) finding = CompareReads(way.pszHow, expected, actual);
      if (!finding.empty()) return finding;
    }
  }

  // The file split at one line feed, and at all of the chosen ones at once;
  // a file converted from UTF-16 is never split.
  if (HasUtf16Mark(input)) return {};
  const std::vector<std::uint64_t> points = SplitPoints(input);
  std::vector<std::vector<std::uint64_t>> splits;
  for (const std::uint64_t nPoint : points) splits.push_back({0, nPoint, input.size()});
  if (points.size() > 1) {
    splits.push_back({0});
    splits.back().insert(splits.back().end(), points.begin(), points.end());
    splits.back().push_back(input.size());
  }
  for (const std::vector<std::uint64_t>& bounds : splits) {
    // One by one for the single splits, in batches for all of them at once.
    const Taking taking = bounds.size() > 3 ? Taking::kBatches : Taking::kView;
    actual.Clear();
    finding = ReadPieces(reader, taking, file.Get(), input, bounds, actual);
    if (finding.empty()) finding = CompareReads(RangesText(bounds).c_str(), expected, actual);
    if (!finding.empty()) return finding;
  }
  return {};
}

}  // namespace wendax::fuzz
