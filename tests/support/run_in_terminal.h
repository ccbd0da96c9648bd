#pragma once
// Runs a program on a pseudo terminal of its own, as a user would at a
// shell prompt, and gives what it wrote to the screen.

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace wendax::testing {

// `environment` holds NAME=VALUE pairs set for the program (on top of the
// test's own environment); a pair "NAME" alone removes NAME.
inline std::string RunInTerminal(const std::vector<std::string>& args,
                                 const std::vector<std::string>& environment = {}) {
  int nMaster = -1;
  const pid_t pid = ::forkpty(&nMaster, nullptr, nullptr, nullptr);
  if (pid < 0) return "forkpty failed";
  if (pid == 0) {
    for (const std::string& setting : environment) {
      const std::size_t nEquals = setting.find('=');
      if (nEquals == std::string::npos) {
        ::unsetenv(setting.c_str());
      } else {
        ::setenv(setting.substr(0, nEquals).c_str(), setting.substr(nEquals + 1).c_str(), 1);
      }
    }
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  std::string strScreen;
  char buffer[4096];
  for (;;) {
    const ssize_t nRead = ::read(nMaster, buffer, sizeof buffer);
    if (nRead <= 0) break;  // EIO once the program has closed the terminal
    strScreen.append(buffer, static_cast<std::size_t>(nRead));
  }
  int nStatus = 0;
  ::waitpid(pid, &nStatus, 0);
  ::close(nMaster);
  return strScreen;
}

}  // namespace wendax::testing
