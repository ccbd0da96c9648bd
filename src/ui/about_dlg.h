#pragma once
// The About dialog (template 100): the icon, the version line, a word from
// the author and the licence; its OK button, Enter or Esc closes it.

#include "platform/dialog.h"

namespace wendax {

class CAboutDlg : public CDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(CPlatformServices& platform, QWidget* pParent = nullptr);
};

}  // namespace wendax
