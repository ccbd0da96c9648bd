#pragma once
// The options of wendax-cli that choose which files below each DIR are
// searched, as grep and ripgrep users write them: -g/--glob and --iglob,
// -T/--type and --type-not, --include, --exclude and --exclude-dir, and
// --max-filesize. Each becomes a rule of one CFileSelection, in the order
// given.

#include <cstdint>
#include <optional>
#include <string>

#include "walk/file_selection.h"

namespace wendax {

enum class SelectionOption { kGlob, kIglob, kType, kTypeNot, kInclude, kExclude, kExcludeDir };

// Adds the rule of `option` with its argument to `selection`; "" or what is
// wrong, to be shown after the option's name.
std::string AddSelectionRule(CFileSelection& selection, SelectionOption option, const std::string& strArgument);

// A size as --max-filesize takes it: a whole number of bytes, or of KiB,
// MiB or GiB with the suffix K, M or G (either case).
std::optional<std::uint64_t> ParseFileSize(const std::string& text);

// The text of --type-list: one type a line, "NAME: GLOB, GLOB".
std::string TypeListText();

}  // namespace wendax
