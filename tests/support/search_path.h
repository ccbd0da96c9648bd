#pragma once
// Sets PATH, the programs' search path, while it lives.

#include <cstdlib>
#include <string>

namespace wendax::testing {

class CSearchPath {
 public:
  explicit CSearchPath(const std::string& strPath) {
    const char* pszOld = std::getenv("PATH");
    m_strOld = pszOld != nullptr ? pszOld : "";
    ::setenv("PATH", strPath.c_str(), 1);
  }
  ~CSearchPath() { ::setenv("PATH", m_strOld.c_str(), 1); }
  CSearchPath(const CSearchPath&) = delete;
  CSearchPath& operator=(const CSearchPath&) = delete;

 private:
  std::string m_strOld;
};

}  // namespace wendax::testing
