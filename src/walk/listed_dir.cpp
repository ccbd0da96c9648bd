// CListedDir: the file and subdirectory listings of one directory, in steps.

#include "walk/listed_dir.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "walk/dir_entry.h"
#include "walk/entry_choice.h"
#include "walk/walk_filter.h"
#include "walk/walk_path.h"

namespace wendax {

// Walks one directory in bounded steps, so that a caller can share out a tree among threads. A
// start directory is opened at depth 0; its files are listed first, and only once that listing is
// over do the subdirectories follow, each handed to the caller as an object of its own that points
// back to this one. The parent and the Walk are not owned, so both must outlive the directories
// below.
std::unique_ptr<CListedDir> CListedDir::OpenStart(const std::string& strDir, WalkNaming naming, const Walk& walk) {
  std::string strPath;
  DirId id;
  int nListFd = -1;
  const int nFd = OpenStartDirectory(strDir, naming, strPath, id, &nListFd);
  if (nFd < 0) return nullptr;
  return std::unique_ptr<CListedDir>(
      new CListedDir(nFd, nListFd, id, std::move(strPath), std::string(), 0, nullptr, walk));
}

CListedDir::CListedDir(int nFd, int nListFd, const DirId& id, std::string strPath, std::string strRelative, int nDepth,
                       const CListedDir* pParent, const Walk& walk)
    : m_dir(MakeDirHandle(nFd)),
      m_id(id),
      m_strPath(std::move(strPath)),
      m_strRelative(std::move(strRelative)),
      m_nDepth(nDepth),
      m_pParent(pParent),
      m_walk(walk) {
  m_listing.Restart(nFd, nListFd, m_strPath, HasSubdirectories(), walk.bFollowLinks, walk.bEnterHidden);
}

CListedDir::~CListedDir() = default;

bool CListedDir::IsOnWalkPath(const DirId& id) const {
  // Begins with this directory itself, so a link to "." is caught as well as one to an ancestor.
  // The chain is plain pointers: each parent must still be alive here.
  for (const CListedDir* pDir = this; pDir != nullptr; pDir = pDir->m_pParent) {
    if (pDir->m_id == id) return true;
  }
  return false;
}

bool CListedDir::ListFiles(std::size_t nMaxEntries, const std::function<void(std::string_view name)>& onFile,
                           const std::function<void(std::string_view name, PassedOver why)>& onPassedOver,
                           const WalkErrorHandler& onError) {
  for (std::size_t n = 0; n < nMaxEntries; ++n) {
    const dirent* pEntry = m_listing.NextEntry(onError);
    if (pEntry == nullptr) return false;
    // As the walker: directories are walked, not returned; FIFOs, devices,
    // sockets and links that lead nowhere are passed over, told by name if
    // the walk would have taken them.
    const EntryKind kind = ClassifyEntry(m_dir->Fd(), *pEntry);
    const std::optional<PassedOver> why = PassedOverAs(kind);
    if (kind != EntryKind::kRegularFile && !(why && onPassedOver)) continue;
    const std::string_view name(pEntry->d_name);
    if ((m_walk.pSelection != nullptr || m_walk.pFilter != nullptr) &&
        !EntryChoice{m_walk.pSelection, m_walk.pFilter}.TakesFile(m_nDepth, m_strRelative, std::string(name),
                                                                  m_dir->Fd())) {
      continue;
    }
    if (why) {
      onPassedOver(name, *why);
    } else {
      onFile(name);
    }
  }
  // The allowance ran out, which does not prove that entries remain: with exactly nMaxEntries
  // left, this call returns true and the next one false.
  return true;
}

bool CListedDir::ListSubdirectories(std::size_t nMaxEntries, std::size_t nMaxEntered,
                                    const std::function<void(std::unique_ptr<CListedDir> subdir)>& onSubdir,
                                    const WalkErrorHandler& onError) {
  // The names were kept while the files were listed.
  if (!HasSubdirectories()) return false;
  // True asks for another call: nothing is handed out yet, because the files' listing is still
  // adding to the kept names.
  if (!m_listing.EntriesOver()) return true;
  std::size_t nEntered = 0;
  CDirListing::Candidate candidate;
  for (std::size_t n = 0; n < nMaxEntries && nEntered < nMaxEntered; ++n) {
    if (!m_listing.NextCandidate(candidate)) return false;
    if (candidate.nErrno != 0) {
      if (onError) onError(m_strPath, candidate.nErrno);
      continue;
    }
    if (!IsWalkedSubdirectoryOf(m_dir->Fd(), candidate.strName.c_str(), candidate.nType, "*", m_walk.bFollowLinks)) {
      continue;
    }
    const std::string strName = std::move(candidate.strName);
    if (!EntryChoice{m_walk.pSelection, m_walk.pFilter}.TakesDirectory(m_nDepth, m_strRelative, strName)) continue;
    // Counted before the open, so failures use up the allowance too: with nMaxEntered 2, two
    // directories that cannot be opened end the step without a call to onSubdir.
    ++nEntered;
    DirId id;
    int nListFd = -1;
    const int nFd = EnterSubdirectory(
        m_dir->Fd(), strName.c_str(), m_walk.bFollowLinks, [this](const DirId& other) { return IsOnWalkPath(other); },
        id, &nListFd);
    if (nFd < 0) {
      // Reported, and the walk goes on with the next sibling.
      const int nErrno = errno;
      if (onError) onError(JoinPath(m_strPath, strName), nErrno);
      continue;
    }
    std::unique_ptr<CListedDir> subdir(new CListedDir(nFd, nListFd, id, JoinPath(m_strPath, strName),
                                                      RelativePathOf(m_strRelative, strName), m_nDepth + 1, this,
                                                      m_walk));
    // Must come before onSubdir: the callback takes ownership and may destroy the subdirectory,
    // which closes nFd, and the filter must know a directory before it is asked about its entries.
    if (m_walk.pFilter != nullptr) m_walk.pFilter->EnterDirectory(m_nDepth + 1, nFd, strName);
    onSubdir(std::move(subdir));
  }
  return true;
}

}  // namespace wendax
