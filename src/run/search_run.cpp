// The search run over the rows of a search list.

#include "run/search_run.h"

#include "match/fuzzy_matcher.h"
#include "run/file_search.h"
#include "run/parallel_search.h"

namespace wendax {

namespace {

// Hands each file of a run to the file searcher and keeps the counts.
class CSearchingVisitor final : public CRunFileVisitor {
 public:
  CSearchingVisitor(const CFuzzyMatcher& matcher, const SearchOptions& options, CSearchSink& sink)
      : m_searcher(matcher, options, sink), m_sink(sink), m_stopToken(options.stopToken) {}

  // The searcher gets the count as it was before this file, so the first file has number 0 and the
  // third number 2. The progress call comes after the search and the increment, and so reports 1
  // and 3.
  void OnFile(const ListedFile& file) override {
    m_searcher.SearchFile(file, m_nFilesHandedOver);
    ++m_nFilesHandedOver;
    m_sink.OnProgress(m_searcher.Rows(), m_nFilesHandedOver);
  }
  void OnDirectoryError(const std::string& strPath, int nErrno) override { m_sink.OnDirectoryError(strPath, nErrno); }
  bool OnPathUnavailable(const std::string& strPath, int nErrno) override {
    return m_sink.OnPathUnavailable(strPath, nErrno);
  }
  void OnPathRowWalked(const std::string& strPath, const PathRowWalk& walk) override {
    m_sink.OnPathRowWalked(strPath, walk);
  }
  void OnPassedOver(const std::string& strPath, PassedOver why) override { m_sink.OnPassedOver(strPath, why); }
  // Asks the token afresh at each call, so a stop requested from another thread during the walk is
  // seen.
  bool Stopped() const override { return m_stopToken.stop_requested(); }

  int Rows() const { return m_searcher.Rows(); }
  int FilesHandedOver() const { return m_nFilesHandedOver; }

 private:
  CFileSearcher m_searcher;
  CSearchSink& m_sink;
  std::stop_token m_stopToken;
  int m_nFilesHandedOver = 0;
};

}  // namespace

SearchRunSummary RunSearch(const std::string& strSearch, const std::vector<SearchListRow>& rows,
                           const SearchOptions& options, CSearchSink& sink) {
  CFuzzyMatcher matcher;
  // Set before the branch, because both ways of searching take this one matcher.
  matcher.SetPattern(strSearch);
  SearchRunSummary summary;
  // A count of 1, and also 0 or a negative one, searches on the caller's thread.
  if (options.nThreads > 1) {
    CParallelSearch search(matcher, options, sink, options.nThreads);
    summary = search.Run(rows);
  } else {
    CSearchingVisitor visitor(matcher, options, sink);
    // VisitRunFiles gives false when the walk was cut short, hence the negation.
    summary.bStopped = !VisitRunFiles(rows, visitor, options.walk);
    summary.nRows = visitor.Rows();
    summary.nFilesHandedOver = visitor.FilesHandedOver();
  }
  // Set after both branches, replacing what the parallel summary held. A stop requested after the
  // last file still counts here, even if bStopped is false.
  summary.bInterrupted = options.stopToken.stop_requested();
  return summary;
}

}  // namespace wendax
