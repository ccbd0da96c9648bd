#pragma once
// What the main dialog does with the reports of a search run: each hit
// becomes the new top row of the result list with its HitRecord, the
// "Found:" control shows rows found and files handed over at once, and a
// path row whose directory cannot be opened asks the user whether to go on.
// Files that cannot be read and directories that cannot be listed show
// nothing.

#include <string>

#include "match/search_sink.h"

namespace wendax {

class CWendaxDlg;

class CDialogSearchSink final : public CSearchSink {
 public:
  explicit CDialogSearchSink(CWendaxDlg& dlg) : m_dlg(dlg) {}

  void OnHit(const SearchHit& hit) override;
  void OnProgress(int nRows, int nFilesHandedOver) override;
  bool OnPathUnavailable(const std::string& strPath, int nErrno) override;

 private:
  CWendaxDlg& m_dlg;
};

}  // namespace wendax
