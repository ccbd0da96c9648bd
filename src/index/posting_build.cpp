// Building the bitmaps of a segment from chunks of (key, block) pairs.

#include "index/posting_build.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <unordered_map>

#include "index/varint.h"

namespace wendax {

// Sorts and compacts each chunk's pairs into per-partition varint streams, then decodes them
// partition by partition into Roaring bitmaps for a segment writer. Every AddChunk must have
// finished before Write runs, because a chunk's final block ids depend on the block counts of the
// chunks before it. Threads share the chunks without a lock: while adding, each touches its own
// chunk; while writing, its own partition of every chunk.
void CPostingChunks::AddChunk(std::size_t nChunk, std::vector<std::uint64_t>& pairs, std::uint32_t nBlocks) {
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  Chunk& chunk = m_chunks[nChunk];
  chunk.nBlocks = nBlocks;
  // Per partition: for each key, the gap from the partition's key before,
  // the number of blocks, and the gaps between the blocks.
  std::array<std::uint64_t, kPartitions> lastKeys{};
  for (std::size_t i = 0; i < pairs.size();) {
    const std::uint64_t nKey = pairs[i] >> 32;
    std::size_t nEnd = i;
    while (nEnd < pairs.size() && pairs[nEnd] >> 32 == nKey) ++nEnd;
    const std::size_t nPartition = nKey % kPartitions;
    std::string& stream = chunk.streams[nPartition];
    // The gap is taken within the partition, not over all keys: keys 3 and 67 both fall in
    // partition 3 and are stored as 3 and 64. Sorting keeps every gap from being negative.
    AppendVarint(stream, nKey - lastKeys[nPartition]);
    lastKeys[nPartition] = nKey;
    AppendVarint(stream, nEnd - i);
    // The first gap counts from block 0, so blocks 2, 5 and 9 are stored as 2, 3 and 4.
    std::uint64_t nBlock = 0;
    for (std::size_t k = i; k < nEnd; ++k) {
      const std::uint64_t nThis = pairs[k] & 0xFFFFFFFFu;
      AppendVarint(stream, nThis - nBlock);
      nBlock = nThis;
    }
    i = nEnd;
  }
  pairs.clear();
  pairs.shrink_to_fit();
}

std::vector<std::uint32_t> CPostingChunks::ChunkBases(std::uint32_t nFirstBlock) const {
  std::vector<std::uint32_t> bases;
  std::uint32_t nBase = nFirstBlock;
  // A running sum: from first block 100, chunks of 3 and 5 blocks get the bases 100 and 103.
  for (const Chunk& chunk : m_chunks) {
    bases.push_back(nBase);
    nBase += chunk.nBlocks;
  }
  return bases;
}

std::uint64_t CPostingChunks::BlockCount() const {
  std::uint64_t nBlocks = 0;
  for (const Chunk& chunk : m_chunks) nBlocks += chunk.nBlocks;
  return nBlocks;
}

void CPostingChunks::WritePartition(std::size_t nPartition, const std::vector<std::uint32_t>& bases,
                                    CSegmentWriter& writer) {
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> blocksOfKey;
  for (std::size_t c = 0; c < m_chunks.size(); ++c) {
    std::string& stream = m_chunks[c].streams[nPartition];
    const auto* pAt = reinterpret_cast<const unsigned char*>(stream.data());
    const unsigned char* pEnd = pAt + stream.size();
    std::uint64_t nKey = 0;
    while (pAt != pEnd) {
      std::uint64_t nGap = 0;
      std::uint64_t nCount = 0;
      ReadVarint(pAt, pEnd, nGap);
      ReadVarint(pAt, pEnd, nCount);
      nKey += nGap;
      std::vector<std::uint32_t>& blocks = blocksOfKey[static_cast<std::uint32_t>(nKey)];
      std::uint64_t nBlock = 0;
      for (std::uint64_t k = 0; k < nCount; ++k) {
        std::uint64_t nBlockGap = 0;
        ReadVarint(pAt, pEnd, nBlockGap);
        nBlock += nBlockGap;
        blocks.push_back(bases[c] + static_cast<std::uint32_t>(nBlock));
      }
    }
    // Swapping with an empty string gives the memory back at once; the partition cannot be decoded
    // a second time.
    std::string().swap(stream);
  }
  for (auto& [nKey, blocks] : blocksOfKey) {
    Roaring bitmap(blocks.size(), blocks.data());
    bitmap.runOptimize();
    writer.Add(nKey, bitmap);
    std::vector<std::uint32_t>().swap(blocks);
  }
}

void CPostingChunks::Write(std::uint32_t nFirstBlock, CSegmentWriter& writer, int nThreads) {
  const std::vector<std::uint32_t> bases = ChunkBases(nFirstBlock);
  std::atomic<std::size_t> nNext{0};
  const auto work = [&] {
    // The atomic counter gives each partition to one thread, and a key lies in one partition only,
    // so the writer gets each key once, as Add requires.
    for (std::size_t nPartition; (nPartition = nNext++) < kPartitions;) WritePartition(nPartition, bases, writer);
  };
  std::vector<std::thread> threads;
  // Counts from 1 because the calling thread works too.
  for (int i = 1; i < std::min<int>(nThreads, static_cast<int>(kPartitions)); ++i) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
}

}  // namespace wendax
