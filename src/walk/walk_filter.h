#pragma once
// CWalkFilter: what a walk leaves out besides what its own rules do, for
// example what a version control system ignores. The walker tells the
// filter each directory it enters and asks it about each subdirectory
// before entering it and each file before returning it.

#include <memory>
#include <string>

namespace wendax {

class CWalkFilter {
 public:
  virtual ~CWalkFilter() = default;

  // The walk has entered a directory at `nDepth` (0: the start directory),
  // open as `nDirFd` (not owned; open until the walk leaves it), named
  // `strName` in its parent ("" for the start directory). Entering at depth
  // d means that every directory the filter heard of at depth d or deeper
  // has been left.
  virtual void EnterDirectory(int nDepth, int nDirFd, const std::string& strName) = 0;

  // Whether the entry `strName` of the directory entered last at `nDepth`
  // is left out of the walk.
  virtual bool Excludes(int nDepth, const std::string& strName, bool bDirectory) = 0;
};

// Makes a filter for each walk.
class CWalkFilterFactory {
 public:
  virtual ~CWalkFilterFactory() = default;

  // The filter of a walk that starts in `strStartDir` (as the walker was
  // given it).
  virtual std::unique_ptr<CWalkFilter> ForStartDirectory(const std::string& strStartDir) const = 0;
};

}  // namespace wendax
