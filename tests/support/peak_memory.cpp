// peak-memory PROGRAM [ARG]...: runs PROGRAM with its standard output sent
// to /dev/null and prints its peak resident memory in KiB on standard
// output, then exits with PROGRAM's status.
//
// A test cannot measure a child's peak memory itself: a child made by fork
// or posix_spawn starts out with the test process's own resident pages
// counted in its peak. This small program forks the measured program from a
// small process instead, and asks wait4 for that child's figures only.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: peak-memory PROGRAM [ARG]...\n");
    return 2;
  }
  const pid_t pid = ::fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    const int nNull = ::open("/dev/null", O_WRONLY);
    ::dup2(nNull, 1);
    ::execv(argv[1], argv + 1);
    ::_exit(127);
  }
  int nStatus = 0;
  rusage usage{};
  if (::wait4(pid, &nStatus, 0, &usage) != pid) return 2;
  std::printf("%ld\n", usage.ru_maxrss);
  return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 2;
}
