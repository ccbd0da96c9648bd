// wendax-cli's search sink.

#include "cli/cli_sink.h"

#include <cstring>
#include <utility>

#include "text/file_type.h"

namespace wendax {

void CCliSink::OnHit(const Hit& hit) {
  m_keeper.Keep(hit);
  m_report.HitsFound(1);
}

void CCliSink::OnHitBatch(HitBatch&& batch, int nRowsBefore, int nFilesHandedOver) {
  static_cast<void>(nRowsBefore);
  static_cast<void>(nFilesHandedOver);
  m_report.HitsFound(batch.hits.size() + batch.nDropped);
  m_keeper.KeepBatch(std::move(batch));
}

void CCliSink::OnProgress(int nRows, int nFilesHandedOver) {
  static_cast<void>(nRows);
  m_report.FilesHandedOver(nFilesHandedOver);
}

void CCliSink::OnUnreadable(const std::string& strFile, int nErrno) {
  m_report.FileUnreadable();
  m_report.Failed(strFile, std::strerror(nErrno));
}

void CCliSink::OnNotRegularFile(const std::string& strFile) {
  m_report.NotRegularFileSkipped();
  m_report.Notice(strFile, "not searched: not a regular file");
}

void CCliSink::OnFileSearched(const std::string& strFile, const FileReadCounts& counts) {
  m_report.FileSearched(counts);
  m_keeper.FileSearched(strFile);
}

void CCliSink::OnBinaryFileSkipped(const std::string& strFile) {
  static_cast<void>(strFile);
  m_report.BinaryFileSkipped();
}

void CCliSink::OnDirectoryError(const std::string& strPath, int nErrno) {
  m_report.Failed(strPath, std::strerror(nErrno));
}

bool CCliSink::OnPathUnavailable(const std::string& strPath, int nErrno) {
  m_report.Failed(strPath, std::strerror(nErrno));
  return true;
}

void CCliSink::OnPathRowWalked(const std::string& strPath, const PathRowWalk& walk) {
  m_report.SpecialFilesSkipped(walk.nSpecialFiles);
  if (const SearchListRow* pRow = FindPathRow(m_rows, strPath)) ReportEmptyPathRow(m_report, *pRow, walk, m_bCheckType);
}

const SearchListRow* FindPathRow(const std::vector<SearchListRow>& rows, const std::string& strPath) {
  for (const SearchListRow& row : rows) {
    if (row.IsPathRow() && row.strText == strPath) return &row;
  }
  return nullptr;
}

void ReportEmptyPathRow(CRunReport& report, const SearchListRow& row, const PathRowWalk& walk, bool bCheckType) {
  if (walk.nFiles == 0) {
    report.Notice(row.strText, "no file found to search (mask '" + row.pathEntry->strMask + "', levels " +
                                   std::to_string(row.pathEntry->nLevels) + ")");
  } else if (bCheckType && walk.nTypedFiles == 0) {
    report.Notice(row.strText, "none of its " + std::to_string(walk.nFiles) + " files is a " + SearchedTypesText("or") +
                                   " file; use -a to search every file as text");
  }
}

}  // namespace wendax
