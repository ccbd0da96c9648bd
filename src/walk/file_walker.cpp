// CFileWalker: lists the files of the walker's current directory, then moves
// on to the next directory of the walk.

#include "walk/file_walker.h"

#include <cerrno>

#include "walk/dir_entry.h"
#include "walk/dir_open.h"
#include "walk/walk_filter.h"
#include "walk/walk_path.h"

namespace wendax {

CFileWalker::~CFileWalker() { CloseFinder(); }

void CFileWalker::CloseFinder() { m_bListing = false; }

void CFileWalker::Init(std::string_view filePattern, int nMaxDepth) {
  CloseFinder();
  CDirWalker::Init("*", nMaxDepth);
  m_strFilePattern = std::string(filePattern);
  m_strCurrentName.clear();
  m_bFilesPending = 1;
  m_bWalkOver = 0;
}

int CFileWalker::NextFile(std::string& strName) {
  m_strCurrentName.clear();
  while (m_bWalkOver == 0) {
    if (m_bFilesPending == 1) {
      m_bFilesPending = 0;
      m_bListing = true;
    }

    // A directory whose files cannot be listed contributes none; its
    // subdirectories are still looked for.
    const WalkErrorHandler onError = [this](const std::string& strPath, int nErrno) { ReportError(strPath, nErrno); };
    while (m_bListing) {
      const dirent* pEntry = CurrentListing().NextEntry(onError);
      if (pEntry == nullptr) {
        m_bListing = false;
        break;
      }
      if (!ListingPatternAccepts(m_strFilePattern, pEntry->d_name)) {
        continue;
      }
      // Directories are walked, not returned; FIFOs, devices, sockets and
      // links that lead nowhere are passed over, told by name if the walk
      // would have taken them.
      const EntryKind kind = ClassifyEntry(CurrentDirFd(), *pEntry);
      if (kind != EntryKind::kRegularFile) {
        const std::optional<PassedOver> why = PassedOverAs(kind);
        if (why && m_onPassedOver) {
          const std::string strPassedOver(pEntry->d_name);
          if (Choice().TakesFile(Depth(), CurrentRelativePath(), strPassedOver, CurrentDirFd())) {
            m_onPassedOver(strPassedOver, *why);
          }
        }
        continue;
      }
      m_strCurrentName = pEntry->d_name;
      if (!Choice().TakesFile(Depth(), CurrentRelativePath(), m_strCurrentName, CurrentDirFd())) {
        m_strCurrentName.clear();
        continue;
      }
      strName = m_strCurrentName;
      return 1;
    }

    std::string strEnteredDir;
    if (NextDir(strEnteredDir) == 1) {
      m_bFilesPending = 1;
    } else {
      m_bWalkOver = 1;
    }
  }
  return 0;
}

std::string CFileWalker::CurrentFilePath() const {
  if (m_strCurrentName.empty()) {
    return std::string();
  }
  return JoinPath(CurrentDirPath(), m_strCurrentName);
}

WalkedFile CFileWalker::CurrentFile() const {
  if (m_strCurrentName.empty()) return WalkedFile{};
  const std::string& strDir = CurrentRelativePath();
  return WalkedFile{CurrentDir(), m_strCurrentName,
                    strDir.empty() ? m_strCurrentName : strDir + "/" + m_strCurrentName};
}

}  // namespace wendax
