#pragma once
// Where an index lives and the files of its directory: one directory per
// reading mode under the index directory ($XDG_CACHE_HOME/wendax, else
// ~/.cache/wendax, unless --index-dir says), holding the catalogue, the
// segments and the lock that serialises updates.

#include <cstdint>
#include <string>
#include <vector>

#include "index/index_catalogue.h"

namespace wendax {

// The index directory by default: "$XDG_CACHE_HOME/wendax", or
// "$HOME/.cache/wendax" when XDG_CACHE_HOME is unset or not absolute; empty
// when neither can be told.
std::string DefaultIndexBase();

// The directory of the index of `mode` under `strBase`.
std::string IndexDirectory(const std::string& strBase, const IndexMode& mode);

// mkdir -p; false with errno.
bool MakeDirectories(const std::string& strDir);

// Holds the update lock of an index directory (flock on its "lock" file)
// while it lives; waits for another update to end.
class CIndexLock {
 public:
  explicit CIndexLock(const std::string& strDir);
  ~CIndexLock();
  CIndexLock(const CIndexLock&) = delete;
  CIndexLock& operator=(const CIndexLock&) = delete;
  bool Held() const { return m_nFd >= 0; }
  int Errno() const { return m_nErrno; }

 private:
  int m_nFd = -1;
  int m_nErrno = 0;
};

// The name of a new segment whose blocks begin at nFirstBlock.
std::string SegmentName(std::uint32_t nFirstBlock);

// Removes segment files (whole or partial) that the catalogue does not
// list: what a killed update left behind. Only under the lock.
void RemoveStraySegments(const std::string& strDir, const std::vector<CatalogueSegment>& segments);

// The bytes of the index's files on disk.
std::uint64_t IndexBytesOnDisk(const std::string& strDir);

}  // namespace wendax
