// Updating the index of one reading mode.

#include "index/index_update.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "index/file_indexer.h"
#include "index/index_files.h"
#include "index/indexed_search.h"
#include "index/posting_build.h"
#include "index/segment_merge.h"
#include "searchlist/search_list_files.h"
#include "text/file_type.h"

namespace wendax {

namespace {

// A chunk of the files to read is about this many bytes, so that threads
// share the work and a chunk's pairs stay small.
constexpr std::uint64_t kChunkBytes = 16 << 20;

// A file to read, and what reading it gave.
struct FileToRead {
  std::string strPath;
  int nType = 1;
  // The walk fills in only the identity; the path and the results come with the reading, and the
  // first block's id once the chunks' bases are known.
  CatalogueFile file;
  std::string strBlocks;
  // Counted from the start of the file's chunk, because the number of blocks in the chunks before
  // is not known while threads are still reading.
  std::uint32_t nFirstLocalBlock = 0;
  bool bRead = false;
  int nErrno = 0;
  bool bNotRegular = false;
};

// Collects the files of the rows: each one's identity, and whether the
// catalogue knows it as it is.
class CIndexWalk final : public CRunFileVisitor {
 public:
  CIndexWalk(const IndexMode& mode, const std::unordered_map<std::string, CatalogueFile>& known)
      : m_mode(mode), m_known(known) {}

  void OnFile(const ListedFile& listed) override {
    const int nType = SearchedFileType(listed.strPath, m_mode.bCheckType);
    // Such a file is not put in `seen` either, so if the catalogue knows it, UpdateIndex drops it.
    if (nType == FILETYPE_NONE) return;
    struct stat status {};
    // With the walk's open directory at hand the name alone is looked up in it, which spares
    // resolving the whole path again.
    const int nDirFd = listed.walked.dir ? listed.walked.dir->Fd() : AT_FDCWD;
    const std::string& strName = listed.walked.dir ? listed.walked.strName : listed.strPath;
    // The flags are 0, so a symbolic link is followed and its target judged. A file that is gone
    // or no longer regular stays out of `seen` and is later dropped.
    if (::fstatat(nDirFd, strName.c_str(), &status, 0) != 0 || !S_ISREG(status.st_mode)) return;
    const FileIdentity identity = IdentityOf(status);
    // Noted before the comparison, so that changed files count as seen too: the loop that drops
    // vanished files must leave them to the reading.
    seen.insert(listed.strPath);
    const auto found = m_known.find(listed.strPath);
    // The type is compared as well, because the same bytes read as another type give other lines.
    // A racy entry is read again even when its identity matches.
    if (found != m_known.end() && found->second.identity == identity && found->second.nType == nType &&
        (found->second.nFlags & kIndexedRacy) == 0) {
      ++nUnchanged;
      return;
    }
    FileToRead& file = toRead.emplace_back();
    file.strPath = listed.strPath;
    file.nType = nType;
    file.file.identity = identity;
  }
  // A directory that cannot be listed does not stop the walk. Its files are not seen, so the known
  // ones among them count as gone.
  void OnDirectoryError(const std::string&, int) override {}
  bool OnPathUnavailable(const std::string&, int) override { return true; }

  std::vector<FileToRead> toRead;
  std::unordered_set<std::string> seen;
  std::uint64_t nUnchanged = 0;

 private:
  // Both are references to the caller's objects, which must outlive the walk.
  const IndexMode& m_mode;
  const std::unordered_map<std::string, CatalogueFile>& m_known;
};

// Reads the files on nThreads threads, a chunk at a time.
void ReadFiles(std::vector<FileToRead>& files, const IndexMode& mode, int nThreads, CPostingChunks& postings,
               const std::vector<std::size_t>& chunkStarts) {
  // Hands out the chunks: each increment gives a chunk to one thread, so no two threads touch the
  // same FileToRead and the vector needs no lock. It must not grow while they run.
  std::atomic<std::size_t> nNext{0};
  const auto work = [&] {
    // The indexer and the buffers belong to one thread and are reused from chunk to chunk.
    CFileIndexer indexer(mode);
    std::vector<IndexedBlock> blocks;
    std::vector<std::uint64_t> pairs;
    // chunkStarts holds one entry more than there are chunks, the last being the end, so the last
    // valid chunk is size() - 2.
    for (std::size_t nChunk; (nChunk = nNext++) + 1 < chunkStarts.size();) {
      std::uint32_t nBlocks = 0;
      for (std::size_t i = chunkStarts[nChunk]; i < chunkStarts[nChunk + 1]; ++i) {
        FileToRead& file = files[i];
        const OpenedFile opened = OpenRegularFile(AT_FDCWD, file.strPath);
        if (opened.nFd < 0) {
          file.bNotRegular = opened.bNotRegular;
          file.nErrno = opened.nErrno;
          continue;
        }
        file.file.strPath = file.strPath;
        file.bRead = indexer.Index(opened, file.nType, file.file, blocks, nBlocks, pairs, file.nErrno);
        ::close(opened.nFd);
        // A failed read does not move nBlocks, so the next file takes the same local number.
        if (!file.bRead) continue;
        file.nFirstLocalBlock = nBlocks;
        file.strBlocks = EncodeBlocks(blocks);
        // If the first file of a chunk has 3 blocks, the second one's local number is 3.
        nBlocks += file.file.nBlockCount;
      }
      // The chunk's number goes along because chunks finish in no fixed order, while UpdateIndex
      // looks up their bases by number.
      postings.AddChunk(nChunk, pairs, nBlocks);
    }
  };
  std::vector<std::thread> threads;
  // Starts at 1 because the calling thread works too: nThreads of 4 starts three more.
  for (int i = 1; i < nThreads; ++i) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
}

}  // namespace

// The order of steps matters: lock, open, walk, read, write the segment, commit, then merge. An
// early return leaves bDone false and the reason in strProblem.
IndexUpdateReport UpdateIndex(const IndexUpdateRequest& request) {
  IndexUpdateReport report;
  const std::string& strDir = request.strIndexDir;
  if (!MakeDirectories(strDir)) {
    report.strProblem = "cannot make " + strDir + ": " + std::strerror(errno);
    return report;
  }
  // Taken before the catalogue is opened, since opening may remove and remake it. Being declared
  // first, it is also destroyed last, so the catalogue is closed while the lock is still held.
  const CIndexLock lock(strDir);
  if (!lock.Held()) {
    report.strProblem = "cannot lock " + strDir + ": " + std::strerror(lock.Errno());
    return report;
  }
  CIndexCatalogue catalogue;
  if (!catalogue.OpenForWriting(strDir, request.mode, report.bRemade, report.strRemadeBecause)) {
    report.strProblem = "cannot write the index in " + strDir + ": " + report.strRemadeBecause;
    return report;
  }
  std::vector<CatalogueFile> knownFiles;
  std::vector<CatalogueSegment> segments;
  if (!catalogue.LoadFiles(knownFiles) || !catalogue.LoadSegments(segments)) {
    report.strProblem = "cannot read the index in " + strDir + ": " + catalogue.Error();
    return report;
  }
  // Must come before this update writes its own segment, which is not in the list yet and would be
  // removed as a stray.
  RemoveStraySegments(strDir, segments);
  std::unordered_map<std::string, CatalogueFile> known;
  // The move is only a cast here; the pair copies the path as its key first and then takes over
  // the rest of the file.
  for (CatalogueFile& file : knownFiles) known.emplace(file.strPath, std::move(file));

  // The walk: what is there, and what changed.
  WalkOptions walk = request.walk;
  walk.naming = WalkNaming::kAbsolute;
  CIndexWalk walked(request.mode, known);
  VisitRunFiles(request.rows, walked, walk);

  // Chunks of about kChunkBytes, read on all threads.
  std::vector<FileToRead>& toRead = walked.toRead;
  std::vector<std::size_t> chunkStarts{0};
  std::uint64_t nChunkBytes = 0;
  for (std::size_t i = 0; i < toRead.size(); ++i) {
    // The 1 added makes empty files count, so that a great many of them still split into chunks.
    // Files of 10, 8 and 3 MiB give the starts 0, 2 and 3: the second file takes the first chunk
    // past 16 MiB.
    nChunkBytes += toRead[i].file.identity.nSize + 1;
    if (nChunkBytes >= kChunkBytes) {
      chunkStarts.push_back(i + 1);
      nChunkBytes = 0;
    }
  }
  // Closes the last, smaller chunk. With nothing to read the list stays at its single 0, which
  // means no chunks.
  if (chunkStarts.back() != toRead.size()) chunkStarts.push_back(toRead.size());
  CPostingChunks postings(chunkStarts.size() - 1);
  ReadFiles(toRead, request.mode, std::max(1, request.nThreads), postings, chunkStarts);

  const std::uint32_t nFirstBlock = catalogue.NextBlock();
  // Summed in 64 bits, since the sum could wrap in 32. It comes before the segment is written, so
  // there is nothing to undo here.
  if (static_cast<std::uint64_t>(nFirstBlock) + postings.BlockCount() >= 0xFFFFFFF0u) {
    report.strProblem = "the index has used up its block numbers: remove " + strDir + " and index again";
    return report;
  }
  const std::vector<std::uint32_t> bases = postings.ChunkBases(nFirstBlock);
  const std::uint32_t nEndBlock = nFirstBlock + static_cast<std::uint32_t>(postings.BlockCount());
  CatalogueSegment segment;
  // When no file gave a block there is no segment, and its empty name tells the steps below so.
  if (nEndBlock > nFirstBlock) {
    segment.strName = SegmentName(nFirstBlock);
    CSegmentWriter writer(strDir + "/" + segment.strName);
    postings.Write(nFirstBlock, writer, std::max(1, request.nThreads));
    if (!writer.Finish()) {
      report.strProblem = "cannot write the index in " + strDir + ": " + std::strerror(writer.Errno());
      return report;
    }
    segment.nSize = writer.Size();
    segment.nFirstBlock = nFirstBlock;
    segment.nEndBlock = nEndBlock;
  }

  // One transaction: the files read, the files gone, the new segment.
  const auto fail = [&](const std::string& strWhat) {
    // The message is built before the rollback, which could replace SQLite's last error.
    report.strProblem = strWhat + " " + strDir + ": " + catalogue.Error();
    catalogue.Rollback();
    // Only after the rollback, so that the catalogue does not refer to a segment already removed.
    if (!segment.strName.empty()) ::unlink((strDir + "/" + segment.strName).c_str());
    return report;
  };
  if (!catalogue.Begin()) return fail("cannot write the index in");
  std::vector<std::string> roots;
  for (const SearchListRow& row : request.rows) roots.push_back(row.strText);
  for (const auto& [strPath, file] : known) {
    // A file not seen is dropped only when it lies under one of this update's rows. With the row
    // "/src", a known "/docs/a.txt" was never looked for and stays.
    if (walked.seen.count(strPath) != 0) continue;
    for (const std::string& strRoot : roots) {
      if (!IsPathCoveredBy(strPath, strRoot)) continue;
      if (!catalogue.DeleteFile(strPath)) return fail("cannot write the index in");
      ++report.nDropped;
      // One covering row is enough; going on would count the file again under an overlapping row.
      break;
    }
  }
  // Begins with the known files that are left, e.g. 100 known and 5 dropped give 95; the loop
  // below takes off those no longer readable and adds the new ones.
  std::uint64_t nFiles = known.size() - report.nDropped;
  for (std::size_t c = 0; c + 1 < chunkStarts.size(); ++c) {
    for (std::size_t i = chunkStarts[c]; i < chunkStarts[c + 1]; ++i) {
      FileToRead& file = toRead[i];
      const bool bKnown = known.count(file.strPath) != 0;
      if (!file.bRead) {
        if (file.nErrno != 0) report.unreadable.emplace_back(file.strPath, file.nErrno);
        // The old entry describes bytes that have since changed, so it goes. A new file that could
        // not be read leaves no trace in the catalogue.
        if (bKnown) {
          if (!catalogue.DeleteFile(file.strPath)) return fail("cannot write the index in");
          ++report.nDropped;
          --nFiles;
        }
        continue;
      }
      // Chunk base plus local number gives the id across the index: base 105 and local number 2
      // give 107.
      file.file.nFirstBlock = bases[c] + file.nFirstLocalBlock;
      if (!catalogue.PutFile(file.file, file.strBlocks)) return fail("cannot write the index in");
      report.nBytesRead += file.file.nBytes;
      ++report.nRead;
      if (!bKnown) ++nFiles;
    }
  }
  // Recorded in the same transaction as the files, because CIndexedSearch::Load uses the index
  // only for names these roots cover.
  for (const std::string& strRoot : roots) {
    if (!catalogue.PutRoot(strRoot)) return fail("cannot write the index in");
  }
  // The segment and the next free number are stored together, so committed block ids are not
  // handed out again. If the transaction fails, the numbers stay free.
  if (!segment.strName.empty() && (!catalogue.PutSegment(segment) || !catalogue.SetNextBlock(nEndBlock))) {
    return fail("cannot write the index in");
  }
  if (!catalogue.Commit()) return fail("cannot write the index in");
  // Added only after the commit, so that the merge sees the list the catalogue holds.
  if (!segment.strName.empty()) segments.push_back(segment);
  report.nFiles = nFiles;
  report.nUnchanged = walked.nUnchanged;

  // Merging: when there are many segments, or most blocks are dead. The
  // index as it stands is whole either way; a failed merge is tried again
  // by the next update.
  if (NeedsMerge(catalogue, segments)) {
    report.bMerged = MergeSegments(catalogue, strDir, segments, std::max(1, request.nThreads), report.strProblem);
  }
  // Taken after any merge, so that it measures what is left on disk.
  report.nIndexBytes = IndexBytesOnDisk(strDir);
  report.bDone = report.strProblem.empty();
  return report;
}

}  // namespace wendax
