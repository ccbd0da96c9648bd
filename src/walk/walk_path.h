#pragma once
// Absolute directory paths for the walker, worked out lexically: the walker
// reports where it is without asking the file system to resolve names.

#include <string>
#include <string_view>

#include "text/path_names.h"

namespace wendax {

// `strPath` made absolute and tidy without touching the file system: a
// relative path is taken from `strBase` (itself absolute), empty and "."
// components are dropped, ".." removes the component before it (never above
// the root), and symbolic links are left unresolved. The result has no
// trailing '/' unless it is the root "/".
std::string LexicalAbsolutePath(std::string_view strPath, std::string_view strBase);

// The absolute path of the directory open as `nDirFd`, which was opened by
// the name `strGiven` (a relative name from the process's current
// directory). That is the tidy spelling of the name itself when it leads to
// that very directory, so that a symbolic link the user named keeps its
// name; otherwise the path the kernel has for the directory: after a
// symbolic link, ".." is the parent of the link's target, not the directory
// the link stands in, and a lexical tidying would name the wrong directory.
// Returns 1, or 0 with errno set when no path of the directory is known.
int DirectoryPathOf(int nDirFd, const std::string& strGiven, std::string& strPath);

// A walk that follows links refuses to enter a directory it stands in
// already (ELOOP): the directory on the way to `strLink` (a path as the walk
// names it, relative to the current directory or absolute) that `strLink`
// leads back to, as a prefix of `strLink` ("." for the current directory);
// empty when none is (a loop of links, or a name the walk gave below a
// start it did not name).
std::string LoopedBackTo(const std::string& strLink);

}  // namespace wendax
