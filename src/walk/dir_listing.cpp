// One directory stream for both sides of a walk's look at a directory.

#include "walk/dir_listing.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "walk/dir_entry.h"

namespace wendax {

// ReadEntry pulls entries from the stream, opening it on the first call after Restart. NextEntry
// returns each one and queues, through Keep, the names that may be subdirectories; NextCandidate
// pops them in the same order. Once m_bOver is set, neither side reads further, but queued
// candidates can still be taken.
CDirListing::~CDirListing() {
  if (m_nListFd >= 0) ::close(m_nListFd);
}

void CDirListing::Restart(int nDirFd, int nListFd, std::string strPath, bool bSubdirs, bool bFollowLinks,
                          bool bEnterHidden) {
  m_stream.reset();
  // Still set only when the previous directory's entries were never read; otherwise its stream
  // owned the descriptor and closed it.
  if (m_nListFd >= 0) ::close(m_nListFd);
  m_nDirFd = nDirFd;
  m_nListFd = nListFd;
  m_strPath = std::move(strPath);
  m_bSubdirs = bSubdirs;
  m_bFollowLinks = bFollowLinks;
  m_bEnterHidden = bEnterHidden;
  m_bStarted = false;
  m_bOver = false;
  m_candidates.clear();
}

const dirent* CDirListing::ReadEntry(int& nErrno) {
  nErrno = 0;
  if (m_bOver) return nullptr;
  if (!m_bStarted) {
    m_bStarted = true;
    if (m_nListFd >= 0) {
      // Leaves -1 behind, so that the destructor and Restart do not close a descriptor the stream
      // now owns.
      m_stream = AdoptDirStream(std::exchange(m_nListFd, -1));
    } else if (m_nDirFd >= 0) {
      m_stream = OpenDirStream(m_nDirFd);
      if (!m_stream) nErrno = errno;
    }
    // With both descriptors -1, nErrno stays 0 and the directory passes for an empty one.
    if (!m_stream) {
      m_bOver = true;
      return nullptr;
    }
  }
  for (;;) {
    const dirent* pEntry = NextDirEntry(m_stream, nErrno);
    if (pEntry == nullptr) {
      // NextDirEntry has reset m_stream, so another read would dereference null.
      m_bOver = true;
      return nullptr;
    }
    const std::string_view name(pEntry->d_name);
    if (name != "." && name != "..") return pEntry;
  }
}

void CDirListing::Keep(const dirent& entry) {
  if (m_bSubdirs && MayBeWalkedSubdirectory(entry.d_name, entry.d_type, m_bFollowLinks, m_bEnterHidden)) {
    m_candidates.push_back(Candidate{entry.d_name, entry.d_type, 0});
  }
}

const dirent* CDirListing::NextEntry(const WalkErrorHandler& onError) {
  int nErrno = 0;
  const dirent* pEntry = ReadEntry(nErrno);
  if (pEntry != nullptr) {
    Keep(*pEntry);
    return pEntry;
  }
  if (nErrno != 0) {
    if (onError) onError(m_strPath, nErrno);
    if (m_bSubdirs) m_candidates.push_back(Candidate{std::string(), DT_UNKNOWN, nErrno});
  }
  return nullptr;
}

bool CDirListing::NextCandidate(Candidate& candidate) {
  // Reads only until one candidate is queued: "a.txt" (DT_REG) then "sub" (DT_DIR) takes two
  // reads.
  while (m_candidates.empty() && !m_bOver) {
    int nErrno = 0;
    const dirent* pEntry = ReadEntry(nErrno);
    if (pEntry != nullptr) {
      Keep(*pEntry);
    } else if (nErrno != 0) {
      m_candidates.push_back(Candidate{std::string(), DT_UNKNOWN, nErrno});
    }
  }
  if (m_candidates.empty()) return false;
  candidate = std::move(m_candidates.front());
  m_candidates.pop_front();
  return true;
}

}  // namespace wendax
