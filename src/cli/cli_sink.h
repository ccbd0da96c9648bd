#pragma once
// The sink of wendax-cli's search: hits go to the keeper chosen by the
// command line, everything else to the run's report.

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "cli/hit_keepers.h"
#include "cli/run_report.h"
#include "hits/search_sink.h"
#include "searchlist/path_entry.h"

namespace wendax {

// How the notices about the run's path rows word them.
struct PathRowWording {
  // A path row without a file of a searched type gets a notice.
  bool bCheckType = true;
  // The rows from this one on are the command line's; with bMaxDepth their
  // depth is told as -d/--max-depth gave it, else as levels.
  std::size_t nFirstOperandRow = 0;
  bool bMaxDepth = false;
  // Options that choose files (-g, -T, ...) took part in the walks.
  bool bSelection = false;
};

class CCliSink final : public CSearchSink {
 public:
  // `rows` are the run's rows, for what the notices about them say.
  CCliSink(CHitKeeper& keeper, CRunReport& report, const std::vector<SearchListRow>& rows,
           const PathRowWording& wording);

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
  void OnPassedOver(const std::string& strFile, PassedOver why) override;

 private:
  CHitKeeper& m_keeper;
  int m_nFilesHandedOver = 0;  // as the last progress told
  CRunReport& m_report;
  const std::vector<SearchListRow>& m_rows;
  PathRowWording m_wording;
  std::unordered_set<std::string> m_namedFiles;  // the file rows' names
};

// The notices about the path row `strPath` of `rows` when its walk found
// nothing to search, shared by the search and --files.
void ReportEmptyPathRow(CRunReport& report, const std::vector<SearchListRow>& rows, const std::string& strPath,
                        const PathRowWalk& walk, const PathRowWording& wording);

}  // namespace wendax
