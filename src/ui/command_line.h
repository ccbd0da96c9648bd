#pragma once
// The command line of wendax, after Qt has taken its own options (such as
// -platform) out of it: --help, --version, and the names of files and
// directories to add to the search list at the start. "--" ends the
// options; every argument after it is a name, also one that begins with
// '-'. A lone "-" is a name too.

#include <string>
#include <vector>

namespace wendax {

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kError };
  Action action = Action::kRun;
  std::vector<std::string> names;  // bytes, in their order
  std::string strError;            // for kError: what was wrong
};

// The arguments argv[1] to argv[argc - 1]. The first of --help and
// --version before "--" decides; otherwise an option that is neither is an
// error.
CommandLine ParseCommandLine(int argc, const char* const argv[]);

}  // namespace wendax
