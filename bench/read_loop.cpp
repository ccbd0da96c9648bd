// read_loop: the yardstick of what reading the files costs at all, for the
// benchmark: each file of a list is opened, read 128 KiB at a time into one
// buffer and closed, nothing else, on one thread or several.
//
//   read_loop [-j THREADS] LIST
//
// LIST names the files, each ended by a NUL byte (as `find -print0` writes
// them). Threads take the next file from a shared counter. Prints the files
// and bytes read, so that the reads cannot be left out, and exits 1 when a
// file could not be opened or read.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kChunkSize = 128 * 1024;

std::vector<std::string> ReadList(const char* pszList) {
  std::ifstream list(pszList, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
  std::vector<std::string> files;
  std::size_t nBegin = 0;
  for (std::size_t nEnd; (nEnd = bytes.find('\0', nBegin)) != std::string::npos; nBegin = nEnd + 1) {
    files.push_back(bytes.substr(nBegin, nEnd - nBegin));
  }
  return files;
}

// Reads the files from the shared counter on; returns the bytes read, and
// counts a file that failed in nFailures.
unsigned long long ReadFiles(const std::vector<std::string>& files, std::atomic<std::size_t>& nNext,
                             std::atomic<int>& nFailures) {
  std::vector<char> buffer(kChunkSize);
  unsigned long long nBytes = 0;
  for (std::size_t i; (i = nNext.fetch_add(1, std::memory_order_relaxed)) < files.size();) {
    const int nFd = ::open(files[i].c_str(), O_RDONLY | O_CLOEXEC);
    if (nFd < 0) {
      ++nFailures;
      continue;
    }
    for (;;) {
      const ssize_t nRead = ::read(nFd, buffer.data(), buffer.size());
      if (nRead < 0 && errno == EINTR) continue;
      if (nRead < 0) ++nFailures;
      if (nRead <= 0) break;
      nBytes += static_cast<unsigned long long>(nRead);
    }
    ::close(nFd);
  }
  return nBytes;
}

}  // namespace

int main(int argc, char** argv) {
  int nThreads = 1;
  int nArg = 1;
  if (argc == 4 && std::strcmp(argv[1], "-j") == 0) {
    nThreads = std::atoi(argv[2]);
    nArg = 3;
  }
  if (argc != nArg + 1 || nThreads < 1) {
    std::fprintf(stderr, "usage: read_loop [-j THREADS] LIST\n");
    return 2;
  }
  const std::vector<std::string> files = ReadList(argv[nArg]);
  std::atomic<std::size_t> nNext{0};
  std::atomic<int> nFailures{0};
  std::atomic<unsigned long long> nBytes{0};
  std::vector<std::thread> threads;
  for (int t = 1; t < nThreads; ++t) {
    threads.emplace_back([&] { nBytes += ReadFiles(files, nNext, nFailures); });
  }
  nBytes += ReadFiles(files, nNext, nFailures);
  for (std::thread& thread : threads) thread.join();
  std::printf("%zu files, %llu bytes\n", files.size(), nBytes.load());
  return nFailures.load() == 0 ? 0 : 1;
}
