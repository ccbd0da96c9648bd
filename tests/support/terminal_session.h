#pragma once
// An interactive program (a shell) on a pseudo terminal of its own, typed
// at as a user types: keys go in, and what it writes to the screen is read
// back up to a text the test waits for.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace wendax::testing {

class CTerminalSession {
 public:
  // Starts `args` with the NAME=VALUE pairs of `environment` added to the
  // test's environment, in `strWorkDir`.
  CTerminalSession(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                   const std::string& strWorkDir) {
    m_pid = ::forkpty(&m_nMaster, nullptr, nullptr, nullptr);
    if (m_pid == 0) {
      for (const std::string& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
      if (::chdir(strWorkDir.c_str()) != 0) ::_exit(126);
      std::vector<char*> argv;
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~CTerminalSession() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
    if (m_nMaster >= 0) ::close(m_nMaster);
  }
  CTerminalSession(const CTerminalSession&) = delete;
  CTerminalSession& operator=(const CTerminalSession&) = delete;

  bool Started() const { return m_pid > 0; }

  void Type(const std::string& keys) const {
    for (std::size_t nDone = 0; nDone < keys.size();) {
      const ssize_t nWritten = ::write(m_nMaster, keys.data() + nDone, keys.size() - nDone);
      if (nWritten <= 0) return;
      nDone += static_cast<std::size_t>(nWritten);
    }
  }

  // What the program writes from now until `strWanted` has appeared, and
  // that; what it wrote up to the give-up time if it never does.
  std::string ReadUntil(const std::string& strWanted, int nGiveUpSeconds = 30) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(nGiveUpSeconds);
    for (;;) {
      const std::size_t nFound = m_strPending.find(strWanted);
      if (nFound != std::string::npos) {
        std::string strScreen = m_strPending.substr(0, nFound + strWanted.size());
        m_strPending.erase(0, nFound + strWanted.size());
        return strScreen;
      }
      const auto nLeft =
          std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
      if (nLeft.count() <= 0) return std::move(m_strPending);
      pollfd master{m_nMaster, POLLIN, 0};
      if (::poll(&master, 1, static_cast<int>(nLeft.count())) <= 0) continue;
      char buffer[4096];
      const ssize_t nRead = ::read(m_nMaster, buffer, sizeof buffer);
      if (nRead <= 0) return std::move(m_strPending);  // the program has gone
      m_strPending.append(buffer, static_cast<std::size_t>(nRead));
    }
  }

 private:
  pid_t m_pid = -1;
  int m_nMaster = -1;
  std::string m_strPending;
};

}  // namespace wendax::testing
