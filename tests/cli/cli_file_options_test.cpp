// The options that choose files, where they meet the rest of the command
// line: names given on the line and in --files-from, the type check, the
// messages, and what is refused with the reason.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cli_test_support.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace wendax {
namespace {

using testing::CTempDir;
using testing::ProgramResult;

constexpr char kTry[] = "Try 'wendax-cli --help' for more information.\n";

struct OptionCase {
  std::vector<std::string> args;
  std::string strOut;
  std::string strErr;
  int nExitStatus;
};

class CliFileOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir.WriteFile("a.c", "hello world\n");
    m_dir.WriteFile("b.txt", "hello world\n");
    m_dir.WriteFile("tool.py", "hello world\n");
    m_dir.WriteFile("src/x.c", "hello world\n");
    m_dir.WriteFile("src/y.py", "hello world\n");
  }
  ProgramResult Cli(std::vector<std::string> args, const std::string& strInput = "") const {
    return testing::Cli(std::move(args), strInput, m_dir.Path());
  }
  void ExpectCases(const std::vector<OptionCase>& cases) const {
    for (const OptionCase& testCase : cases) {
      std::string strCommand;
      for (const std::string& arg : testCase.args) strCommand += " '" + arg + "'";
      const ProgramResult result = Cli(testCase.args);
      EXPECT_EQ(result.strOut, testCase.strOut) << strCommand;
      EXPECT_EQ(result.strErr, testCase.strErr) << strCommand;
      EXPECT_EQ(result.nExitStatus, testCase.nExitStatus) << strCommand;
    }
  }
  CTempDir m_dir;
};

TEST_F(CliFileOptions, NamedFilesMeetGrepsRulesButNotGlobsOrTypes) {
  const std::string strHit = "\t1\thello world\n";
  ExpectCases({
      // grep's --include and --exclude choose among named files too,
      // silently; --exclude-dir among named directories.
      {{"-a", "--include=*.c", "hello world", "a.c", "b.txt"}, "100.0\ta.c" + strHit, "", 0},
      {{"-a", "--exclude=*.c", "hello world", "a.c", "b.txt"}, "100.0\tb.txt" + strHit, "", 0},
      {{"-a", "--exclude-dir=src", "hello world", "src", "a.c"}, "100.0\ta.c" + strHit, "", 0},
      {{"-a", "--exclude-dir=src", "hello world", "src/", "a.c"}, "100.0\ta.c" + strHit, "", 0},
      // ripgrep's globs and types choose below a DIR only: a FILE
      // named is searched as named.
      {{"-a", "-g", "*.c", "hello world", "b.txt"}, "100.0\tb.txt" + strHit, "", 0},
      {{"-T", "py", "hello world", "a.c"}, "100.0\ta.c" + strHit, "", 0},
      // -T searches the files of its type as text, which the type
      // check alone would pass over.
      {{"-T", "py", "-l", "hello world", "."}, "./src/y.py\n./tool.py\n", "", 0},
      {{"-l", "hello world", "src"},
       "",
       "wendax-cli: src: none of its 2 files is a *.txt, *.htm or *.html file; use -a to search every file "
       "as text\n",
       1},
      // A walk that the options leave empty says so, and names them.
      {{"-a", "-g", "*.rs", "hello world", "src"},
       "",
       "wendax-cli: src: no file found to search (mask '*.*', levels 99, and the options that choose "
       "files)\n",
       1},
  });
}

TEST_F(CliFileOptions, FilesFromNamesWhatToSearch) {
  m_dir.WriteFile("list", "a.c\n\nsrc\n");
  m_dir.WriteFile("list0", std::string("a.c\0src/y.py\0", 13));
  m_dir.WriteFile("odd\nname.c", "hello world\n");
  m_dir.WriteFile("list-odd", std::string("odd\nname.c\0", 11));
  const auto files = [&](std::vector<std::string> args, const std::string& strInput = "") {
    args.insert(args.begin(), {"--files", "-a"});
    return Cli(std::move(args), strInput);
  };
  // One name a line, empty lines passed over; each DIR walked; the names
  // on the line come first.
  const ProgramResult listed = files({"--files-from", "list", "b.txt"});
  std::vector<std::string> names = testing::Lines(listed.strOut);
  ASSERT_EQ(names.size(), 4u) << listed.strOut;
  EXPECT_EQ(names[0], "b.txt");
  EXPECT_EQ(names[1], "a.c");
  std::sort(names.begin() + 2, names.end());  // src/ lists in its own order
  EXPECT_EQ(names[2], "src/x.c");
  EXPECT_EQ(names[3], "src/y.py");
  EXPECT_EQ(listed.nExitStatus, 0);
  // With -0 each name ends with a NUL, so a name may hold a line feed; '-'
  // is standard input.
  EXPECT_EQ(files({"-0", "--files-from", "list0"}).strOut, std::string("a.c\0src/y.py\0", 13));
  EXPECT_EQ(files({"-0", "--files-from", "-"}, std::string("list-odd\0", 9)).strOut, std::string("list-odd\0", 9));
  EXPECT_EQ(files({"-0", "--files-from", "list-odd"}).strOut, std::string("odd\nname.c\0", 11));
  EXPECT_EQ(files({"--files-from", "-"}, "a.c\n").strOut, "a.c\n");
  // A search text comes first, the names after it.
  EXPECT_EQ(Cli({"-t", "99", "--files-from", "-", "hello world"}, "b.txt\n").strOut, "100.0\tb.txt\t1\thello world\n");
  // An empty list names nothing: standard input is not searched instead.
  m_dir.WriteFile("empty", "");
  const ProgramResult none = Cli({"--files-from", "empty", "hello world"}, "hello world\n");
  EXPECT_EQ(none.strOut, "");
  EXPECT_EQ(none.nExitStatus, 1);
  // A list that cannot be read ends the run.
  const ProgramResult missing = Cli({"--files-from", "nope", "hello world", "a.c"});
  EXPECT_EQ(missing.strOut, "");
  EXPECT_EQ(missing.strErr, "wendax-cli: nope: No such file or directory\n");
  EXPECT_EQ(missing.nExitStatus, 2);
}

TEST_F(CliFileOptions, WrongArgumentsAreRefusedWithTheReason) {
  const auto refused = [](std::vector<std::string> args, const std::string& strReason) {
    return OptionCase{std::move(args), "", "wendax-cli: " + strReason + "\n" + kTry, 2};
  };
  ExpectCases({
      refused({"-t", "py", "hello", "."},
              "invalid threshold 'py': a decimal number is expected (-t is the threshold; for file types "
              "use -T/--type)"),
      refused({"-t", "5x", "hello", "."}, "invalid threshold '5x': a decimal number is expected"),
      refused({"-T", "pyhton", "hello", "."}, "-T: unknown file type 'pyhton' (--type-list lists the types)"),
      refused({"--type-not=x", "hello", "."}, "--type-not: unknown file type 'x' (--type-list lists the types)"),
      refused({"-g", "*.{c,h", "hello", "."}, "-g: invalid glob '*.{c,h': '{' without '}'"),
      refused({"--include", "a}", "hello", "."}, "--include: invalid glob 'a}': '}' without '{'"),
      refused({"--max-filesize", "10X", "hello", "."},
              "invalid size '10X' for --max-filesize: a whole number of bytes, or with K, M or G after it, "
              "is expected"),
      refused({"--max-filesize", "99999999999999999999", "hello", "."},
              "invalid size '99999999999999999999' for --max-filesize: a whole number of bytes, or with K, "
              "M or G after it, is expected"),
      refused({"--merge", "-g", "*.c", "shard"},
              "--merge merges what runs printed and takes no option about searching, such as -g"),
      refused({"--merge", "--files-from", "list", "shard"},
              "--merge merges what runs printed and takes no option about searching, such as --files-from"),
  });
}

TEST_F(CliFileOptions, TypeListShowsEachTypeWithItsGlobs) {
  const ProgramResult result = Cli({"--type-list"});
  EXPECT_EQ(result.nExitStatus, 0);
  const std::vector<std::string> lines = testing::Lines(result.strOut);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "c: *.c, *.h"), lines.end()) << result.strOut;
  EXPECT_NE(std::find(lines.begin(), lines.end(), "py: *.py, *.pyi, *.pyw"), lines.end()) << result.strOut;
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end())) << result.strOut;
}

TEST_F(CliFileOptions, MaxFilesizeTakesSuffixesAndLeavesOutOnlyLargerFiles) {
  m_dir.WriteFile("sized/k1", std::string(1024, 'x'));
  m_dir.WriteFile("sized/k1plus", std::string(1025, 'x'));
  m_dir.WriteFile("sized/small", "x");
  const struct {
    const char* pszSize;
    std::vector<std::string> files;
  } cases[] = {
      {"1K", {"sized/k1", "sized/small"}},
      {"1k", {"sized/k1", "sized/small"}},
      {"1024", {"sized/k1", "sized/small"}},
      {"1025", {"sized/k1", "sized/k1plus", "sized/small"}},
      {"0", {}},
      {"1M", {"sized/k1", "sized/k1plus", "sized/small"}},
  };
  for (const auto& testCase : cases) {
    std::vector<std::string> files =
        testing::Lines(Cli({"--files", "-a", "--max-filesize", testCase.pszSize, "sized"}).strOut);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, testCase.files) << testCase.pszSize;
  }
}

}  // namespace
}  // namespace wendax
