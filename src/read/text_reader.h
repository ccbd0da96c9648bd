#pragma once
// CTextReader: the lines of a file as the search sees them.
//
// The bytes are read the way a DOS text-mode stream reads them: a carriage
// return directly followed by a line feed is read as the line feed alone, a
// lone carriage return is kept, and a byte 0x1A ends the text. One read takes
// the bytes up to the next line feed (consumed, not stored), but at most
// kMaxReadLength of them; the rest of a longer line is the next read, so a
// line feed right after the 511th byte gives one further, empty read. The
// read that meets the end of the text is a line too, possibly empty, and the
// last: a file ending with a line feed, and an empty file, end with an empty
// read. A read's text ends at its first NUL byte.
//
// The file is read in large page-aligned pieces, and a read is handed out as
// a view into the buffer wherever its bytes stand there as they are read.
// Each piece, once read, is swept once with vector compares for the bytes
// that end or need a closer look at a read (line feed, carriage return,
// 0x1A, NUL), which are kept as a bitmap of the buffer: the common line,
// ended by a line feed or by CR LF within 511 bytes, is then a step from
// one set bit to the next, and NextReads hands out all such reads that lie
// one after the other as a batch (see ReadBatch), with no copy. Only a read
// that meets a lone carriage return, a 0x1A, a NUL or the end of the data
// in the buffer takes the slow path: it is assembled byte by byte, in a
// string of its own. So that a read never straddles the buffer's end while
// more data is to come, the slow path keeps at least kLookahead bytes ahead
// of the next read in the buffer (or the rest of the file), unless the
// buffer already holds that read up to its line end, which is handed out
// without waiting for more (a pipe may bring more much later); the few
// left-over bytes move in front of the aligned area before it is filled
// again, and are swept again there.
//
// Given a scorer's pair tables, the same sweep marks the pairs it looks
// for (see chunk_marks.h), which go out with each batch; given also its
// rule of which reads cannot be hits, NextReads passes over such reads,
// counting them, a word of 64 bytes at a time where a word holds nothing
// that could make one: each byte is then gone over once, in that sweep,
// before anything is scored.
//
// A file that begins with a UTF-16 byte order mark (FF FE or FE FF) is
// converted to UTF-8 as it is read, and its lines are those of the UTF-8
// text; the mark itself is not part of the text. Other files are read as
// their bytes stand.
//
// Memory is one fixed buffer and one read, whatever the file's size.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "read/chunk_marks.h"
#include "read/file_holes.h"
#include "read/pair_marks.h"
#include "read/read_batch.h"
#include "read/text_chunks.h"
#include "read/utf16_decoder.h"

namespace wendax {

// Whether the file open as `nFd` begins with a UTF-16 byte order mark
// (read with pread, so the file offset stays).
bool StartsWithUtf16ByteOrderMark(int nFd);

class CTextReader {
 public:
  static constexpr std::size_t kMaxReadLength = 511;

  // Reads from `nFd`, which stays open and owned by the caller.
  explicit CTextReader(int nFd);
  CTextReader(const CTextReader&) = delete;

  // Starts over on `nFd`, keeping the buffer: one reader serves many files.
  // `nSizeWhenOpened` is the size fstat(2) gave, if known: once it is read
  // the text ends without a further read (see CTextChunks::Restart).
  void Restart(int nFd, std::uint64_t nSizeWhenOpened = 0);

  // Right after Restart: whether the file's start is binary (IsBinaryStart
  // of its first kBinaryProbeSize bytes, all of a shorter file), told from
  // the first chunk, which the reads then go on from, so that the file's
  // start is read once; none when that chunk cannot tell (it holds fewer
  // bytes and the file may go on), for the caller to probe the file itself.
  std::optional<bool> StartIsBinary();

  // Starts over on the bytes [nBegin, nEnd) of `nFd`, read with pread(2),
  // so that several readers can share one descriptor. nBegin is 0 or just
  // after a line feed, where a read of the whole file begins too. Unless
  // `bEndsFile`, nEnd is just after a line feed, and the empty read that
  // the end of the data would give is not handed out: it is the next
  // range's first read.
  void RestartRange(int nFd, std::uint64_t nBegin, std::uint64_t nEnd, bool bEndsFile);

  // Once `stopToken` asks to stop, the reader hands out no further read,
  // looking before it reads each chunk from the file: a huge file holds a
  // stopped search up for one chunk at most. It is kept across Restart.
  void SetStopToken(std::stop_token stopToken) { m_stopToken = std::move(stopToken); }

  // Marks the pairs that `pTables` looks for in every chunk, in the pass
  // that marks its line ends, and hands the marks out with each batch
  // (null: none). Where the processor has no AVX2, nothing is marked. The
  // tables outlive the reader's use of them; kept across Restart.
  void SetPairMarkTables(const PairMarkTables* pTables);

  // With pair marks (SetPairMarkTables): lets NextReads pass over the
  // reads that `pRule` passes over by their places of adjacent marked pairs
  // (see chunk_marks.h), for a caller to whom such a read means nothing
  // but its line number: reads each ended by a line feed or CR LF within
  // the length limit, none of them cut (TakePassedOverReads). Null: none
  // is passed over. The rule outlives the reader's use of it; kept across
  // Restart.
  void SetPassOverRule(const PassOverRule* pRule) { m_pPassOverRule = pRule; }

  // The reads NextReads passed over before the batch (or read) it handed
  // out last, or before the end when it handed out none, and starts
  // counting afresh. They come before the reads of holes
  // (TakeSkippedReads), which follow them.
  std::uint64_t TakePassedOverReads() {
    const std::uint64_t nPassedOver = m_nPassedOverReads;
    m_nPassedOverReads = 0;
    return nPassedOver;
  }

  // Whether reading ended because a stop was asked for.
  bool Stopped() const { return m_bStopped; }

  // Whether the text ended at a 0x1A: nothing after it belongs to the file.
  bool EndedAtCtrlZ() const { return m_bEndedAtCtrlZ; }
  CTextReader& operator=(const CTextReader&) = delete;

  // The next read's text in `text`, valid until the next call; false when
  // the file is finished or a read from the file failed (see Errno()).
  bool NextRead(std::string_view& text);

  // The same, copied into `strText`.
  bool NextRead(std::string& strText);

  // The next reads in `batch`, valid until the next call: as many of those
  // that lie one after the other in the buffer, each ended by a line feed,
  // by CR LF or by the 511-byte limit and holding no byte that needs a
  // closer look, as fit in kMaxBatchSpan bytes; else the next read alone,
  // as NextRead gives it. The reads are exactly NextRead's, in order; any
  // skipped reads (TakeSkippedReads) come before the batch's first. False
  // when the file is finished or a read from the file failed.
  bool NextReads(ReadBatch& batch);

  // The most bytes a batch of NextReads spans.
  static constexpr std::size_t kMaxBatchSpan = 8 * 1024;

  // The errno of a failed read from the file, or 0.
  int Errno() const { return m_nErrno; }

  // Whether the text is being converted from UTF-16 (known once the first
  // read is in).
  bool IsTranscoded() const { return m_chunks.IsTranscoded(); }
  // Bytes of the file (or range) taken by the reads so far, holes passed
  // over included.
  std::uint64_t BytesTaken() const { return m_nFileOffsetAtEnd - (m_nEnd - m_nPos); }

  // Lets NextRead pass over the reads of a hole of a sparse file (a run of
  // NUL bytes the file system does not store, found with SEEK_DATA) instead
  // of reading them: each 511 NUL bytes are an empty read, so a file of a
  // terabyte of holes is read in moments. Only for a whole file read with
  // Restart, and only for callers to whom an empty read means nothing but
  // its line number. A hole shorter than `nMinHole` is read like any other
  // bytes: passing over it would cost more than reading it.
  void SetSkipHoles(bool bSkipHoles, std::uint64_t nMinHole = CHoleFinder::kDefaultMinHole) {
    m_bSkipHoles = bSkipHoles;
    m_holes.SetMinHole(nMinHole);
  }

  // Reads so far, those passed over in holes included, that ended at the
  // kMaxReadLength limit rather than at a line feed. A read's line in the
  // file as an editor counts it (line feeds before it, plus 1) is its read
  // number less the cut reads before it.
  std::uint64_t CutReads() const { return m_nCutReads; }

  // The empty reads passed over in holes before the read NextRead returned
  // last (they come before it), and starts counting afresh.
  std::uint64_t TakeSkippedReads() {
    const std::uint64_t nSkipped = m_nSkippedReads;
    m_nSkippedReads = 0;
    return nSkipped;
  }

 private:
  static constexpr int kEndOfData = -1;  // no more bytes: end of file or a failed read
  static constexpr int kEndOfText = -2;  // a 0x1A
  static constexpr std::size_t kPageSize = 4096;
  static constexpr std::size_t kChunkSize = 128 * 1024;  // one read(2), page-aligned
  static constexpr std::size_t kFront = kPageSize;       // room for left-over bytes before the chunk
  // A read ending in CR LF spans 511 + 2 bytes.
  static constexpr std::size_t kLookahead = kMaxReadLength + 2;

  struct FreeBuffer {
    void operator()(unsigned char* pBuffer) const;
  };

  static constexpr std::size_t kBufferSize = kFront + kChunkSize;
  static constexpr std::size_t kStopWords = kBufferSize / 64;
  static constexpr std::size_t kMarkPadWords = 8;

  void Fill();                                           // moves the left-over bytes to the front and reads a chunk
  ssize_t ReadChunk(unsigned char* pOut);                // one chunk of text into pOut: read, converted when UTF-16
  void MarkStops(std::size_t nBegin, std::size_t nEnd);  // the bitmap for these buffer bytes
  bool NextSingleRead(ReadBatch& batch);                 // NextRead's read as a batch
  void EnsureLookahead();                                // fills until kLookahead bytes are ahead or the data ends
  int NextByte();                                        // the next byte after the text-mode translation
  bool AssembleRead(std::string_view& text);             // the byte-by-byte read
  void SkipHole();                                       // at a read's start: passes over a long hole
  // Hands out the read at m_nPos when FindCloserLook stopped at its line
  // feed (or CR LF) at k, of nAvailable bytes in the buffer.
  bool TakeEndedRead(std::size_t k, std::size_t nAvailable, std::string_view& text);
  void PassOverUnmarkedReads();  // from m_nPos, by the rule

  int m_nFd;
  std::unique_ptr<unsigned char, FreeBuffer> m_pBuffer;
  // Bit i of word i / 64: buffer byte i is a line feed, a carriage return,
  // a 0x1A or a NUL. Valid for the bytes [m_nPos, m_nEnd).
  std::unique_ptr<std::uint64_t[]> m_pStops;
  // Bit i: the pair of buffer bytes i and i + 1 is marked by
  // m_pMarkTables; valid like m_pStops, and only with them.
  const PairMarkTables* m_pMarkTables = nullptr;
  std::unique_ptr<std::uint64_t[]> m_pPairMarks;
  // With them, also the line feeds, and the bytes that need the slow path
  // (see chunk_marks.h).
  std::unique_ptr<std::uint64_t[]> m_pLineFeeds;
  std::unique_ptr<std::uint64_t[]> m_pIrregular;
  ChunkMarkWords m_markWords;
  std::size_t m_nPos = kFront;
  std::size_t m_nEnd = kFront;
  bool m_bEndOfData = false;  // the file has no more bytes (or failed)
  bool m_bFinished = false;   // the last read has been handed out
  bool m_bEndedAtCtrlZ = false;
  bool m_bStopped = false;
  std::stop_token m_stopToken;
  int m_nErrno = 0;
  bool m_bRange = false;         // reading a range with pread
  bool m_bRangeEndsFile = true;  // the range's end is the file's
  std::uint64_t m_nOffset = 0;   // of the next pread
  std::uint64_t m_nRangeEnd = 0;
  std::string m_strAssembled;  // the text of a read assembled byte by byte
  bool m_bSkipHoles = false;
  CHoleFinder m_holes;
  std::uint64_t m_nFileOffsetAtEnd = 0;  // file offset of the buffer's end (m_nEnd)
  std::uint64_t m_nSkippedReads = 0;
  const PassOverRule* m_pPassOverRule = nullptr;
  std::uint64_t m_nPassedOverReads = 0;
  std::uint64_t m_nCutReads = 0;
  std::uint64_t m_nSizeWhenOpened = 0;  // by fstat, or 0: unknown
  CTextChunks m_chunks{kChunkSize};     // the file's text, converted when UTF-16
};

}  // namespace wendax
