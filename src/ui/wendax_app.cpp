// Starting the main dialog.

#include "ui/wendax_app.h"

#include "ui/wendax_dlg.h"
#include "ui/wendax_resources.h"

namespace wendax {

CWendaxApp::CWendaxApp() : CWinApp(LoadWendaxResources()) {}

bool CWendaxApp::InitInstance() {
  CWendaxDlg dlg(Platform());
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return false;
}

}  // namespace wendax
