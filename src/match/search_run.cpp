// The search run over the rows of a search list.

#include "match/search_run.h"

#include <algorithm>
#include <cerrno>

#include "match/file_search.h"
#include "match/fuzzy_matcher.h"
#include "match/parallel_search.h"
#include "walk/file_walker.h"
#include "walk/mask_matcher.h"

namespace wendax {

namespace {

// Walks one path row and names each file whose bare name matches its mask.
// False when the directory could not be opened and the visitor chose to stop.
bool VisitPathRow(const SearchListRow& row, CRunFileVisitor& visitor) {
  CFileWalker walker;
  if (!walker.SetStartDirectory(row.strText)) {
    return visitor.OnPathUnavailable(row.strText, errno);
  }
  walker.SetErrorHandler([&visitor](const std::string& strPath, int nErrno) {
    visitor.OnDirectoryError(strPath, nErrno);
  });
  // Levels are kept unsigned; the walker takes them as int, so a value above
  // INT_MAX acts as a negative depth, which is depth 0.
  walker.Init("*.*", static_cast<int>(row.pathEntry->nLevels));
  const CMaskMatcher mask(row.pathEntry->strMask);
  std::string strName;
  while (walker.NextFile(strName)) {
    if (mask.Matches(strName)) visitor.OnFile(walker.CurrentFilePath());
  }
  return true;
}

// Hands each file of a run to the file searcher and keeps the counts.
class CSearchingVisitor final : public CRunFileVisitor {
 public:
  CSearchingVisitor(const CFuzzyMatcher& matcher, const SearchOptions& options, CSearchSink& sink)
      : m_searcher(matcher, options, sink), m_sink(sink) {}

  void OnFile(const std::string& strFile) override {
    m_searcher.SearchFile(strFile, m_nFilesHandedOver);
    ++m_nFilesHandedOver;
    m_sink.OnProgress(m_searcher.Rows(), m_nFilesHandedOver);
  }
  void OnDirectoryError(const std::string& strPath, int nErrno) override {
    m_sink.OnDirectoryError(strPath, nErrno);
  }
  bool OnPathUnavailable(const std::string& strPath, int nErrno) override {
    return m_sink.OnPathUnavailable(strPath, nErrno);
  }

  int Rows() const { return m_searcher.Rows(); }
  int FilesHandedOver() const { return m_nFilesHandedOver; }

 private:
  CFileSearcher m_searcher;
  CSearchSink& m_sink;
  int m_nFilesHandedOver = 0;
};

}  // namespace

bool VisitRunFiles(const std::vector<SearchListRow>& rows, CRunFileVisitor& visitor) {
  for (const SearchListRow& row : rows) {
    if (!row.IsPathRow()) {
      visitor.OnFile(row.strText);
    } else if (!VisitPathRow(row, visitor)) {
      return false;
    }
  }
  return true;
}

SearchRunSummary RunSearch(const std::string& strSearch, const std::vector<SearchListRow>& rows,
                           const SearchOptions& options, CSearchSink& sink) {
  CFuzzyMatcher matcher;
  matcher.SetPattern(strSearch);
  SearchRunSummary summary;
  if (options.nThreads > 1) {
    CParallelSearch search(matcher, options, sink, options.nThreads);
    summary.bStopped = !VisitRunFiles(rows, search);
    search.Finish();
    summary.nRows = search.Rows();
    summary.nFilesHandedOver = search.FilesHandedOver();
    return summary;
  }
  CSearchingVisitor visitor(matcher, options, sink);
  summary.bStopped = !VisitRunFiles(rows, visitor);
  summary.nRows = visitor.Rows();
  summary.nFilesHandedOver = visitor.FilesHandedOver();
  return summary;
}

void SortHitsForDisplay(std::vector<SearchHit>& hits) {
  std::stable_sort(hits.begin(), hits.end(), [](const SearchHit& first, const SearchHit& second) {
    const int nOrder = CompareHits(first.record, second.record, SORT_BY_SCORE);
    if (nOrder != 0) return nOrder < 0;
    return first.record.nLine < second.record.nLine;
  });
}

}  // namespace wendax
