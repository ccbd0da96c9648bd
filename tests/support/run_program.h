/*
 * Starts a child process with its three standard streams on pipes. One poll loop then writes the
 * input and collects both outputs, each into its own string of the result, and runs until both
 * outputs have ended. Only after that is the child reaped and its status turned into one number. A
 * pipe or a program that cannot be set up throws std::runtime_error.
 */
#pragma once
// Runs a program with an argument vector (no shell), feeding its standard
// input and collecting its output and exit status, for end-to-end tests.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace wendax::testing {

struct ProgramResult {
  int nExitStatus = -1;
  std::string strOut;
  std::string strErr;
};

inline ProgramResult RunProgram(const std::vector<std::string>& args, const std::string& strInput = "",
                                const std::string& strWorkDir = "") {
  // A program that does not read its input must not kill the test.
  ::signal(SIGPIPE, SIG_IGN);
  int inPipe[2], outPipe[2], errPipe[2];
  // O_CLOEXEC keeps the raw pipe ends out of the child, and the dup2 copies on 0, 1 and 2 lose the
  // flag. A child that held the write end of its own input would never see it end.
  if (::pipe2(inPipe, O_CLOEXEC) != 0 || ::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  if (!strWorkDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, strWorkDir.c_str());

  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int nSpawn = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  // The child's ends are closed here next, as an output pipe reports its end only once no process
  // holds its write end.
  posix_spawn_file_actions_destroy(&actions);
  ::close(inPipe[0]);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (nSpawn != 0) throw std::runtime_error("cannot start " + args[0]);

  // Feed the input and drain both outputs together, so no pipe fills up.
  ProgramResult result;
  std::size_t nWritten = 0;
  int nInFd = inPipe[1];
  if (strInput.empty()) {
    ::close(nInFd);
    nInFd = -1;
  }
  bool bOutOpen = true, bErrOpen = true;
  while (bOutOpen || bErrOpen) {
    pollfd fds[3] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}, {nInFd, POLLOUT, 0}};
    ::poll(fds, nInFd >= 0 ? 3 : 2, -1);
    char buffer[65536];
    // Any event leads to a read, a hang-up too, so buffered bytes are taken before the read of 0
    // ends the stream.
    if (fds[0].revents != 0) {
      const ssize_t n = ::read(outPipe[0], buffer, sizeof buffer);
      if (n > 0)
        result.strOut.append(buffer, static_cast<std::size_t>(n));
      else
        bOutOpen = false;
    }
    if (fds[1].revents != 0) {
      const ssize_t n = ::read(errPipe[0], buffer, sizeof buffer);
      if (n > 0)
        result.strErr.append(buffer, static_cast<std::size_t>(n));
      else
        bErrOpen = false;
    }
    if (nInFd >= 0 && fds[2].revents != 0) {
      const ssize_t n = ::write(nInFd, strInput.data() + nWritten, strInput.size() - nWritten);
      if (n > 0) nWritten += static_cast<std::size_t>(n);
      if (n <= 0 || nWritten == strInput.size()) {
        ::close(nInFd);
        nInFd = -1;
      }
    }
  }
  if (nInFd >= 0) ::close(nInFd);
  ::close(outPipe[0]);
  ::close(errPipe[0]);
  int nStatus = 0;
  ::waitpid(pid, &nStatus, 0);
  // A child ended by a signal gives 128 plus its number, as in a shell: SIGKILL (9) gives 137.
  result.nExitStatus = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
  return result;
}

}  // namespace wendax::testing
