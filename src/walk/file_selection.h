#pragma once
// CFileSelection: which of the files and directories a walk meets it takes,
// by their names, paths and sizes, as users of grep and ripgrep choose
// them. A selection is built once, then only asked: it keeps no state
// between questions, so every thread of a walk may ask it at once.
//
// It holds four kinds of rule, asked in this order:
//
// - name rules, grep's --include, --exclude and --exclude-dir: globs on the
//   bare name. A directory whose name an --exclude-dir glob matches is not
//   entered. For a file the last --include or --exclude glob that matches
//   decides; when none matches, the file is taken unless the first of them
//   is an --include. These rules apply to the names given to search as well
//   (TakesNamedFile, TakesNamedDirectory).
// - globs, ripgrep's -g (see CGlobRules): a glob that takes a file takes it
//   whatever the types and what version control ignores say (kTakeAlways);
//   a glob that leaves it out leaves it out; once any glob takes, a file
//   that no glob matches is left out. A directory that no glob matches is
//   entered, for the files below it.
// - types (see NameType): with types selected, a file is taken only when
//   its name is of one of them; a file whose name is of a type left out is
//   left out.
// - a largest size: a bigger file is left out, whatever took it.
//
// The rules choose among what the walk lists; directories whose names
// begin with '.' and files that are not regular are the walk's own
// business.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/glob_pattern.h"
#include "walk/glob_rules.h"
#include "walk/name_types.h"

namespace wendax {

// What a selection says of one entry of a walk.
enum class SelectionVerdict {
  kLeave,       // left out; a directory is not entered
  kTake,        // taken, unless what the walk also leaves out (its filter) excludes it
  kTakeAlways,  // taken whatever the walk's filter says
};

class CFileSelection {
 public:
  // Each Add returns "" or what is wrong with its glob; a rule that is wrong
  // is not added.
  std::string AddGlob(std::string_view glob, bool bIgnoreCase);   // -g, --iglob
  std::string AddNameRule(std::string_view glob, bool bInclude);  // --include, --exclude
  std::string AddExcludedDirectory(std::string_view glob);        // --exclude-dir
  // Files of `type` are wanted (--type), or left out (--type-not).
  void AddType(const NameType& type, bool bWanted);
  void SetMaxFileSize(std::uint64_t nBytes) { m_nMaxFileSize = nBytes; }

  // Whether any rule is set: an empty selection takes everything.
  bool Empty() const;

  // The directory `name` of a walk, whose path below the walk's start is
  // `relativePath`.
  SelectionVerdict ForDirectory(std::string_view relativePath, std::string_view name) const;
  // The file `name` of a walk, listed by the directory open as `nDirFd`
  // (its size is asked only when a largest size is set), whose path below
  // the walk's start is `relativePath`.
  SelectionVerdict ForFile(std::string_view relativePath, std::string_view name, int nDirFd) const;

  // Whether a file or directory given by name to search (not walked) is
  // taken: only the name rules ask, of the last component of `path`.
  bool TakesNamedFile(std::string_view path) const;
  bool TakesNamedDirectory(std::string_view path) const;

 private:
  struct NameRule {
    CGlobPattern pattern;
    bool bInclude;
  };
  struct TypeRule {
    std::vector<CGlobPattern> patterns;
    bool bWanted;
  };
  bool NameRulesTakeFile(std::string_view name) const;
  bool NameRulesTakeDirectory(std::string_view name) const;
  // kTake, or kLeave when the types leave the file out.
  SelectionVerdict TypesJudge(std::string_view name) const;

  std::vector<NameRule> m_nameRules;
  std::vector<CGlobPattern> m_excludedDirectories;
  CGlobRules m_globs;
  std::vector<TypeRule> m_types;
  bool m_bTypesWanted = false;  // a type is wanted: files of no wanted type are left out
  std::optional<std::uint64_t> m_nMaxFileSize;
};

}  // namespace wendax
