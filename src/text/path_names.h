#pragma once
// Path names as byte strings: joining a folder and a name, the folder and
// the last component of a path, a relative name made absolute, and the
// current directory names are made absolute against. Only the current
// directory asks the system; the rest works on the bytes alone.

#include <string>
#include <string_view>

namespace wendax {

// `strDir` and `strName` joined by one '/', with none added when the
// directory already ends in '/' (the root); an empty `strDir` (the start of a
// walk named below its start) gives `strName` alone.
std::string JoinPath(std::string_view strDir, std::string_view strName);

// The folder of `strPath`: everything before its last '/', "/" when that is
// the first byte, "." when there is no '/'.
std::string FolderOf(std::string_view strPath);

// What follows the last '/' of `strPath` (all of it when there is none).
std::string BaseNameOf(std::string_view strPath);

// `strName` when it is absolute, otherwise `strCurrentDir` and `strName`
// joined; "./" and `strName` when the current directory is unknown (empty).
// The result never begins with '-', so no program takes it as an option.
std::string MakeAbsolutePath(const std::string& strName, const std::string& strCurrentDir);

// The process's current directory, however long; empty, with errno set,
// when it cannot be read (it was removed).
std::string CurrentDirectory();

}  // namespace wendax
