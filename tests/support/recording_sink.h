/*
 * Each callback appends to a vector of its own in call order, so a test can check the sequence of
 * one kind of report, but not how different kinds interleaved. The error callbacks share one
 * number, which holds only the latest.
 */
#pragma once
// A search sink that records everything it is told, for tests.

#include <string>
#include <vector>

#include "hits/search_sink.h"

namespace wendax::testing {

class CRecordingSink : public CSearchSink {
 public:
  void OnHit(const Hit& hit) override { hits.emplace_back(hit); }
  void OnProgress(int nRows, int nFilesHandedOver) override {
    progress.push_back(std::to_string(nRows) + "/" + std::to_string(nFilesHandedOver));
  }
  void OnUnreadable(const std::string& strFile, int nErrno) override {
    unreadable.push_back(strFile);
    lastErrno = nErrno;
  }
  void OnNotRegularFile(const std::string& strFile) override { notRegular.push_back(strFile); }
  void OnDirectoryError(const std::string& strPath, int nErrno) override {
    directoryErrors.push_back(strPath);
    lastErrno = nErrno;
  }
  bool OnPathUnavailable(const std::string& strPath, int nErrno) override {
    unavailablePaths.push_back(strPath);
    lastErrno = nErrno;
    return bGoOnAfterUnavailablePath;
  }

  // The answer OnPathUnavailable gives; the path and error number are recorded either way.
  bool bGoOnAfterUnavailablePath = true;
  std::vector<SearchHit> hits;
  std::vector<std::string> progress;  // "rows/files" after each report
  std::vector<std::string> unreadable;
  std::vector<std::string> notRegular;
  std::vector<std::string> directoryErrors;
  std::vector<std::string> unavailablePaths;
  // Overwritten by each error callback and not cleared by the others, so it may belong to an
  // earlier report.
  int lastErrno = 0;
};

}  // namespace wendax::testing
