// Starting the main dialog.

#include "ui/wendax_app.h"

#include "ui/wendax_dlg.h"
#include "ui/wendax_resources.h"

namespace wendax {

// Moves the start names into a dialog on the stack and runs it modally; m_pMainWnd points to it
// only while it lives.
CWendaxApp::CWendaxApp(std::vector<std::string> names)
    : CWinApp(LoadWendaxResources()), m_startNames(std::move(names)) {}

bool CWendaxApp::InitInstance() {
  CWendaxDlg dlg(Platform());
  dlg.SetStartNames(std::move(m_startNames));
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return false;
}

}  // namespace wendax
