#pragma once
// CVcsIgnoreFilters: walks that leave out what version control ignores.
//
// The directories ".git", ".hg" and ".svn" are never entered. A file or
// directory is left out when git would ignore it in the repository it
// belongs to, by git's rules: the ".gitignore" files of the directories
// from the repository's top down to it (a deeper one ahead of a higher one),
// then the repository's info/exclude, then the user's core.excludesFile;
// the first of these with a rule that matches decides. Rules in ".ignore"
// files (the same syntax) count too, each ahead of the ".gitignore" file
// beside it. A directory holding ".git" is the top of a repository of its
// own (a nested repository or a submodule): its own rules decide below it.
// A start directory below the top has the rules of the directories above it
// too, and nothing is kept when they ignore it or a directory on the way to
// it. Outside any repository, the ".gitignore" and ".ignore" files from the
// walk's start directory down and core.excludesFile count all the same.
//
// libgit2 finds the repository and reads its configuration; the rules are
// read here (CIgnoreRules), from regular files only, opened without
// blocking, and matched here: libgit2 would open a FIFO by an ignore file's
// name and wait on it, and it checks every path against the rules of every
// ignore file it has read. Here a path is checked against the files of its
// own directory and those above it only, so the cost of a walk grows with
// its files times their depth, not with the ignore files of the tree.
//
// libgit2 is loaded when the filters are made (CLibgit2), not when the
// program starts.

#include <memory>
#include <string>

#include "walk/walk_filter.h"

namespace wendax {

class CLibgit2;

class CVcsIgnoreFilters final : public CWalkFilterFactory {
 public:
  // The filters, with libgit2 loaded; null when it cannot be, with the
  // reason in strError.
  static std::unique_ptr<CVcsIgnoreFilters> Load(std::string& strError);
  ~CVcsIgnoreFilters() override;
  CVcsIgnoreFilters(const CVcsIgnoreFilters&) = delete;
  CVcsIgnoreFilters& operator=(const CVcsIgnoreFilters&) = delete;

  std::unique_ptr<CWalkFilter> ForStartDirectory(const std::string& strStartDir) const override;

 private:
  explicit CVcsIgnoreFilters(std::unique_ptr<CLibgit2> pLibrary);

  std::unique_ptr<CLibgit2> m_pLibrary;  // the walks' filters use it
};

}  // namespace wendax
