#pragma once
// The command that opens a file at a line in the user's editor, such as
// "gedit +%l %f", "kate --line %l %f", "code --goto %f:%l" or
// "xterm -e vim +%l %f": its words become the argument vector of a program
// started directly, never through a shell. Only the command is split into
// words; the file name is put into a word as it is, so that no byte of a
// name (a blank, a quote, "$(...)", a line feed) can split it or change what
// runs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendax {

// The words of `strCommand`: blanks and tabs separate them; a part of a
// word between two single or two double quotes keeps its blanks, and the
// quotes go. Nothing else is interpreted. Nothing when a quote is left open.
std::optional<std::vector<std::string>> SplitCommandWords(std::string_view strCommand);

// The argument vector, program first, that opens `strFile` at `nLine` by
// `strCommand`: in each word "%f" stands for the file, "%l" for the line
// number and "%%" for '%'; a command without "%f" gets the file as its last
// argument. A file name that begins with '-' gets "./" before it, so that it
// is never taken for an option. Nothing when the command has no word or
// leaves a quote open.
std::optional<std::vector<std::string>> OpenCommandArguments(std::string_view strCommand, const std::string& strFile,
                                                             std::int64_t nLine);

// An argument vector as one line for a message: the words separated by
// blanks, a word that holds a blank, a quote or nothing between single
// quotes.
std::string CommandLineText(const std::vector<std::string>& arguments);

// The open command for the desktop application `strDesktopId` (the name of
// its .desktop file, as the desktop's default for plain text is named) when
// the way it is told a line is known, such as "gedit +%l %f" for
// "org.gnome.gedit.desktop"; empty otherwise.
std::string LineCommandOfDesktopApplication(std::string_view strDesktopId);

}  // namespace wendax
