// Running the application object.

#include "platform/win_app.h"

#include <QApplication>

namespace wendax {

int CWinApp::Run() {
  if (!InitInstance()) return 0;
  return QApplication::exec();
}

}  // namespace wendax
