#pragma once
// Opening directories relative to a directory descriptor. Every descriptor
// is close-on-exec.

#include <dirent.h>

namespace wendax {

// Opens `name` below the directory open as `nParentFd` (AT_FDCWD for the
// process's current directory) and makes sure that it can be listed and
// searched, so that a directory refused by its permissions fails here, once.
// With `bNoFollow` a symbolic link is refused instead of followed. Returns
// the descriptor, or -1 with errno set.
int OpenListableDir(int nParentFd, const char* name, bool bNoFollow);

// A new directory stream over the directory open as `nDirFd`, with its own
// read position (the descriptor itself is neither used up nor moved). Returns
// nullptr with errno set when the directory cannot be listed.
DIR* OpenDirStream(int nDirFd);

}  // namespace wendax
