#pragma once
// The sink of wendax-cli's search: hits go to the keeper chosen by the
// command line, everything else to the run's report.

#include <string>
#include <vector>

#include "cli/hit_keepers.h"
#include "cli/run_report.h"
#include "hits/search_sink.h"
#include "searchlist/path_entry.h"

namespace wendax {

class CCliSink final : public CSearchSink {
 public:
  // `rows` are the run's rows, for what the notices about path rows say;
  // with bCheckType, a path row without a file of a searched type gets one.
  CCliSink(CHitKeeper& keeper, CRunReport& report, const std::vector<SearchListRow>& rows, bool bCheckType)
      : m_keeper(keeper), m_report(report), m_rows(rows), m_bCheckType(bCheckType) {}

  void OnHit(const Hit& hit) override;
  void OnHitBatch(HitBatch&& batch, int nRowsBefore, int nFilesHandedOver) override;
  void OnProgress(int nRows, int nFilesHandedOver) override;
  void OnUnreadable(const std::string& strFile, int nErrno) override;
  void OnNotRegularFile(const std::string& strFile) override;
  void OnFileSearched(const std::string& strFile, const FileReadCounts& counts) override;
  void OnBinaryFileSkipped(const std::string& strFile) override;
  void OnDirectoryError(const std::string& strPath, int nErrno) override;
  bool OnPathUnavailable(const std::string& strPath, int nErrno) override;
  void OnPathRowWalked(const std::string& strPath, const PathRowWalk& walk) override;

 private:
  CHitKeeper& m_keeper;
  CRunReport& m_report;
  const std::vector<SearchListRow>& m_rows;
  bool m_bCheckType;
};

// The notices about a path row whose walk found nothing to search, shared
// by the search and --files; `row` is the row walked.
void ReportEmptyPathRow(CRunReport& report, const SearchListRow& row, const PathRowWalk& walk, bool bCheckType);

// The row of `rows` whose text is `strPath`, for the notices, or null.
const SearchListRow* FindPathRow(const std::vector<SearchListRow>& rows, const std::string& strPath);

}  // namespace wendax
