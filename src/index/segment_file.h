#pragma once
// A segment of the index: the posting lists of the blocks indexed by one
// update, in a file of its own beside the catalogue. For each window key,
// the set of blocks whose lines hold it, in whichever form is smaller: a
// Roaring bitmap of block ids (its portable form), or the gaps between the
// ids as varints (few blocks far apart); a directory sorted by key says
// where each lies.
//
//   bytes 0-7    "WDXSEG01"
//   bytes 8-15   offset of the directory (little-endian, as all numbers)
//   bytes 16-23  number of keys
//   ...          the bitmaps
//   directory    per key, ascending: key (4 bytes), length (4), offset (8),
//                checksum of the bitmap's bytes (8, ChecksumOf)
//
// The writer writes the file under a temporary name, syncs it and renames
// it into place, so a segment file that exists is whole; the catalogue
// refers to it only after that. The reader maps it and checks its frame
// before it believes a byte of it; a bitmap that does not parse is an error
// of the segment, never a wrong answer.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <roaring/roaring.hh>
#include <string>
#include <string_view>
#include <vector>

#include "index/window_keys.h"

namespace wendax {

class CSegmentWriter {
 public:
  // Creates the file `strPath` + ".part"; check Failed().
  explicit CSegmentWriter(std::string strPath);
  ~CSegmentWriter();
  CSegmentWriter(const CSegmentWriter&) = delete;
  CSegmentWriter& operator=(const CSegmentWriter&) = delete;

  // Adds the bitmap of `key` (each key once, in any order); callable from
  // several threads at once.
  void Add(WindowKey key, const Roaring& bitmap);

  // Writes the directory, syncs the file and renames it to its name; false
  // (with errno) when anything failed, and the partial file is gone.
  bool Finish();

  // The errno of the first failure, or 0.
  int Errno() const { return m_nErrno; }
  std::uint64_t Size() const { return m_nSize; }

 private:
  struct Entry {
    WindowKey key;
    std::uint32_t nLength;
    std::uint64_t nOffset;
    std::uint64_t nChecksum;
  };
  void Fail(int nErrno);

  std::string m_strPath;
  int m_nFd = -1;
  std::mutex m_mutex;
  std::vector<Entry> m_entries;
  std::uint64_t m_nSize = 0;
  int m_nErrno = 0;
  std::string m_strBuffer;  // bitmaps not yet written
};

class CSegmentReader {
 public:
  CSegmentReader() = default;
  ~CSegmentReader();
  CSegmentReader(const CSegmentReader&) = delete;
  CSegmentReader& operator=(const CSegmentReader&) = delete;

  // Maps `strPath`, which must be nExpectedSize bytes long; false when it
  // cannot be opened or its frame is not a segment's.
  bool Open(const std::string& strPath, std::uint64_t nExpectedSize);

  // The bitmap of `key`, or none when no block holds it; false when the
  // segment's bytes for it do not parse.
  bool Find(WindowKey key, std::optional<Roaring>& bitmap) const;

  // Every key with the bytes of its bitmap, in ascending key order; the
  // bytes are empty when they are not those written (checksum, bounds).
  std::size_t KeyCount() const { return m_nKeys; }
  WindowKey KeyAt(std::size_t i) const;
  std::string_view BytesAt(std::size_t i) const;

 private:
  const unsigned char* m_pData = nullptr;
  std::size_t m_nSize = 0;
  std::size_t m_nKeys = 0;
  const unsigned char* m_pDirectory = nullptr;
};

// A checksum of `bytes`.
std::uint64_t ChecksumOf(std::string_view bytes);

// A set of blocks in the smaller of its two forms, and back; none when the
// bytes are neither.
std::string EncodeBlockSet(const Roaring& bitmap);
std::optional<Roaring> ParseBitmap(std::string_view bytes);

}  // namespace wendax
