// The index's catalogue in SQLite.

#include "index/index_catalogue.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "index/varint.h"

namespace wendax {

namespace {

// Keeps the list of indexed files, their blocks, the segments, the roots and the settings in one
// SQLite database. A reader holds one transaction from OpenForReading to EndReading, so what it
// loads belongs to one state of the index. A writer goes through OpenForWriting, which replaces a
// database it cannot use, and groups its changes between Begin and Commit or Rollback. Both
// compare the stored format and mode with their own before anything else is read. The statements
// run for single files are prepared on first use and kept until Close; the others live for one
// call.
constexpr const char* kFormat = "wendax-index 3";

// A prepared statement, finalised when it goes.
class CStatement {
 public:
  // A failed prepare leaves the pointer null. Step then answers SQLITE_ERROR, so a caller may bind
  // and step without asking Ok first and still sees the failure.
  CStatement(sqlite3* pDb, const char* pszSql) {
    if (sqlite3_prepare_v2(pDb, pszSql, -1, &m_pStatement, nullptr) != SQLITE_OK) m_pStatement = nullptr;
  }
  ~CStatement() { sqlite3_finalize(m_pStatement); }
  CStatement(const CStatement&) = delete;
  CStatement& operator=(const CStatement&) = delete;

  bool Ok() const { return m_pStatement != nullptr; }
  sqlite3_stmt* operator*() const { return m_pStatement; }
  void Bind(int nIndex, std::int64_t nValue) { sqlite3_bind_int64(m_pStatement, nIndex, nValue); }
  void Bind(int nIndex, std::string_view bytes) {
    // SQLITE_TRANSIENT has SQLite copy the bytes during the call, so the view need not outlive it.
    sqlite3_bind_blob64(m_pStatement, nIndex, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  }
  void BindText(int nIndex, std::string_view text) {
    sqlite3_bind_text64(m_pStatement, nIndex, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  int Step() { return m_pStatement == nullptr ? SQLITE_ERROR : sqlite3_step(m_pStatement); }
  std::int64_t Int(int nColumn) const { return sqlite3_column_int64(m_pStatement, nColumn); }
  std::string Bytes(int nColumn) const {
    // The pointer is fetched before the size, the order SQLite asks for. It is null for NULL and
    // for an empty blob, and both come back as an empty string.
    const void* pData = sqlite3_column_blob(m_pStatement, nColumn);
    const int nSize = sqlite3_column_bytes(m_pStatement, nColumn);
    return pData == nullptr ? std::string()
                            : std::string(static_cast<const char*>(pData), static_cast<std::size_t>(nSize));
  }

 private:
  sqlite3_stmt* m_pStatement = nullptr;
};

// The binding helpers for a statement kept by its owner.
class CBorrowedStatement {
 public:
  explicit CBorrowedStatement(sqlite3_stmt* pStatement) : m_pStatement(pStatement) {}
  void Bind(int nIndex, std::int64_t nValue) { sqlite3_bind_int64(m_pStatement, nIndex, nValue); }
  void Bind(int nIndex, std::string_view bytes) {
    sqlite3_bind_blob64(m_pStatement, nIndex, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  }
  // No null check here, unlike CStatement::Step: PutFile wraps a statement only after its prepare
  // succeeded.
  int Step() { return sqlite3_step(m_pStatement); }

 private:
  sqlite3_stmt* m_pStatement;
};

// Removes the catalogue and every segment from `strDir`, keeping the lock.
void RemoveIndexFiles(const std::string& strDir) {
  DIR* pDir = ::opendir(strDir.c_str());
  if (pDir == nullptr) return;
  while (const dirent* pEntry = ::readdir(pDir)) {
    const std::string_view name = pEntry->d_name;
    // The prefix also takes the -wal and -shm files SQLite keeps beside a database, so that no old
    // log is left to meet a new catalogue.
    if (name.starts_with("catalogue.sqlite") || name.starts_with("segment-")) {
      ::unlinkat(::dirfd(pDir), pEntry->d_name, 0);
    }
  }
  ::closedir(pDir);
}

}  // namespace

// The name is stored in the settings and compared as a whole, so each combination of the three
// flags needs its own: type checking with binary files skipped gives "typed-textonly". Changing a
// word here makes existing indexes count as made for other settings.
std::string IndexMode::Name() const {
  std::string strName = bCheckType ? "typed" : "all";
  if (bOemConvert) strName += "-oem";
  if (bSkipBinaryFiles) strName += "-textonly";
  return strName;
}

// Writes four varints per block, mostly differences from the block before, which keeps the numbers
// small. Blocks at offsets 0 and 8000, the second with 16 reads and 3 cut reads before it, 2 of
// those at its line start, and inside a tag, give 0 0 0 0 and then 8000 33 3 1. The blocks must
// ascend, as the differences are unsigned and would wrap.
std::string EncodeBlocks(const std::vector<IndexedBlock>& blocks) {
  std::string strOut;
  std::uint64_t nOffset = 0;
  std::uint64_t nRead = 0;
  std::uint64_t nCut = 0;
  for (const IndexedBlock& block : blocks) {
    AppendVarint(strOut, block.nOffset - nOffset);
    // The tag flag takes the lowest bit and the gap moves up by one: 16 reads in a tag become 16 *
    // 2 + 1 = 33.
    AppendVarint(strOut, (block.nFirstRead - nRead) << 1 | (block.bInTag ? 1 : 0));
    AppendVarint(strOut, block.nCutReadsBefore - nCut);
    // Measured against this block's own count, not the previous block's: it is the number of cut
    // reads in the line the block begins in.
    AppendVarint(strOut, block.nCutReadsBefore - block.nCutReadsAtLineStart);
    nOffset = block.nOffset;
    nRead = block.nFirstRead;
    nCut = block.nCutReadsBefore;
  }
  return strOut;
}

// Undoes EncodeBlocks and refuses a list that cannot belong to a file of nSize bytes and nReads
// reads. Empty input is valid and gives an empty list, which differs from nullopt.
std::optional<std::vector<IndexedBlock>> DecodeBlocks(std::string_view bytes, std::uint64_t nSize,
                                                      std::uint64_t nReads) {
  std::vector<IndexedBlock> blocks;
  const auto* pAt = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* pEnd = pAt + bytes.size();
  IndexedBlock block;
  while (pAt != pEnd) {
    std::uint64_t nOffsetGap = 0;
    std::uint64_t nReadGap = 0;
    std::uint64_t nCutGap = 0;
    std::uint64_t nCutsOfLine = 0;
    if (!ReadVarint(pAt, pEnd, nOffsetGap) || !ReadVarint(pAt, pEnd, nReadGap) || !ReadVarint(pAt, pEnd, nCutGap) ||
        !ReadVarint(pAt, pEnd, nCutsOfLine)) {
      return std::nullopt;
    }
    // Blocks after the first begin further on, with more reads before them.
    if (!blocks.empty() && (nOffsetGap == 0 || nReadGap >> 1 == 0)) return std::nullopt;
    // The gap is compared with the room left, not the sum with the limit, so a huge gap cannot
    // wrap past the check. With nSize 8200 and the last block at 8000, a gap of 300 exceeds the
    // 200 left and is refused. The subtractions cannot wrap either, since earlier rounds kept both
    // values within their limits.
    if (nOffsetGap > nSize - block.nOffset || (nReadGap >> 1) > nReads - block.nFirstRead) return std::nullopt;
    block.nOffset += nOffsetGap;
    block.nFirstRead += nReadGap >> 1;
    block.nCutReadsBefore += nCutGap;
    // Cut reads are among the reads before the block, and those of its line are among the cut
    // reads. The second test also keeps the subtraction below from wrapping.
    if (block.nCutReadsBefore > block.nFirstRead || nCutsOfLine > block.nCutReadsBefore) return std::nullopt;
    block.nCutReadsAtLineStart = block.nCutReadsBefore - nCutsOfLine;
    block.bInTag = (nReadGap & 1) != 0;
    blocks.push_back(block);
  }
  // The gap test in the loop spares the first block, so its start is checked here. With no reads
  // before it, the test on cut reads has already forced both its cut counts to 0.
  if (!blocks.empty() && (blocks.front().nOffset != 0 || blocks.front().nFirstRead != 0)) return std::nullopt;
  return blocks;
}

CIndexCatalogue::~CIndexCatalogue() { Close(); }

// Statements go before the connection they belong to. Finalising null does nothing and the
// pointers are cleared, so Close may be called repeatedly, and the next connection prepares its
// own statements. A transaction still open is rolled back when the connection closes.
void CIndexCatalogue::Close() {
  sqlite3_finalize(m_pPutFile);
  sqlite3_finalize(m_pDeleteFile);
  sqlite3_finalize(m_pLoadBlocks);
  sqlite3_finalize(m_pPutBlocks);
  m_pLoadBlocks = nullptr;
  m_pPutBlocks = nullptr;
  m_pPutFile = nullptr;
  m_pDeleteFile = nullptr;
  if (m_pDb != nullptr) sqlite3_close_v2(m_pDb);
  m_pDb = nullptr;
}

std::string CIndexCatalogue::Error() const {
  return m_pDb == nullptr ? std::string("cannot open the catalogue") : std::string(sqlite3_errmsg(m_pDb));
}

bool CIndexCatalogue::Exec(const char* pszSql) {
  // sqlite3_exec runs semicolon-separated statements in turn and stops at the first error;
  // CreateSchema passes all its tables in one string.
  return sqlite3_exec(m_pDb, pszSql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool CIndexCatalogue::CheckSettings(const IndexMode& mode, std::string& strProblem) {
  CStatement query(m_pDb, "SELECT name, value FROM settings");
  // Preparing already fails when there is no settings table, as in an empty file, which SQLite
  // opens as an empty database.
  if (!query.Ok()) {
    strProblem = "not a whole index (" + Error() + ")";
    return false;
  }
  std::string strFormat;
  std::string strMode;
  int nStep = 0;
  while ((nStep = query.Step()) == SQLITE_ROW) {
    const std::string strName = query.Bytes(0);
    if (strName == "format") strFormat = query.Bytes(1);
    if (strName == "mode") strMode = query.Bytes(1);
  }
  if (nStep != SQLITE_DONE) {
    strProblem = "cannot be read (" + Error() + ")";
    return false;
  }
  // A missing format row leaves strFormat empty, which is reported apart from a format that is
  // merely different.
  if (strFormat != kFormat) {
    strProblem = strFormat.empty() ? "not a whole index" : "made by another version (" + strFormat + ")";
    return false;
  }
  if (strMode != mode.Name()) {
    strProblem = "made for other settings (" + strMode + ")";
    return false;
  }
  return true;
}

CIndexCatalogue::Opened CIndexCatalogue::OpenForReading(const std::string& strDir, const IndexMode& mode,
                                                        std::string& strProblem) {
  Close();
  const std::string strPath = strDir + "/" + kFileName;
  // A missing catalogue has its own result and leaves strProblem untouched; only an unusable one
  // gets a reason.
  if (::access(strPath.c_str(), F_OK) != 0) return Opened::kMissing;
  if (sqlite3_open_v2(strPath.c_str(), &m_pDb, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    // SQLite normally supplies a handle even when opening fails, and the message hangs on it. It
    // must be read before Close, after which Error knows only its fixed text.
    strProblem = "cannot be opened (" + Error() + ")";
    Close();
    return Opened::kUnusable;
  }
  sqlite3_busy_timeout(m_pDb, 10000);
  // A plain BEGIN takes no lock; the first read, made by CheckSettings, fixes the snapshot. The
  // settings checked and the rows loaded later therefore agree even if a writer commits in
  // between.
  if (!Exec("BEGIN") || !CheckSettings(mode, strProblem)) {
    // CheckSettings gives a reason whenever it fails, so an empty one means that BEGIN itself
    // failed.
    if (strProblem.empty()) strProblem = "cannot be read (" + Error() + ")";
    Close();
    return Opened::kUnusable;
  }
  return Opened::kOpened;
}

void CIndexCatalogue::EndReading() {
  // Nothing was written; COMMIT merely ends the read transaction that OpenForReading began.
  if (m_pDb != nullptr) Exec("COMMIT");
  Close();
}

bool CIndexCatalogue::CreateSchema(const IndexMode& mode) {
  // The journal mode must be set before BEGIN, as SQLite cannot switch to WAL inside a
  // transaction. Tables and settings are then committed together, so no other connection sees a
  // half-made schema. Paths are blobs and so need not be valid UTF-8. The trigger ties the blocks
  // to the rowid of their file, so deleting a file row takes its blocks along.
  if (!Exec("PRAGMA journal_mode=WAL") || !Exec("BEGIN IMMEDIATE") ||
      !Exec("CREATE TABLE settings(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
            "CREATE TABLE roots(path BLOB PRIMARY KEY);"
            "CREATE TABLE files(path BLOB PRIMARY KEY, dev INTEGER, ino INTEGER, size INTEGER, mtime INTEGER,"
            " ctime INTEGER, type INTEGER, flags INTEGER, reads INTEGER, bytes INTEGER, first_block INTEGER,"
            " block_count INTEGER);"
            "CREATE TABLE file_blocks(file INTEGER PRIMARY KEY, blocks BLOB);"
            "CREATE TRIGGER file_gone AFTER DELETE ON files BEGIN DELETE FROM file_blocks WHERE file = old.rowid; END;"
            "CREATE TABLE segments(name TEXT PRIMARY KEY, size INTEGER, first_block INTEGER, end_block INTEGER);")) {
    return false;
  }
  CStatement put(m_pDb, "INSERT INTO settings(name, value) VALUES (?, ?)");
  for (const auto& [pszName, strValue] :
       {std::pair<const char*, std::string>{"format", kFormat}, {"mode", mode.Name()}, {"next_block", "0"}}) {
    // A statement that has been stepped must be reset before it takes new values; on the first
    // round this changes nothing.
    sqlite3_reset(*put);
    put.BindText(1, pszName);
    put.BindText(2, strValue);
    // The transaction stays open on this path; OpenForWriting closes the connection afterwards,
    // which rolls it back.
    if (put.Step() != SQLITE_DONE) return false;
  }
  return Exec("COMMIT");
}

bool CIndexCatalogue::OpenForWriting(const std::string& strDir, const IndexMode& mode, bool& bRemade,
                                     std::string& strProblem) {
  bRemade = false;
  const std::string strPath = strDir + "/" + kFileName;
  // Two rounds at most: the first may find an unusable catalogue and remove it, the second then
  // creates a new one. After such a success bRemade is true and strProblem still tells why the old
  // index was given up.
  for (int nTry = 0; nTry < 2; ++nTry) {
    Close();
    // Asked before opening, because SQLITE_OPEN_CREATE may itself make the file and an absent
    // catalogue would then look like a broken one.
    const bool bExisted = ::access(strPath.c_str(), F_OK) == 0;
    if (sqlite3_open_v2(strPath.c_str(), &m_pDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      strProblem = Error();
      Close();
      return false;
    }
    sqlite3_busy_timeout(m_pDb, 10000);
    std::string strWhy;
    // The settings are compared before QuickCheck, which has to go through the database and costs
    // more the larger it is.
    if (bExisted && Exec("PRAGMA journal_mode=WAL") && CheckSettings(mode, strWhy) && QuickCheck(strWhy)) {
      return true;
    }
    if (!bExisted && CreateSchema(mode)) return true;
    // Unusable: start afresh, once.
    strProblem = bExisted ? strWhy : Error();
    // The connection is closed before its files are unlinked, and after Error has been read.
    Close();
    RemoveIndexFiles(strDir);
    bRemade = true;
  }
  return false;
}

bool CIndexCatalogue::QuickCheck(std::string& strProblem) {
  CStatement check(m_pDb, "PRAGMA quick_check");
  // A sound database yields the single row "ok"; otherwise the rows describe the damage. A check
  // that cannot be prepared or stepped also counts as corrupt.
  if (check.Step() == SQLITE_ROW && check.Bytes(0) == "ok") return true;
  strProblem = "corrupt (" + Error() + ")";
  return false;
}

bool CIndexCatalogue::LoadFiles(std::vector<CatalogueFile>& files, bool bWithPaths) {
  {
    CStatement count(m_pDb, "SELECT count(*) FROM files");
    // The count only sizes the vector in advance, so a failure here is passed over; the query
    // below decides the result.
    if (count.Step() == SQLITE_ROW) files.reserve(files.size() + static_cast<std::size_t>(count.Int(0)));
  }
  // Without paths, NULL stands in the first column, so the column numbers below fit both queries
  // and strPath comes out empty.
  CStatement query(m_pDb, bWithPaths ? "SELECT path, dev, ino, size, mtime, ctime, type, flags, reads, bytes,"
                                       " first_block, block_count, rowid FROM files"
                                     : "SELECT NULL, dev, ino, size, mtime, ctime, type, flags, reads, bytes,"
                                       " first_block, block_count, rowid FROM files");
  int nStep = 0;
  while ((nStep = query.Step()) == SQLITE_ROW) {
    CatalogueFile& file = files.emplace_back();
    file.strPath = query.Bytes(0);
    // SQLite integers are signed. PutFile stores the same 64 bits, so a device or inode number of
    // 2^63 or more is negative in the table and comes back whole through this cast.
    file.identity.nDevice = static_cast<std::uint64_t>(query.Int(1));
    file.identity.nInode = static_cast<std::uint64_t>(query.Int(2));
    file.identity.nSize = static_cast<std::uint64_t>(query.Int(3));
    file.identity.nModifiedNs = query.Int(4);
    file.identity.nChangedNs = query.Int(5);
    file.nType = static_cast<int>(query.Int(6));
    file.nFlags = static_cast<unsigned>(query.Int(7));
    file.nReads = static_cast<std::uint64_t>(query.Int(8));
    file.nBytes = static_cast<std::uint64_t>(query.Int(9));
    file.nFirstBlock = static_cast<std::uint32_t>(query.Int(10));
    file.nBlockCount = static_cast<std::uint32_t>(query.Int(11));
    file.nRowId = query.Int(12);
  }
  // By their first block, as the segments' bitmaps number them.
  std::sort(files.begin(), files.end(),
            [](const CatalogueFile& a, const CatalogueFile& b) { return a.nFirstBlock < b.nFirstBlock; });
  // Anything but SQLITE_DONE means the rows broke off early; those read so far remain in `files`.
  return nStep == SQLITE_DONE;
}

bool CIndexCatalogue::LoadBlocks(std::int64_t nRowId, std::string& strBlocks) {
  if (m_pLoadBlocks == nullptr && sqlite3_prepare_v2(m_pDb, "SELECT blocks FROM file_blocks WHERE file = ?", -1,
                                                     &m_pLoadBlocks, nullptr) != SQLITE_OK) {
    return false;
  }
  // The previous call left the statement standing on its row, and it must be reset before another
  // id can be bound.
  sqlite3_reset(m_pLoadBlocks);
  sqlite3_bind_int64(m_pLoadBlocks, 1, nRowId);
  // No row means failure and leaves strBlocks as it was. A row with an empty blob succeeds with an
  // empty string, so a file without blocks is not taken for a missing one.
  if (sqlite3_step(m_pLoadBlocks) != SQLITE_ROW) return false;
  const void* pData = sqlite3_column_blob(m_pLoadBlocks, 0);
  const int nSize = sqlite3_column_bytes(m_pLoadBlocks, 0);
  strBlocks.assign(static_cast<const char*>(pData), pData == nullptr ? 0 : static_cast<std::size_t>(nSize));
  return true;
}

bool CIndexCatalogue::LoadSegments(std::vector<CatalogueSegment>& segments) {
  CStatement query(m_pDb, "SELECT name, size, first_block, end_block FROM segments ORDER BY first_block");
  int nStep = 0;
  while ((nStep = query.Step()) == SQLITE_ROW) {
    segments.push_back({query.Bytes(0), static_cast<std::uint64_t>(query.Int(1)),
                        static_cast<std::uint32_t>(query.Int(2)), static_cast<std::uint32_t>(query.Int(3))});
  }
  return nStep == SQLITE_DONE;
}

bool CIndexCatalogue::LoadRoots(std::vector<std::string>& roots) {
  CStatement query(m_pDb, "SELECT path FROM roots");
  int nStep = 0;
  while ((nStep = query.Step()) == SQLITE_ROW) roots.push_back(query.Bytes(0));
  return nStep == SQLITE_DONE;
}

std::uint32_t CIndexCatalogue::NextBlock() {
  CStatement query(m_pDb, "SELECT value FROM settings WHERE name = 'next_block'");
  if (query.Step() != SQLITE_ROW) return 0;
  // The value column is text, so the number travels as decimal digits: SetNextBlock(4096) stores
  // "4096", which is parsed back here.
  return static_cast<std::uint32_t>(std::strtoull(query.Bytes(0).c_str(), nullptr, 10));
}

// IMMEDIATE takes the write lock at once, so a second writer waits here, up to the busy timeout,
// and not halfway through its changes.
bool CIndexCatalogue::Begin() { return Exec("BEGIN IMMEDIATE"); }
bool CIndexCatalogue::Commit() { return Exec("COMMIT"); }
void CIndexCatalogue::Rollback() { Exec("ROLLBACK"); }

bool CIndexCatalogue::DeleteFile(const std::string& strPath) {
  if (m_pDeleteFile == nullptr &&
      sqlite3_prepare_v2(m_pDb, "DELETE FROM files WHERE path = ?", -1, &m_pDeleteFile, nullptr) != SQLITE_OK) {
    return false;
  }
  sqlite3_reset(m_pDeleteFile);
  // Bound as a blob because the column holds blobs: in SQLite a text value never equals a blob,
  // even with the same bytes.
  sqlite3_bind_blob64(m_pDeleteFile, 1, strPath.data(), strPath.size(), SQLITE_TRANSIENT);
  // SQLITE_DONE also comes when no row matched, so deleting an unknown path succeeds; PutFile
  // relies on this for new files.
  return sqlite3_step(m_pDeleteFile) == SQLITE_DONE;
}

// Replaces a file's row by deleting and inserting, so the old blocks go through the trigger and
// the row may get a new rowid. Row and blocks are separate statements, and only a surrounding
// transaction makes them take effect together.
bool CIndexCatalogue::PutFile(const CatalogueFile& file, const std::string& strBlocks) {
  if (!DeleteFile(file.strPath)) return false;
  if (m_pPutFile == nullptr &&
      sqlite3_prepare_v2(m_pDb,
                         "INSERT INTO files(path, dev, ino, size, mtime, ctime, type, flags, reads, bytes,"
                         " first_block, block_count) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         -1, &m_pPutFile, nullptr) != SQLITE_OK) {
    return false;
  }
  sqlite3_reset(m_pPutFile);
  CBorrowedStatement put(m_pPutFile);
  put.Bind(1, file.strPath);
  put.Bind(2, static_cast<std::int64_t>(file.identity.nDevice));
  put.Bind(3, static_cast<std::int64_t>(file.identity.nInode));
  put.Bind(4, static_cast<std::int64_t>(file.identity.nSize));
  put.Bind(5, file.identity.nModifiedNs);
  put.Bind(6, file.identity.nChangedNs);
  put.Bind(7, file.nType);
  put.Bind(8, static_cast<std::int64_t>(file.nFlags));
  put.Bind(9, static_cast<std::int64_t>(file.nReads));
  put.Bind(10, static_cast<std::int64_t>(file.nBytes));
  put.Bind(11, static_cast<std::int64_t>(file.nFirstBlock));
  put.Bind(12, static_cast<std::int64_t>(file.nBlockCount));
  if (put.Step() != SQLITE_DONE) return false;
  // The blocks apart, so that reading the files reads none of them.
  if (m_pPutBlocks == nullptr &&
      sqlite3_prepare_v2(m_pDb, "INSERT INTO file_blocks(file, blocks) VALUES (last_insert_rowid(), ?)", -1,
                         &m_pPutBlocks, nullptr) != SQLITE_OK) {
    return false;
  }
  // last_insert_rowid() is evaluated when this statement steps, so no other insert may run on the
  // connection between the file's row and its blocks.
  sqlite3_reset(m_pPutBlocks);
  CBorrowedStatement putBlocks(m_pPutBlocks);
  putBlocks.Bind(1, strBlocks);
  return putBlocks.Step() == SQLITE_DONE;
}

bool CIndexCatalogue::PutSegment(const CatalogueSegment& segment) {
  // The name is the primary key, so storing a known segment again replaces its size and block
  // range.
  CStatement put(m_pDb, "INSERT OR REPLACE INTO segments(name, size, first_block, end_block) VALUES (?, ?, ?, ?)");
  put.BindText(1, segment.strName);
  put.Bind(2, static_cast<std::int64_t>(segment.nSize));
  put.Bind(3, static_cast<std::int64_t>(segment.nFirstBlock));
  put.Bind(4, static_cast<std::int64_t>(segment.nEndBlock));
  return put.Step() == SQLITE_DONE;
}

bool CIndexCatalogue::DeleteSegment(const std::string& strName) {
  CStatement remove(m_pDb, "DELETE FROM segments WHERE name = ?");
  remove.BindText(1, strName);
  return remove.Step() == SQLITE_DONE;
}

bool CIndexCatalogue::PutRoot(const std::string& strRoot) {
  // A root already listed is ignored and still ends in SQLITE_DONE, so adding it twice is no
  // failure.
  CStatement put(m_pDb, "INSERT OR IGNORE INTO roots(path) VALUES (?)");
  put.Bind(1, strRoot);
  return put.Step() == SQLITE_DONE;
}

bool CIndexCatalogue::SetNextBlock(std::uint32_t nNext) {
  // An UPDATE suffices because CreateSchema puts the next_block row in place, starting at 0.
  CStatement put(m_pDb, "UPDATE settings SET value = ? WHERE name = 'next_block'");
  put.BindText(1, std::to_string(nNext));
  return put.Step() == SQLITE_DONE;
}

}  // namespace wendax
