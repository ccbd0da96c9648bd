#pragma once
// CVcsIgnoreFilters: walks that leave out what version control ignores.
//
// The directories ".git", ".hg" and ".svn" are never entered. A file or
// directory is left out when git would ignore it in the repository it
// belongs to, by git's rules, matched by libgit2: the ".gitignore" files
// from the repository's top down to it (a deeper one ahead of a higher
// one), then the repository's info/exclude, then the user's
// core.excludesFile. Rules in ".ignore" files (the same syntax) count too,
// each ahead of the ".gitignore" file beside it. A directory holding ".git"
// is the top of a repository of its own (a nested repository or a
// submodule): its own rules decide below it. Outside any repository, the
// ".gitignore" and ".ignore" files from the walk's start directory down and
// core.excludesFile count all the same.

#include <memory>
#include <string>

#include "walk/walk_filter.h"

namespace wendax {

class CVcsIgnoreFilters final : public CWalkFilterFactory {
 public:
  CVcsIgnoreFilters();
  ~CVcsIgnoreFilters() override;
  CVcsIgnoreFilters(const CVcsIgnoreFilters&) = delete;
  CVcsIgnoreFilters& operator=(const CVcsIgnoreFilters&) = delete;

  std::unique_ptr<CWalkFilter> ForStartDirectory(const std::string& strStartDir) const override;
};

}  // namespace wendax
