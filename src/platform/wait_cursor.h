#pragma once
// The application's wait cursor for as long as an object of this class lives,
// so that every way out of a long handler takes it away again.

namespace wendax {

class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
};

}  // namespace wendax
