#pragma once
// The About dialog (template 100): the icon, the version line, a word from
// the author, the licence and where the settings live; its OK button,
// Enter or Esc closes it.

#include <string>

#include "platform/dialog.h"

namespace wendax {

class CAboutDlg : public CDialog {
  Q_OBJECT

 public:
  // `strSettings` (bytes) says where the settings live.
  CAboutDlg(CPlatformServices& platform, std::string strSettings, QWidget* pParent = nullptr);

 protected:
  bool OnInitDialog() override;

 private:
  std::string m_strSettings;
};

}  // namespace wendax
