#pragma once
// CTempTree: a real directory tree under /tmp for the walker tests, removed
// with everything in it when the object goes.

#include <string>
#include <vector>

namespace wendax::test {

class CTempTree {
 public:
  // Makes an empty directory /tmp/wendax-walk-XXXXXX (mode 0755, so that an
  // unprivileged user can reach it). Fails the running test if it cannot.
  CTempTree();
  ~CTempTree();
  CTempTree(const CTempTree&) = delete;
  CTempTree& operator=(const CTempTree&) = delete;

  // Absolute path of the tree's top directory, symbolic links resolved.
  const std::string& Root() const { return m_strRoot; }
  // Root() + "/" + strRelative.
  std::string Path(const std::string& strRelative) const;

  // Each of these takes a path relative to Root(); missing parent
  // directories are made first.
  void MakeDir(const std::string& strRelative) const;
  void MakeFile(const std::string& strRelative) const;
  void MakeSymlink(const std::string& strRelative, const std::string& strTarget) const;
  void MakeFifo(const std::string& strRelative) const;
  void SetMode(const std::string& strRelative, unsigned nMode) const;

  // Makes the chain of directories `names` below Root(), one inside the
  // next, and a file `strFileName` in each of them (none when empty). Works
  // through descriptors, so the chain may be longer than PATH_MAX.
  void MakeDirChain(const std::vector<std::string>& names, const std::string& strFileName) const;

 private:
  void MakeParents(const std::string& strRelative) const;

  std::string m_strRoot;
  int m_nRootFd = -1;
};

}  // namespace wendax::test
