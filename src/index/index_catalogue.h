#pragma once
// CIndexCatalogue: the index's catalogue, an SQLite database in WAL mode
// ("catalogue.sqlite" in the index's directory): its settings (the format
// and the reading mode it was made for), the directories and files it
// covers, each file with its identity and (in a table apart, so that
// reading the files reads none of them) its blocks, and its segments (the
// files of posting lists beside it). In WAL mode a search reads one
// consistent state of it while an update writes the next; an update is one
// transaction, so a killed update leaves the state before it.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "read/open_file.h"

namespace wendax {

// What the lines of a file depend on besides its bytes: each reading mode
// has an index of its own.
struct IndexMode {
  bool bCheckType = true;         // typed by name (HTML stripped), else all text
  bool bOemConvert = false;       // text converted from DOS
  bool bSkipBinaryFiles = false;  // files whose start holds a NUL passed over

  // The mode as the name of its index's directory, e.g. "typed-oem".
  std::string Name() const;
  bool operator==(const IndexMode&) const = default;
};

// A block: where a run of reads of a file begins, and the reader's state
// there (the reads before it, how many of them were cut at the length limit
// rather than ended by a line feed, and how many of those came before the
// first read of the line the block begins in; whether an HTML tag is open).
struct IndexedBlock {
  std::uint64_t nOffset = 0;
  std::uint64_t nFirstRead = 0;
  std::uint64_t nCutReadsBefore = 0;
  std::uint64_t nCutReadsAtLineStart = 0;
  bool bInTag = false;
};

// The blocks of a file as the catalogue keeps them (varints of the gaps),
// and back; none when the bytes are not a valid table for a file of nSize
// bytes and nReads reads.
std::string EncodeBlocks(const std::vector<IndexedBlock>& blocks);
std::optional<std::vector<IndexedBlock>> DecodeBlocks(std::string_view bytes, std::uint64_t nSize,
                                                      std::uint64_t nReads);

enum IndexedFileFlags : unsigned {
  kIndexedBinary = 1,     // passed over as binary in this mode: no blocks
  kIndexedReadWhole = 2,  // one block, read whole (UTF-16, or holes passed over)
  // Changed too shortly before it was read: a change in the same tick of
  // the file system's clock would leave its identity as it is, so it is not
  // believed (searches read it whole) and the next update reads it again.
  kIndexedRacy = 4,
};

struct CatalogueFile {
  std::string strPath;  // absolute, as the walk names it
  FileIdentity identity;
  int nType = 1;  // its FILETYPE_* code in this mode
  unsigned nFlags = 0;
  std::uint64_t nReads = 0;  // as the search numbers them
  std::uint64_t nBytes = 0;  // taken by the reads
  std::uint32_t nFirstBlock = 0;
  std::uint32_t nBlockCount = 0;
  std::int64_t nRowId = 0;  // where its blocks are kept
};

struct CatalogueSegment {
  std::string strName;  // the file's name in the index's directory
  std::uint64_t nSize = 0;
  std::uint32_t nFirstBlock = 0;  // the block ids it covers
  std::uint32_t nEndBlock = 0;
};

class CIndexCatalogue {
 public:
  static constexpr const char* kFileName = "catalogue.sqlite";
  CIndexCatalogue() = default;
  ~CIndexCatalogue();
  CIndexCatalogue(const CIndexCatalogue&) = delete;
  CIndexCatalogue& operator=(const CIndexCatalogue&) = delete;

  enum class Opened { kOpened, kMissing, kUnusable };

  // Opens the catalogue in `strDir` to read it in one transaction, and
  // checks that it is whole and of this format and `mode`; otherwise
  // strProblem says why it is not to be used.
  Opened OpenForReading(const std::string& strDir, const IndexMode& mode, std::string& strProblem);

  // Opens (creating it when missing) the catalogue in `strDir` for an
  // update. One that cannot be used (another format or mode, corrupt) is
  // removed first, with its segments, and made anew; bRemade then says so.
  bool OpenForWriting(const std::string& strDir, const IndexMode& mode, bool& bRemade, std::string& strProblem);

  // The files by their first block; without bWithPaths their paths stay
  // empty (a search needs only their identities).
  bool LoadFiles(std::vector<CatalogueFile>& files, bool bWithPaths = true);
  bool LoadBlocks(std::int64_t nRowId, std::string& strBlocks);
  bool LoadSegments(std::vector<CatalogueSegment>& segments);
  bool LoadRoots(std::vector<std::string>& roots);
  std::uint32_t NextBlock();  // the first block id no segment uses

  bool Begin();
  bool Commit();
  void Rollback();
  bool DeleteFile(const std::string& strPath);
  bool PutFile(const CatalogueFile& file, const std::string& strBlocks);
  bool PutSegment(const CatalogueSegment& segment);
  bool DeleteSegment(const std::string& strName);
  bool PutRoot(const std::string& strRoot);
  bool SetNextBlock(std::uint32_t nNext);
  // Ends the read transaction that OpenForReading began.
  void EndReading();

  // What went wrong last, as SQLite says it.
  std::string Error() const;

 private:
  bool Exec(const char* pszSql);
  bool CheckSettings(const IndexMode& mode, std::string& strProblem);
  bool QuickCheck(std::string& strProblem);
  bool CreateSchema(const IndexMode& mode);
  void Close();

  sqlite3* m_pDb = nullptr;
  sqlite3_stmt* m_pPutFile = nullptr;  // kept: an update puts many files
  sqlite3_stmt* m_pDeleteFile = nullptr;
  sqlite3_stmt* m_pLoadBlocks = nullptr;
  sqlite3_stmt* m_pPutBlocks = nullptr;
};

}  // namespace wendax
