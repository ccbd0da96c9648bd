// Classifying directory entries without opening them, and the listing
// patterns of the walker.

#include "walk/dir_entry.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <string>

namespace wendax {

namespace {

EntryKind KindOfMode(mode_t nMode) {
  if (S_ISDIR(nMode)) {
    return EntryKind::kDirectory;
  }
  if (S_ISREG(nMode)) {
    return EntryKind::kRegularFile;
  }
  if (S_ISFIFO(nMode) || S_ISCHR(nMode) || S_ISBLK(nMode) || S_ISSOCK(nMode)) {
    return EntryKind::kSpecial;
  }
  return EntryKind::kOther;
}

// A symbolic link counts as a file only when it leads to a regular file; a
// link to a directory could lead back up the tree, so it is followed only
// when asked to (the walker then watches for loops).
EntryKind KindOfLinkTarget(int nDirFd, const char* name, bool bFollowDirLinks) {
  struct stat target {};
  if (fstatat(nDirFd, name, &target, 0) != 0) {
    // Dangling or looping, unless the link itself is gone.
    struct stat link {};
    return fstatat(nDirFd, name, &link, AT_SYMLINK_NOFOLLOW) == 0 ? EntryKind::kDanglingLink : EntryKind::kOther;
  }
  if (S_ISDIR(target.st_mode)) return bFollowDirLinks ? EntryKind::kDirectory : EntryKind::kOther;
  return KindOfMode(target.st_mode);
}

}  // namespace

EntryKind ClassifyEntry(int nDirFd, const dirent& entry, bool bFollowDirLinks) {
  return ClassifyEntry(nDirFd, entry.d_name, entry.d_type, bFollowDirLinks);
}

EntryKind ClassifyEntry(int nDirFd, const char* name, unsigned char nType, bool bFollowDirLinks) {
  switch (nType) {
    case DT_DIR: return EntryKind::kDirectory;
    case DT_REG: return EntryKind::kRegularFile;
    case DT_LNK: return KindOfLinkTarget(nDirFd, name, bFollowDirLinks);
    case DT_FIFO:
    case DT_CHR:
    case DT_BLK:
    case DT_SOCK: return EntryKind::kSpecial;
    case DT_UNKNOWN: break;
    default: return EntryKind::kOther;
  }

  // The file system does not tell the type in the listing: ask for it.
  struct stat info {};
  if (fstatat(nDirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return EntryKind::kOther;
  }
  if (S_ISLNK(info.st_mode)) {
    return KindOfLinkTarget(nDirFd, name, bFollowDirLinks);
  }
  return KindOfMode(info.st_mode);
}

bool ListingPatternAccepts(std::string_view pattern, const char* name) {
  if (pattern == "*" || pattern == "*.*") {
    return true;
  }
  const std::string strPattern(pattern);
  return fnmatch(strPattern.c_str(), name, 0) == 0;
}

bool IsWalkedSubdirectory(int nDirFd, const dirent& entry, std::string_view pattern, bool bFollowLinks,
                          bool bEnterHidden) {
  return MayBeWalkedSubdirectory(entry.d_name, entry.d_type, bFollowLinks, bEnterHidden) &&
         IsWalkedSubdirectoryOf(nDirFd, entry.d_name, entry.d_type, pattern, bFollowLinks);
}

bool MayBeWalkedSubdirectory(std::string_view name, unsigned char nType, bool bFollowLinks, bool bEnterHidden) {
  const bool bHidden = name.front() == '.';
  if (bHidden && (!bEnterHidden || name == "." || name == "..")) return false;
  // Only these kinds can turn out a directory (a link to one only when
  // links are followed).
  return nType == DT_DIR || nType == DT_UNKNOWN || (nType == DT_LNK && bFollowLinks);
}

bool IsWalkedSubdirectoryOf(int nDirFd, const char* name, unsigned char nType, std::string_view pattern,
                            bool bFollowLinks) {
  return ListingPatternAccepts(pattern, name) &&
         ClassifyEntry(nDirFd, name, nType, bFollowLinks) == EntryKind::kDirectory;
}

}  // namespace wendax
