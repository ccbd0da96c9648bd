#pragma once
// Opening directories relative to a directory descriptor. Every descriptor
// is close-on-exec.

#include <dirent.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace wendax {

// How a walk names its directories and files. Either way a name below the
// start directory is its directory's name, one '/' (none after a name that
// ends in '/') and the entry's name.
enum class WalkNaming {
  kAbsolute,  // from the absolute path of the start directory as opened (see DirectoryPathOf)
  kAsGiven,   // from the start directory exactly as it was written: "docs/", "../x", "."
  // The paths below the start directory alone ("a.txt", "sub/b.txt"): the
  // start directory's own name is "", as when the current directory is
  // searched without being named.
  kBelowStart,
};

// A directory's identity, for telling a loop.
struct DirId {
  dev_t nDevice = 0;
  ino_t nInode = 0;
  bool operator==(const DirId&) const = default;
};

// Told about each directory that cannot be listed or entered: its path (as
// the walk names it, see WalkNaming) and the errno value.
using WalkErrorHandler = std::function<void(const std::string& strPath, int nErrno)>;

// Opens `name` below the directory open as `nParentFd` (AT_FDCWD for the
// process's current directory) and makes sure that it can be listed and
// searched, so that a directory refused by its permissions fails here, once.
// With `bNoFollow` a symbolic link is refused instead of followed. Returns
// the descriptor, or -1 with errno set.
// With `pnListFd`, the descriptor opened to make sure of that is not closed
// but handed over there (close-on-exec): a stream of its own to list the
// directory with (AdoptDirStream).
int OpenListableDir(int nParentFd, const char* name, bool bNoFollow, int* pnListFd = nullptr);

// The entries of one directory stream, read with getdents64(2) a buffer at
// a time (each entry as the dirent that readdir(3) would give).
class CDirEntries {
 public:
  explicit CDirEntries(int nFd);  // takes nFd, open for reading the directory
  ~CDirEntries();
  CDirEntries(const CDirEntries&) = delete;
  CDirEntries& operator=(const CDirEntries&) = delete;

  // The next entry, or null at the end or when the directory cannot be
  // read on (nErrno says why, else 0). Valid until the next call.
  const dirent* Next(int& nErrno);
  int Fd() const { return m_nFd; }

 private:
  static constexpr std::size_t kBufferSize = 32 * 1024;
  int m_nFd;
  std::unique_ptr<char[]> m_pBuffer;
  std::size_t m_nPos = 0;
  std::size_t m_nEnd = 0;
};

// A directory stream, closed when it goes.
using DirStream = std::unique_ptr<CDirEntries>;

// A new directory stream over the directory open as `nDirFd`, with its own
// read position (the descriptor itself is neither used up nor moved). Returns
// nullptr with errno set when the directory cannot be listed.
DirStream OpenDirStream(int nDirFd);

// A stream over the descriptor `nListFd` (OpenListableDir's), which it takes.
DirStream AdoptDirStream(int nListFd);

// The next entry of `stream`. At the end, or when the directory cannot be
// read on, nullptr: the stream is then closed, and nErrno is 0 at the end,
// else why it could not be read.
const dirent* NextDirEntry(DirStream& stream, int& nErrno);

// Opens `strDir` (absolute, or relative to the process's current directory)
// as the start directory of a walk; it may itself be a symbolic link, since
// the user chose it. `strPath` receives the name the walk gives it: `strDir`
// as written, or its absolute path (see DirectoryPathOf). Returns the
// descriptor with the directory's identity in `id`, or -1 with errno set.
// With `pnListFd`, also a descriptor to list it with (see OpenListableDir).
int OpenStartDirectory(const std::string& strDir, WalkNaming naming, std::string& strPath, DirId& id,
                       int* pnListFd = nullptr);

// Opens the subdirectory `name` of the directory open as `nParentFd` as a
// walk enters it. Unless `bFollowLinks`, a symbolic link is refused
// (O_NOFOLLOW): a directory replaced by a link since it was listed leads
// nowhere else. A directory for which `isOnWalkPath` is true (one the walk
// stands in already, reached again through a link or a bind mount) would be
// walked again and again, and is refused with ELOOP. Returns the descriptor
// with the directory's identity in `id`, or -1 with errno set; with
// `pnListFd`, also a descriptor to list it with (see OpenListableDir).
int EnterSubdirectory(int nParentFd, const char* name, bool bFollowLinks,
                      const std::function<bool(const DirId&)>& isOnWalkPath, DirId& id, int* pnListFd = nullptr);

}  // namespace wendax
