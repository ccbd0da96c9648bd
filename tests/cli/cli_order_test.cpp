// The orders wendax-cli prints in (--sort, --sortr) against what they mean,
// derived from the best-first output and the order of --files; the same
// bytes on any number of threads; and the orders that are printed while the
// run goes on, read through a pipe before the run can end, which closes
// early and so ends the run.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "support/temp_dir.h"

extern char** environ;

namespace wendax {
namespace {

using testing::Cli;
using testing::CTempDir;
using testing::Lines;

// A tree whose files tie and differ in score, several lines to a file.
class CliOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir.WriteFile("tree/b.txt", "hello world\nhelp\nhello, world!\nyellow\n");
    m_dir.WriteFile("tree/a.txt", "hello wrld\nnothing here\nworld hello\n");
    m_dir.WriteFile("tree/sub/c.txt", "hello\nhello world\n");
    m_dir.WriteFile("tree/sub/d.txt", "nothing\n");
    m_dir.WriteFile("tree/e.txt", "wold\nhello world\nhello world\n");
  }

  std::vector<std::string> Run(std::vector<std::string> options) const {
    options.insert(options.end(), {"-t", "30", "hello world", m_dir / "tree"});
    const testing::ProgramResult result = Cli(options);
    EXPECT_LE(result.nExitStatus, 1) << result.strErr;
    return Lines(result.strOut);
  }

  // The files in the order they are searched.
  std::map<std::string, std::size_t> SearchOrder() const {
    std::map<std::string, std::size_t> order;
    for (const std::string& strFile : Lines(Cli({"--files", m_dir / "tree"}).strOut)) {
      order.emplace(strFile, order.size());
    }
    return order;
  }

  CTempDir m_dir;
};

// SCORE, FILE, LINE and TEXT of an output line.
std::vector<std::string> Fields(const std::string& strLine) {
  std::vector<std::string> fields;
  std::size_t nStart = 0;
  for (int k = 0; k < 3; ++k) {
    const std::size_t nTab = strLine.find('\t', nStart);
    fields.push_back(strLine.substr(nStart, nTab - nStart));
    nStart = nTab + 1;
  }
  fields.push_back(strLine.substr(nStart));
  return fields;
}

std::vector<std::string> First(std::size_t nCount, std::vector<std::string> lines) {
  lines.resize(std::min(nCount, lines.size()));
  return lines;
}

std::vector<std::string> Reversed(std::vector<std::string> lines) {
  std::reverse(lines.begin(), lines.end());
  return lines;
}

TEST_F(CliOrder, EachOrderIsWhatItSaysOnAnyNumberOfThreads) {
  const std::map<std::string, std::size_t> searchOrder = SearchOrder();
  ASSERT_EQ(searchOrder.size(), 5u);
  // Lines of the best-first output, ordered as the files are searched and
  // each file's lines in order.
  const auto inSearchOrder = [&](std::vector<std::string> lines) {
    std::stable_sort(lines.begin(), lines.end(), [&](const std::string& first, const std::string& second) {
      const std::vector<std::string> a = Fields(first);
      const std::vector<std::string> b = Fields(second);
      if (a[1] != b[1]) return searchOrder.at(a[1]) < searchOrder.at(b[1]);
      return std::stoll(a[2]) < std::stoll(b[2]);
    });
    return lines;
  };
  // The files of -l in the order searched.
  const auto filesInSearchOrder = [&](std::vector<std::string> files) {
    std::sort(files.begin(), files.end(), [&](const std::string& first, const std::string& second) {
      return searchOrder.at(first) < searchOrder.at(second);
    });
    return files;
  };

  const std::vector<std::string> best = Run({});
  ASSERT_GE(best.size(), 6u);
  const std::vector<std::string> bestFiles = Run({"-l"});
  const std::vector<std::string> counts = Run({"-c"});
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> expected;
  } kCases[] = {
      {{"--sort", "score"}, best},
      {{"--sortr", "score"}, Reversed(best)},
      {{"--sort", "path"}, inSearchOrder(best)},
      {{"--sort", "none"}, inSearchOrder(best)},
      {{"--sortr", "none"}, inSearchOrder(best)},
      {{"--sortr", "path"}, Reversed(inSearchOrder(best))},
      // -m and --top choose the best lines; the order only orders them.
      {{"-m", "1", "--sort", "path"}, inSearchOrder(Run({"-m", "1"}))},
      {{"-m", "1", "--sortr", "score"}, Reversed(Run({"-m", "1"}))},
      {{"--top", "3", "--sort", "path"}, inSearchOrder(Run({"--top", "3"}))},
      {{"--top", "3", "--sortr", "path"}, Reversed(inSearchOrder(Run({"--top", "3"})))},
      {{"--top", "3", "--sortr", "score"}, Reversed(Run({"--top", "3"}))},
      // -l lists by best score unless an order is asked for.
      {{"-l", "--sort", "path"}, filesInSearchOrder(bestFiles)},
      {{"-l", "--sortr", "path"}, Reversed(filesInSearchOrder(bestFiles))},
      {{"-l", "--sortr", "score"}, Reversed(bestFiles)},
      {{"-l", "--sort", "path", "--top", "2"}, First(2, filesInSearchOrder(bestFiles))},
      // -c is in the order searched.
      {{"-c", "--sort", "path"}, counts},
      {{"-c", "--sortr", "path"}, Reversed(counts)},
  };
  for (const auto& testCase : kCases) {
    for (const char* pszJobs : {"1", "4"}) {
      std::vector<std::string> options = testCase.options;
      options.insert(options.end(), {"-j", pszJobs});
      EXPECT_EQ(Run(options), testCase.expected) << ::testing::PrintToString(options);
    }
  }
  // -c names every file searched, in that order.
  std::vector<std::string> countedFiles;
  for (const std::string& strLine : counts) countedFiles.push_back(strLine.substr(0, strLine.find('\t')));
  EXPECT_EQ(countedFiles, filesInSearchOrder(countedFiles));
  EXPECT_EQ(countedFiles.size(), searchOrder.size());
}

// wendax-cli running with pipes for its standard input and output, so that
// a test can read what it prints while it waits for more input.
class CLiveCli {
 public:
  CLiveCli(std::vector<std::string> args, bool bPipeSignal) {
    int inPipe[2];
    int outPipe[2];
    EXPECT_EQ(::pipe2(inPipe, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(outPipe, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    // SIGPIPE as a shell leaves it (the default: a write without a reader
    // ends the program), or ignored, so that the write fails with EPIPE.
    ::signal(SIGPIPE, SIG_IGN);  // for the test's own writes into the input; the program inherits it
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (bPipeSignal) {
      sigset_t signals;
      sigemptyset(&signals);
      sigaddset(&signals, SIGPIPE);
      posix_spawnattr_setsigdefault(&attributes, &signals);
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    }
    args.insert(args.begin(), WENDAX_CLI_PATH);
    std::vector<char*> argv;
    for (std::string& strArg : args) argv.push_back(strArg.data());
    argv.push_back(nullptr);
    EXPECT_EQ(::posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    m_nInput = inPipe[1];
    m_nOutput = outPipe[0];
  }
  ~CLiveCli() {
    CloseInput();
    CloseOutput();
    if (m_pid > 0) ::waitpid(m_pid, nullptr, 0);
  }

  // The first line printed: waits for it (the program cannot end meanwhile,
  // while its input is open), or "" when the output ends first.
  std::string FirstLine() {
    std::string strOut;
    char buffer[4096];
    while (strOut.find('\n') == std::string::npos) {
      const ssize_t nRead = ::read(m_nOutput, buffer, sizeof buffer);
      if (nRead <= 0) return "";
      strOut.append(buffer, static_cast<std::size_t>(nRead));
    }
    return strOut.substr(0, strOut.find('\n'));
  }
  // Writes `text` to the program's input (as far as it takes it) and
  // closes it.
  void Input(const std::string& text) {
    std::size_t nWritten = 0;
    while (nWritten < text.size()) {
      const ssize_t n = ::write(m_nInput, text.data() + nWritten, text.size() - nWritten);
      if (n <= 0) break;  // the program has stopped reading
      nWritten += static_cast<std::size_t>(n);
    }
    CloseInput();
  }
  void CloseOutput() {
    if (m_nOutput >= 0) ::close(m_nOutput);
    m_nOutput = -1;
  }
  // How the program ended: its exit status, or 128 and its signal.
  int Wait() {
    int nStatus = 0;
    ::waitpid(m_pid, &nStatus, 0);
    m_pid = -1;
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
  }

 private:
  void CloseInput() {
    if (m_nInput >= 0) ::close(m_nInput);
    m_nInput = -1;
  }

  pid_t m_pid = -1;
  int m_nInput = -1;
  int m_nOutput = -1;
};

TEST_F(CliOrder, OrdersFoundPrintEachFileOnceItIsDoneAndEndWhenTheReaderGoes) {
  // a.txt is searched first, then standard input, which the test holds
  // open: whatever comes of a.txt must be printed while the run waits for
  // the rest. Then the reader goes away and the input brings many hits:
  // the next write ends the run, by SIGPIPE as under a shell, or, with
  // SIGPIPE ignored, with the write error.
  const std::string strFile = m_dir / "tree/a.txt";
  const std::vector<std::vector<std::string>> kOptions = {
      {"--sort", "path"}, {"--sort", "none"}, {"-c", "-H"}, {"-l", "--sort", "path"}, {"--vimgrep", "--sort", "path"}};
  std::string strManyHits;
  for (int i = 0; i < 200000; ++i) strManyHits += "hello world\n";
  for (const std::vector<std::string>& options : kOptions) {
    // What a.txt alone gives first.
    std::vector<std::string> alone = options;
    alone.insert(alone.end(), {"-t", "40", "hello world", strFile});
    const std::vector<std::string> aloneLines = Lines(Cli(alone).strOut);
    ASSERT_FALSE(aloneLines.empty());
    for (const char* pszJobs : {"1", "4"}) {
      for (const bool bPipeSignal : {true, false}) {
        SCOPED_TRACE(::testing::PrintToString(options) + " -j " + pszJobs +
                     (bPipeSignal ? ", SIGPIPE" : ", SIGPIPE ignored"));
        std::vector<std::string> args = options;
        args.insert(args.end(), {"-j", pszJobs, "-t", "40", "hello world", strFile, "-"});
        CLiveCli cli(args, bPipeSignal);
        EXPECT_EQ(cli.FirstLine(), aloneLines.front());
        cli.CloseOutput();
        cli.Input(strManyHits);
        EXPECT_EQ(cli.Wait(), bPipeSignal ? 128 + SIGPIPE : 2);
      }
    }
  }
}

}  // namespace
}  // namespace wendax
