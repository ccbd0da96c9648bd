// wendax-cli's search sink.

#include "cli/cli_sink.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "text/file_type.h"

namespace wendax {

// Passes the events of a search on as they come: a hit is counted in the report and then given to
// the keeper, and failures and skipped files become counts and messages. The sink itself remembers
// little: the names of the file rows, gathered here, and the highest hand-over count so far. The
// keeper, the report and the rows are held by reference and must outlive the sink, while the
// wording is copied. Nothing here takes a lock, so calls must not overlap. The notices about path
// rows are made by a free function, which needs no sink.
CCliSink::CCliSink(CHitKeeper& keeper, CRunReport& report, const std::vector<SearchListRow>& rows,
                   const PathRowWording& wording)
    : m_keeper(keeper), m_report(report), m_rows(rows), m_wording(wording) {
  for (const SearchListRow& row : rows) {
    // Names are compared byte for byte in OnBinaryFileSkipped, so "./a.bin" and "a.bin" count as
    // two names. A file row given twice leaves one entry.
    if (!row.IsPathRow()) m_namedFiles.insert(row.strText);
  }
}

void CCliSink::OnHit(const Hit& hit) {
  m_keeper.Keep(hit);
  m_report.HitsFound(1);
}

void CCliSink::OnHitBatch(HitBatch&& batch, int nRowsBefore, int nFilesHandedOver) {
  static_cast<void>(nRowsBefore);
  // The hand-over count is not used here: FileHandedOver is driven by OnProgress alone, so a batch
  // does not by itself mark the end of a file.
  static_cast<void>(nFilesHandedOver);
  // Hits already cut from the batch still count as found: 3 held and 2 dropped are reported as 5.
  // The sizes are read before the move below, since a keeper may take the batch's contents over.
  m_report.HitsFound(batch.hits.size() + batch.nDropped);
  m_keeper.KeepBatch(std::move(batch));
}

void CCliSink::OnProgress(int nRows, int nFilesHandedOver) {
  static_cast<void>(nRows);
  // The report gets the count at each call, changed or not; the keeper below hears of it only when
  // it has grown.
  m_report.FilesHandedOver(nFilesHandedOver);
  // The count goes up once a file is done with, after all it gave.
  if (nFilesHandedOver > m_nFilesHandedOver) {
    m_nFilesHandedOver = nFilesHandedOver;
    // One call for a step of any size: the counts 1, 1, 3 give two calls, at the first 1 and at
    // the 3. A keeper can therefore not count files by these calls.
    m_keeper.FileHandedOver();
  }
}

void CCliSink::OnUnreadable(const std::string& strFile, int nErrno) {
  m_report.FileUnreadable();
  // The error number comes as an argument, so the report call before this one cannot change which
  // error is told, as it could if errno were read here.
  m_report.Failed(strFile, std::strerror(nErrno));
}

void CCliSink::OnNotRegularFile(const std::string& strFile) {
  m_report.NotRegularFileSkipped();
  // Told through Notice, where OnUnreadable uses Failed: the file was passed over, with no read
  // error to name.
  m_report.Notice(strFile, "not searched: not a regular file");
}

void CCliSink::OnFileSearched(const std::string& strFile, const FileReadCounts& counts) {
  m_report.FileSearched(counts);
  // A file without a hit causes no OnHit, so this call is what gives the keeper the name of a file
  // whose count is 0.
  m_keeper.FileSearched(strFile);
}

void CCliSink::OnBinaryFileSkipped(const std::string& strFile) {
  // Counted whether the file was named or found in a walk; only the note below depends on which it
  // was.
  m_report.BinaryFileSkipped();
  // A file named on purpose is not passed over without a word; the binary
  // files of a walk are, as grep and ripgrep pass them over.
  if (m_namedFiles.count(strFile) != 0) m_report.Note("binary file skipped: " + strFile);
}

// The error number is passed on as it is, not turned into text here as for a file or a path.
void CCliSink::OnDirectoryError(const std::string& strPath, int nErrno) { m_report.DirectoryError(strPath, nErrno); }

bool CCliSink::OnPathUnavailable(const std::string& strPath, int nErrno) {
  m_report.Failed(strPath, std::strerror(nErrno));
  // The answer is the same for each path and each error number; the failure has been reported by
  // then.
  return true;
}

void CCliSink::OnPassedOver(const std::string& strFile, PassedOver why) { m_report.PassedOver(strFile, why); }

void CCliSink::OnPathRowWalked(const std::string& strPath, const PathRowWalk& walk) {
  // Called for each row walked, also those that gave files: the function itself decides whether
  // there is anything to tell.
  ReportEmptyPathRow(m_report, m_rows, strPath, walk, m_wording);
}

// Gives at most one notice a call. It stays silent when no path row has this text, when a file of
// a searched type was found, and when files were found but the types are not to be checked.
void ReportEmptyPathRow(CRunReport& report, const std::vector<SearchListRow>& rows, const std::string& strPath,
                        const PathRowWalk& walk, const PathRowWording& wording) {
  // The text must equal the row's as written. A file row of the same text is passed by, and among
  // path rows of equal text the first supplies the mask and the depth.
  const auto found = std::find_if(rows.begin(), rows.end(), [&strPath](const SearchListRow& candidate) {
    return candidate.IsPathRow() && candidate.strText == strPath;
  });
  // Past this point the row is a path row, which the uses of pathEntry below rely on, as they make
  // no test of their own.
  if (found == rows.end()) return;
  const SearchListRow& row = *found;
  // The row's index tells where it came from: with nFirstOperandRow at 2, row 1 is worded in
  // levels, and row 2 as a max-depth if bMaxDepth is set.
  const bool bMaxDepth =
      wording.bMaxDepth && static_cast<std::size_t>(found - rows.begin()) >= wording.nFirstOperandRow;
  // Tested first because a walk without files has no typed files either, and would otherwise be
  // told as a matter of types.
  if (walk.nFiles == 0) {
    // The two scales differ by one: levels 0 is told as max-depth 1, levels 4 as max-depth 5. The
    // 1ull makes the sum unsigned long long, so that adding one to a large int does not overflow.
    const std::string strDepth = bMaxDepth ? "max-depth " + std::to_string(row.pathEntry->nLevels + 1ull)
                                           : "levels " + std::to_string(row.pathEntry->nLevels);
    const std::string strSelection = wording.bSelection ? ", and the options that choose files" : "";
    report.Notice(row.strText,
                  "no file found to search (mask '" + row.pathEntry->strMask + "', " + strDepth + strSelection + ")");
  } else if (wording.bCheckType && walk.nTypedFiles == 0) {
    // Both forms end so that the words added below fit: one file gives "its one file is not a ...
    // file", four give "none of its 4 files is a ... file".
    const std::string strFiles =
        walk.nFiles == 1 ? "its one file is not" : "none of its " + std::to_string(walk.nFiles) + " files is";
    report.Notice(row.strText,
                  strFiles + " a " + SearchedTypesText("or") + " file; use -a to search every file as text");
  }
}

}  // namespace wendax
