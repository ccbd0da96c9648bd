// The main dialog's side of a search run.

#include "ui/dialog_search_sink.h"

#include <memory>

#include "platform/message_boxes.h"
#include "ui/wendax_dlg.h"

namespace wendax {

// Turns the reports of a running search into changes of the main dialog. A hit fills the cells of
// row 0, progress rewrites the found counter, and an unavailable path becomes a Yes/No question
// whose answer goes back to the caller.
void CDialogSearchSink::OnHit(const SearchHit& hit) {
  CResultList& results = m_dlg.m_resultList;
  results.SetCellText(0, RESULT_COLUMN_SCORE, hit.strScoreText);
  results.SetCellText(0, RESULT_COLUMN_FILE, hit.record.strFile);
  results.SetCellText(0, RESULT_COLUMN_CONTENT, hit.strText);
  results.SetCellText(0, RESULT_COLUMN_LINE, std::to_string(hit.record.nLine));
  results.SetItemData(0, std::make_unique<HitRecord>(hit.record));
}

void CDialogSearchSink::OnProgress(int /*nRows*/, int nFilesHandedOver) {
  // The first number is the list's own row count, not the unnamed argument: 12 rows and 340 files
  // give "12/340".
  m_dlg.m_strFound =
      std::to_string(m_dlg.m_resultList.GetItemCount()) + "/" + std::to_string(nFilesHandedOver);
  m_dlg.UpdateData(false);
  m_dlg.ShowFoundNow();
}

bool CDialogSearchSink::OnPathUnavailable(const std::string& strPath, int /*nErrno*/) {
  return m_dlg.MessageBox("Not able to search path !\n Proceed next File/Path ?", strPath,
                          MB_YESNO | MB_ICONERROR) == IDYES;
}

}  // namespace wendax
