#pragma once
// The application object: the program's one instance of a class derived from
// CWinApp. Run calls InitInstance; when it returns false the program ends at
// once, otherwise Qt's event loop runs until the last window closes.

#include "platform/platform_services.h"
#include "platform/platform_translation.h"

class QWidget;

namespace wendax {

class CWinApp {
 public:
  // A QApplication must exist: the platform's texts are translated into the
  // user's language from here on.
  explicit CWinApp(CResourceTable resources) : m_platform(std::move(resources)) {}
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;
  virtual ~CWinApp() = default;

  // Starts the application; returns the program's exit code. A
  // QApplication must exist.
  int Run();

  // Sets the application up; false ends the program.
  virtual bool InitInstance() = 0;

  CPlatformServices& Platform() { return m_platform; }

  // The main window while it exists, or null.
  QWidget* m_pMainWnd = nullptr;

 private:
  CPlatformTranslation m_translation;
  CPlatformServices m_platform;
};

}  // namespace wendax
