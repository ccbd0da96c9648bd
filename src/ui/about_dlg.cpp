// The About dialog: what it shows comes from its template, but for where
// the settings live.

#include "ui/about_dlg.h"

#include <QLabel>

#include "desktop/text_codec.h"
#include "platform/window_text.h"
#include "ui/resource_ids.h"

namespace wendax {

CAboutDlg::CAboutDlg(CPlatformServices& platform, std::string strSettings, QWidget* pParent)
    : CDialog(IDD_ABOUTBOX, platform, pParent), m_strSettings(std::move(strSettings)) {}

bool CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (auto* pSettings = qobject_cast<QLabel*>(GetDlgItem(IDC_ABOUT_SETTINGS))) {
    SetWindowText(*pSettings, m_strSettings);
    // A long path may be cut: the whole of it shows as the tooltip, and
    // the text can be selected and copied.
    pSettings->setToolTip(BytesToDisplay(m_strSettings));
    pSettings->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
  return true;
}

}  // namespace wendax
