#pragma once
// File types by name, as a user chooses files of a kind below a directory
// ("py", "c", "md"): each type is a few globs on the bare name of a file, in
// the syntax of CGlobPattern, matched with case as written. These types
// choose files only; how a file is read is decided by the search alone.

#include <span>
#include <string_view>

namespace wendax {

struct NameType {
  std::string_view name;
  std::span<const std::string_view> globs;
};

// Every type, sorted by name.
std::span<const NameType> NameTypes();

// The type called `name`, or null.
const NameType* FindNameType(std::string_view name);

}  // namespace wendax
