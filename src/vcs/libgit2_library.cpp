// Loading libgit2 when it is first needed.

#include "vcs/libgit2_library.h"

#include <dlfcn.h>

namespace wendax {

namespace {

// Looks up `pszName` in `hLibrary` as `pfn`'s type; false when it is not
// there, with the reason in strError.
template <class Function>
bool LookUp(void* hLibrary, const char* pszName, Function& pfn, std::string& strError) {
  // dlsym gives an untyped address, so nothing checks the signature here; loading by the soname of
  // the headers is what makes the types fit.
  pfn = reinterpret_cast<Function>(::dlsym(hLibrary, pszName));
  if (pfn == nullptr) strError = std::string(CLibgit2::FileName()) + " has no " + pszName;
  return pfn != nullptr;
}

}  // namespace

const char* CLibgit2::FileName() { return "libgit2.so." LIBGIT2_SOVERSION; }

std::unique_ptr<CLibgit2> CLibgit2::Load(std::string& strError) {
  // RTLD_NOW resolves the library's undefined functions here, so a missing one fails the load
  // instead of a later call. RTLD_LOCAL keeps its symbols out of the global scope; they are
  // reached through the handle.
  void* hLibrary = ::dlopen(FileName(), RTLD_NOW | RTLD_LOCAL);
  if (hLibrary == nullptr) {
    const char* pszError = ::dlerror();
    // dlerror may return null, from which a std::string must not be built.
    strError = pszError != nullptr ? pszError : FileName();
    return nullptr;
  }
  std::unique_ptr<CLibgit2> pLibrary(new CLibgit2());
  // From here on the destructor closes the handle, on the failure return below too.
  pLibrary->m_hLibrary = hLibrary;
  Libgit2Functions& fn = pLibrary->m_functions;
  // The && chain stops at the first missing function, so strError names that one.
  const bool bFound = LookUp(hLibrary, "git_repository_open_ext", fn.pfnRepositoryOpenExt, strError) &&
                      LookUp(hLibrary, "git_repository_workdir", fn.pfnRepositoryWorkdir, strError) &&
                      LookUp(hLibrary, "git_repository_free", fn.pfnRepositoryFree, strError) &&
                      LookUp(hLibrary, "git_repository_commondir", fn.pfnRepositoryCommondir, strError) &&
                      LookUp(hLibrary, "git_repository_config_snapshot", fn.pfnRepositoryConfigSnapshot, strError) &&
                      LookUp(hLibrary, "git_config_open_default", fn.pfnConfigOpenDefault, strError) &&
                      LookUp(hLibrary, "git_config_get_path", fn.pfnConfigGetPath, strError) &&
                      LookUp(hLibrary, "git_config_get_bool", fn.pfnConfigGetBool, strError) &&
                      LookUp(hLibrary, "git_config_free", fn.pfnConfigFree, strError) &&
                      LookUp(hLibrary, "git_buf_dispose", fn.pfnBufDispose, strError) &&
                      LookUp(hLibrary, "git_libgit2_init", fn.pfnInit, strError) &&
                      LookUp(hLibrary, "git_libgit2_shutdown", fn.pfnShutdown, strError);
  if (!bFound) {
    // The destructor takes a non-null pfnShutdown to mean that the library was initialised.
    fn.pfnShutdown = nullptr;  // not initialised
    return nullptr;
  }
  fn.pfnInit();
  return pLibrary;
}

CLibgit2::~CLibgit2() {
  // Shutdown comes before dlclose, which may unmap its code; pointers taken from Functions() must
  // not be called afterwards.
  if (m_functions.pfnShutdown != nullptr) m_functions.pfnShutdown();
  if (m_hLibrary != nullptr) ::dlclose(m_hLibrary);
}

}  // namespace wendax
