#pragma once
// What one directory entry is to the walker, and whether a listing pattern
// takes its name.

#include <dirent.h>

#include <string_view>

namespace wendax {

enum class EntryKind {
  kDirectory,     // a real directory (or, when links are followed, a symbolic link to one)
  kRegularFile,   // a regular file, or a symbolic link to one
  kSpecial,       // a FIFO, a device or a socket, or a symbolic link to one
  kDanglingLink,  // a symbolic link that leads nowhere: to nothing, or round in a loop
  kOther,         // anything else: a link to a directory not followed, an entry gone
};

// The kind of `entry`, read from the directory open as `nDirFd`. The entry's
// d_type decides where it can; an unknown type or a symbolic link is looked
// up with fstatat. Nothing is opened, so FIFOs and devices cannot block. An
// entry that vanished or cannot be examined counts as kOther. A symbolic
// link to a directory counts as a directory only with `bFollowDirLinks`.
EntryKind ClassifyEntry(int nDirFd, const dirent& entry, bool bFollowDirLinks = false);
// The same for an entry of that name and d_type.
EntryKind ClassifyEntry(int nDirFd, const char* name, unsigned char nType, bool bFollowDirLinks);

// Whether a listing pattern takes `name`: "*" and "*.*" take every name, any
// other pattern is matched with fnmatch(3).
bool ListingPatternAccepts(std::string_view pattern, const char* name);

// Whether a walk enters `entry` of the directory open as `nDirFd` as a
// subdirectory: its name does not begin with '.' (which passes over "." and
// ".." and every directory named like a hidden one; the name is tested
// first, which saves looking up its type; with `bEnterHidden` only "." and
// ".." are passed over), the listing `pattern` takes it, and it is a
// directory (with `bFollowLinks` also a symbolic link to one).
bool IsWalkedSubdirectory(int nDirFd, const dirent& entry, std::string_view pattern, bool bFollowLinks,
                          bool bEnterHidden = false);

// The part of that test that the name and the d_type answer without a
// look-up: false where the entry is surely not such a subdirectory.
bool MayBeWalkedSubdirectory(std::string_view name, unsigned char nType, bool bFollowLinks, bool bEnterHidden);

// The rest of it, for an entry that may be: the pattern, and the kind.
bool IsWalkedSubdirectoryOf(int nDirFd, const char* name, unsigned char nType, std::string_view pattern,
                            bool bFollowLinks);

}  // namespace wendax
