#pragma once
// The application object of wendax: it runs the main dialog modally and ends
// the program when the dialog ends.

#include <string>
#include <vector>

#include "platform/win_app.h"

namespace wendax {

class CWendaxApp : public CWinApp {
 public:
  // `names` are added to the search list at the start (wendax FILE...).
  explicit CWendaxApp(std::vector<std::string> names = {});

  // Runs the main dialog until it ends; returns false, so that the program
  // ends then without an event loop of its own.
  bool InitInstance() override;

 private:
  std::vector<std::string> m_startNames;
};

}  // namespace wendax
