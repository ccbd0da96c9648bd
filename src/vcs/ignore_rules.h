#pragma once
// Moving the rules of an ignore file to the top of its repository.
//
// A ".ignore" file holds rules in gitignore syntax that apply to its own
// directory, as a ".gitignore" there would. libgit2 matches rules given to
// a repository (its internal rules) from the repository's top, so each rule
// is rewritten to mean there what it meant in its directory D: a pattern
// with a '/' before its end is relative to D, so D is put in front of it; a
// pattern without one matches at any depth below D, so "D/**/" is put in
// front ("**/" at the top, which git takes the same as no prefix). Negation,
// "directory only" and the pattern itself stay as they are, and the matching
// stays libgit2's.

#include <string>
#include <string_view>

namespace wendax {

// The rules of the text `rules`, found in the directory `strDir` below the
// top of a repository ("" for the top itself, otherwise ending in '/'), as
// rules that mean the same from the top, one a line. Comments and empty
// rules are left out; trailing blanks are dropped as git drops them. A
// directory whose name cannot stand in a rule (it holds a line feed) gives
// no rules.
std::string RebaseIgnoreRules(std::string_view rules, std::string_view strDir);

}  // namespace wendax
