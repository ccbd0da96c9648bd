#pragma once
// The application object of wendax: it runs the main dialog modally and ends
// the program when the dialog ends.

#include "platform/win_app.h"

namespace wendax {

class CWendaxApp : public CWinApp {
 public:
  CWendaxApp();

  // Runs the main dialog until it ends; returns false, so that the program
  // ends then without an event loop of its own.
  bool InitInstance() override;
};

}  // namespace wendax
