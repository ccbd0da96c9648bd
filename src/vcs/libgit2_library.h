#pragma once
// CLibgit2: libgit2, loaded only when a walk is to leave out what git
// ignores, so that every other run of wendax-cli starts without mapping it
// and the score of libraries it binds (SSH, TLS, Kerberos, ...), which
// would cost each start more than its search of a small file.
//
// The library is the one the program was built against, by its soname;
// the functions the filters call are looked up once, with the types of its
// headers, and libgit2 is initialised for as long as the object lives.

#include <git2.h>

#include <memory>
#include <string>

namespace wendax {

// The functions of libgit2 that the filters call.
struct Libgit2Functions {
  decltype(&::git_repository_open_ext) pfnRepositoryOpenExt = nullptr;
  decltype(&::git_repository_workdir) pfnRepositoryWorkdir = nullptr;
  decltype(&::git_repository_free) pfnRepositoryFree = nullptr;
  decltype(&::git_repository_commondir) pfnRepositoryCommondir = nullptr;
  decltype(&::git_repository_config_snapshot) pfnRepositoryConfigSnapshot = nullptr;
  decltype(&::git_config_open_default) pfnConfigOpenDefault = nullptr;
  decltype(&::git_config_get_path) pfnConfigGetPath = nullptr;
  decltype(&::git_config_get_bool) pfnConfigGetBool = nullptr;
  decltype(&::git_config_free) pfnConfigFree = nullptr;
  decltype(&::git_buf_dispose) pfnBufDispose = nullptr;
  decltype(&::git_libgit2_init) pfnInit = nullptr;
  decltype(&::git_libgit2_shutdown) pfnShutdown = nullptr;
};

class CLibgit2 {
 public:
  // The library loaded and initialised, or null with the reason in
  // strError.
  static std::unique_ptr<CLibgit2> Load(std::string& strError);
  ~CLibgit2();
  CLibgit2(const CLibgit2&) = delete;
  CLibgit2& operator=(const CLibgit2&) = delete;

  const Libgit2Functions& Functions() const { return m_functions; }

  // The file name the library is loaded by: its soname.
  static const char* FileName();

 private:
  CLibgit2() = default;

  void* m_hLibrary = nullptr;
  Libgit2Functions m_functions;
};

}  // namespace wendax
