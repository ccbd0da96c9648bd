// The About dialog: everything it shows comes from its template.

#include "ui/about_dlg.h"

#include "ui/resource_ids.h"

namespace wendax {

CAboutDlg::CAboutDlg(CPlatformServices& platform, QWidget* pParent)
    : CDialog(IDD_ABOUTBOX, platform, pParent) {}

}  // namespace wendax
