#pragma once
// CPostingChunks: the window keys of the blocks of one update, gathered
// chunk by chunk (a chunk is a run of files read by one thread, its blocks
// numbered from 0), turned into one segment of bitmaps.
//
// A chunk's (key, block) pairs are sorted and kept compact, split by key
// into kPartitions streams of varints. When every chunk is in, each chunk's
// first block id is known (the blocks of the chunks before it), and each
// partition is made into its keys' bitmaps on its own thread, reading the
// chunks in order, so that every bitmap is built from ids in ascending order
// and memory holds one partition's ids per thread.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "index/segment_file.h"

namespace wendax {

class CPostingChunks {
 public:
  static constexpr std::size_t kPartitions = 64;

  explicit CPostingChunks(std::size_t nChunks) : m_chunks(nChunks) {}

  // The pairs (key << 32 | block within the chunk) of chunk nChunk, which
  // has nBlocks blocks; `pairs` is used up. Threads may add distinct chunks
  // at once.
  void AddChunk(std::size_t nChunk, std::vector<std::uint64_t>& pairs, std::uint32_t nBlocks);

  // The id of each chunk's first block when the first chunk's is nFirstBlock.
  std::vector<std::uint32_t> ChunkBases(std::uint32_t nFirstBlock) const;

  // Blocks in all chunks.
  std::uint64_t BlockCount() const;

  // Adds every key's bitmap to `writer`, on up to nThreads threads; the
  // chunks' streams are freed as they are used.
  void Write(std::uint32_t nFirstBlock, CSegmentWriter& writer, int nThreads);

 private:
  struct Chunk {
    std::uint32_t nBlocks = 0;
    std::array<std::string, kPartitions> streams;
  };
  void WritePartition(std::size_t nPartition, const std::vector<std::uint32_t>& bases, CSegmentWriter& writer);

  std::vector<Chunk> m_chunks;
};

}  // namespace wendax
