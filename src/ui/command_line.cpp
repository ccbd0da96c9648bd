// Reading wendax's command line.

#include "ui/command_line.h"

#include <string_view>

namespace wendax {

// Sorts the arguments into names and options, where "--" makes everything after it a name. An
// unknown option does not end the loop, so a later "--help" or "--version" still wins over the
// error.
CommandLine ParseCommandLine(int argc, const char* const argv[]) {
  CommandLine commandLine;
  bool bOptions = true;
  for (int nArg = 1; nArg < argc; ++nArg) {
    const std::string_view arg(argv[nArg]);
    if (bOptions && arg == "--") {
      bOptions = false;
    } else if (bOptions && arg == "--help") {
      return CommandLine{CommandLine::Action::kHelp, {}, {}};
    } else if (bOptions && arg == "--version") {
      return CommandLine{CommandLine::Action::kVersion, {}, {}};
    } else if (bOptions && arg.size() > 1 && arg.front() == '-') {
      if (commandLine.action != CommandLine::Action::kError) {
        commandLine.action = CommandLine::Action::kError;
        commandLine.strError = "unknown option '" + std::string(arg) + "'";
      }
    } else {
      commandLine.names.emplace_back(arg);
    }
  }
  return commandLine;
}

}  // namespace wendax
