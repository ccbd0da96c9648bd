#pragma once
// CFileWalker: every file below a start directory, one name per call: all
// files of a directory first, then the same walk of each of its
// subdirectories in turn (depth first). Files are returned in the order the
// directory lists them; names beginning with '.' are returned like any other.
// Only regular files and symbolic links to regular files count as files:
// FIFOs, devices and sockets are passed over, because opening them could
// block or never end, and so are links that lead nowhere; each is told to
// the handler of what is passed over.

#include <dirent.h>

#include <functional>
#include <string>
#include <string_view>

#include "walk/dir_handle.h"
#include "walk/dir_walker.h"
#include "walk/walk_options.h"

namespace wendax {

// A file the walk listed: the directory that listed it, its name there, and
// its path below the start directory. Opened as openat(dir, strName), it is
// the file that was listed, wherever its directory has been moved since.
struct WalkedFile {
  DirHandle dir;
  std::string strName;      // the bare name
  std::string strRelative;  // e.g. "sub/a.txt"; the bare name in the start directory
};

class CFileWalker : public CDirWalker {
 public:
  CFileWalker() = default;
  ~CFileWalker() override;

  // The directory pattern is always "*"; `filePattern` selects the files
  // listed in each directory ("*" and "*.*" list every file).
  void Init(std::string_view filePattern, int nMaxDepth) override;

  // 1 with the bare name of the next file in `strName`, 0 when no file is left.
  int NextFile(std::string& strName);

  // Path of the file the last NextFile returned: its directory as the walk
  // names it (see WalkNaming), a '/' unless that already ends in one, and
  // the name.
  std::string CurrentFilePath() const;

  // The file the last NextFile returned; empty before the first.
  WalkedFile CurrentFile() const;

  // Told of each FIFO, device, socket and link to nothing that the walk's
  // selection and filter take, by its bare name, while the walker stands in
  // its directory (CurrentDirPath); null tells nothing.
  using PassedOverHandler = std::function<void(const std::string& strName, PassedOver why)>;
  void SetPassedOverHandler(PassedOverHandler onPassedOver) { m_onPassedOver = std::move(onPassedOver); }

 private:
  void CloseFinder();

  std::string m_strFilePattern = "*";
  bool m_bListing = false;  // the current directory's files are being listed
  int m_bFilesPending = 0;  // 1: the current directory's files are still to be listed
  int m_bWalkOver = 1;      // 1 before Init and once NextFile has returned 0
  std::string m_strCurrentName;
  PassedOverHandler m_onPassedOver;
};

}  // namespace wendax
