// wendax-cli run as a user runs it, on a small fixture tree.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_test_support.h"
#include "output/base64.h"
#include "support/run_in_terminal.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace wendax {
namespace {

using testing::Cli;
using testing::CTempDir;
using testing::Lines;
using testing::ProgramResult;

// Runs wendax-cli as a separate program against a small tree of files and compares its standard
// output, its error text and its exit status with literal expectations. SetUp writes the tree, a
// test adds files of its own where it needs them, and Cli or RunInTerminal then starts the program
// through a pipe or on a terminal. The expected scores, line numbers and row order all follow from
// the few lines written in SetUp, so a change to one of those lines reaches many tests. GoogleTest
// builds a new fixture object for each test, so files added by one test are not seen by the next.
class CliFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir.WriteFile("tree/notes.txt", "hello world\r\nnothing here\nworld, hello\n");
    // Each tag becomes one blank when read as HTML: "<p>Hello <b>World</b></p>" is listed as "
    // Hello  World  ", with two blanks in the middle, the file's own and that of <b>.
    m_dir.WriteFile("tree/page.htm", "<p>Hello <b>World</b></p>\n");
    m_dir.WriteFile("tree/data.csv", "hello world\n");
    m_dir.WriteFile("tree/sub/deep.txt", "hello\n");
    // An exact match on purpose: if the walk entered the dot directory, a row with 100.0 would
    // appear at once.
    m_dir.WriteFile("tree/.hidden/secret.txt", "hello world\n");
  }
  // Gives the path as the program prints it, since results carry the name as it was passed in;
  // without an argument it is the root of the tree.
  std::string Tree(const std::string& strRelative = "") const {
    return strRelative.empty() ? m_dir / "tree" : m_dir / ("tree/" + strRelative);
  }
  CTempDir m_dir;
};

TEST_F(CliFixture, ListsHitsBestFirstAsTabSeparatedRows) {
  // A threshold of 30 lies just below the 31.8 of "hello" alone, so the partial hits are listed
  // while "nothing here" stays out.
  const ProgramResult result = Cli({"-t", "30", "hello world", Tree()});
  EXPECT_EQ(result.nExitStatus, 0) << result.strErr;
  EXPECT_EQ(result.strErr, "");
  // Equal scores sort by file name, byte-wise; the dot directory is not
  // entered and the .csv is not a searched type.
  EXPECT_EQ(Lines(result.strOut), (std::vector<std::string>{
                                      "100.0\t" + Tree("notes.txt") + "\t1\thello world",
                                      "100.0\t" + Tree("page.htm") + "\t1\t Hello  World  ",
                                      "63.6\t" + Tree("notes.txt") + "\t3\tworld, hello",
                                      "31.8\t" + Tree("sub/deep.txt") + "\t1\thello",
                                  }));
}

TEST_F(CliFixture, OptionsChangeMaskLevelsTypesAndScoreFormat) {
  // -d counts as ripgrep does, --levels as the dialog: one apart.
  const ProgramResult shallow = Cli({"-d", "1", "-g", "*.txt", "hello world", Tree()});
  EXPECT_EQ(Lines(shallow.strOut).size(), 2u) << shallow.strOut;
  EXPECT_EQ(Cli({"--levels", "0", "--mask", "*.txt", "hello world", Tree()}).strOut, shallow.strOut);
  // The -d 1 prevails over the --levels 5 before it. The next line gives the two the other way
  // round with equal meaning, so the result must not move by one level.
  EXPECT_EQ(Cli({"--levels", "5", "-d", "1", "-g", "*.txt", "hello world", Tree()}).strOut, shallow.strOut);
  EXPECT_EQ(Cli({"-d", "1", "--levels", "0", "-g", "*.txt", "hello world", Tree()}).strOut, shallow.strOut);

  // With -a every file is text: the .csv is searched, HTML keeps its tags.
  const ProgramResult allTypes = Cli({"-a", "-t", "99", "hello world", Tree()});
  EXPECT_EQ(Lines(allTypes.strOut),
            (std::vector<std::string>{"100.0\t" + Tree("data.csv") + "\t1\thello world",
                                      "100.0\t" + Tree("notes.txt") + "\t1\thello world",
                                      "100.0\t" + Tree("page.htm") + "\t1\t<p>Hello <b>World</b></p>"}));

  // The same hit prints as 31.8 without --precise. The comparison covers every digit of the
  // floating-point value, so even a reordering of the score's arithmetic could change the last
  // one.
  const ProgramResult precise = Cli({"--precise", "-t", "31", "-g", "deep.txt", "hello world", Tree()});
  EXPECT_EQ(precise.strOut, "31.818181818181817\t" + Tree("sub/deep.txt") + "\t1\thello\n");

  // A search text beginning with '-' comes with -e, or after "--".
  const std::string strDash = m_dir.WriteFile("dash.txt", "-x-y-z\n");
  EXPECT_EQ(Cli({"-e", "-x-y-z", strDash}).nExitStatus, 0);
  EXPECT_EQ(Cli({"--", "-x-y-z", strDash}).nExitStatus, 0);
}

TEST_F(CliFixture, ExitStatusIsZeroOneOrTwoAsWithGrep) {
  EXPECT_EQ(Cli({"hello world", Tree("notes.txt")}).nExitStatus, 0);
  EXPECT_EQ(Cli({"zebra crossing", Tree("notes.txt")}).nExitStatus, 1);

  const struct {
    std::vector<std::string> args;
    // Looked for as a part of the error text. An entry ending in a line feed also fixes where the
    // message ends; one without it leaves the rest of the wording open.
    const char* expectedError;
  } usageErrors[] = {
      {{}, "wendax-cli: no search text given\n"},
      {{"-t", "abc", "x"}, "wendax-cli: invalid threshold 'abc'"},
      {{"--levels", "-1", "x"}, "wendax-cli: invalid levels '-1'"},
      {{"-d", "skip", "x"}, "wendax-cli: invalid depth 'skip': a whole number from 0 is expected (-d is --max-depth"},
      // getopt_long's findings, in its words but with the program's name.
      {{"--bogus", "x"}, "wendax-cli: unrecognized option '--bogus'\n"},
      {{"--bogus=1", "x"}, "wendax-cli: unrecognized option '--bogus=1'\n"},
      {{"x", "-t"}, "wendax-cli: option requires an argument -- 't'\n"},
      {{"x", "--threshold"}, "wendax-cli: option '--threshold' requires an argument\n"},
      {{"x", "--thresh"}, "wendax-cli: option '--threshold' requires an argument\n"},
      {{"-%", "x"}, "wendax-cli: invalid option -- '%'\n"},
      {{"-ay", "x"}, "wendax-cli: invalid option -- 'y'\n"},
      {{"--files=yes", "x"}, "wendax-cli: option '--files' doesn't allow an argument\n"},
      {{"--co", "x"}, "wendax-cli: option '--co' is ambiguous; possibilities: '--colo"},
      {{"", "file"}, "wendax-cli: the search text is empty"},
  };
  // Besides its own message, each usage error must point to --help and print nothing on standard
  // output, so that a script reading the results never takes an error for a hit.
  for (const auto& usage : usageErrors) {
    const ProgramResult result = Cli(usage.args);
    EXPECT_EQ(result.nExitStatus, 2) << result.strErr;
    EXPECT_NE(result.strErr.find(usage.expectedError), std::string::npos) << result.strErr;
    EXPECT_NE(result.strErr.find("Try 'wendax-cli --help'"), std::string::npos);
    EXPECT_EQ(result.strOut, "");
  }
}

TEST_F(CliFixture, OptionErrorsOnATerminalShowControlBytesAsEscapes) {
  // As when a shell expands '*' in a directory holding such a name.
  const std::string strScreen =
      testing::RunInTerminal({WENDAX_CLI_PATH, "hello", "--\x1B]0;PWNED\x07"}, {"LC_ALL=C", "NO_COLOR=1"});
  // The whole screen is compared, so NO_COLOR=1 keeps colour codes out of it. The ESC byte must
  // arrive as the four characters \x1B, and the line ends are CR LF because the terminal puts a CR
  // before each line feed.
  EXPECT_EQ(strScreen,
            "wendax-cli: unrecognized option '--\\x1B]0;PWNED\\x07'\r\n"
            "Try 'wendax-cli --help' for more information.\r\n");
}

TEST_F(CliFixture, UnreadableNamesAreReportedAndTheOthersStillSearched) {
  const ProgramResult result = Cli({"hello world", Tree("missing.txt"), m_dir / "no-such-dir", Tree("notes.txt")});
  // The status is 2 although notes.txt has hits: an unreadable name outweighs a match, while the
  // rows found are still printed.
  EXPECT_EQ(result.nExitStatus, 2);
  EXPECT_EQ(Lines(result.strErr),
            (std::vector<std::string>{"wendax-cli: " + Tree("missing.txt") + ": No such file or directory",
                                      "wendax-cli: " + m_dir / "no-such-dir" + ": No such file or directory"}));
  EXPECT_EQ(Lines(result.strOut).size(), 2u);
}

TEST_F(CliFixture, NamedFilesTheTypeCheckPassesOverGetANotice) {
  const ProgramResult result = Cli({"hello world", Tree("data.csv")});
  // A file passed over counts as no match, not as an error: the status is 1, where a missing file
  // gives 2.
  EXPECT_EQ(result.nExitStatus, 1);
  EXPECT_NE(result.strErr.find("wendax-cli: " + Tree("data.csv") + ": not searched"), std::string::npos);
  EXPECT_NE(result.strErr.find("-a"), std::string::npos);
  EXPECT_EQ(Cli({"-a", "hello world", Tree("data.csv")}).nExitStatus, 0);
}

TEST_F(CliFixture, OneByteSearchTextListsNothingAndSaysWhy) {
  const ProgramResult result = Cli({"h", Tree("notes.txt")});
  EXPECT_EQ(result.nExitStatus, 1);
  EXPECT_NE(result.strErr.find("shorter than 2 bytes"), std::string::npos);
  // With a negative threshold only the empty last read (0.0) is listed.
  const ProgramResult all = Cli({"-t", "-1", "h", Tree("notes.txt")});
  EXPECT_EQ(all.strOut, "0.0\t" + Tree("notes.txt") + "\t4\t\n");
}

TEST_F(CliFixture, StandardInputIsSearchedWhenNoNameIsGiven) {
  const ProgramResult result = Cli({"-t", "-1", "hello"}, "hello\r\nxyz");
  EXPECT_EQ(result.nExitStatus, 0);
  EXPECT_EQ(result.strOut, "100.0\t-\t1\thello\n0.0\t-\t2\txyz\n");
}

TEST_F(CliFixture, FilesListsWhatARunWouldSearchInRunOrder) {
  const ProgramResult result = Cli({"--files", Tree("data.csv"), Tree("sub"), Tree("notes.txt")});
  EXPECT_EQ(result.nExitStatus, 0);
  // The order is that of the command line, not the sorted one, in which notes.txt would come
  // before sub/deep.txt. data.csv is left out by the type check.
  EXPECT_EQ(Lines(result.strOut), (std::vector<std::string>{Tree("sub/deep.txt"), Tree("notes.txt")}));
  const ProgramResult all = Cli({"--files", "-a", "-d", "1", Tree()});
  // The three are data.csv, notes.txt and page.htm; depth 1 stops above sub/deep.txt.
  EXPECT_EQ(Lines(all.strOut).size(), 3u) << all.strOut;
}

TEST_F(CliFixture, JsonIsValidUtf8WithTheExactBytesBesideNamesAndLinesThatAreNot) {
  const std::string strName = m_dir.WriteFile("caf\xE9.txt", "caf\xE9 \"quoted\"\tx\n");
  const ProgramResult result = Cli({"--json", "-t", "90", "caf\xE9 quoted", strName});
  EXPECT_EQ(result.nExitStatus, 0) << result.strErr;
  std::string strNameBytes;
  // The path depends on the temporary directory, so its base64 is worked out here, while that of
  // the fixed line can stand as a literal below.
  AppendBase64(strNameBytes, strName);
  // The byte E9 alone is not valid UTF-8, so name and text show U+FFFD (EF BF BD) in its place,
  // and the fields ending in "_bytes" carry the original bytes.
  EXPECT_EQ(result.strOut, "{\"score\":100.0,\"file\":\"" + m_dir.Path() + "/caf\xEF\xBF\xBD.txt\",\"file_bytes\":\"" +
                               strNameBytes +
                               "\",\"line\":1,\"file_line\":1,\"text\":\"caf\xEF\xBF\xBD \\\"quoted\\\"\\tx\"," +
                               "\"text_bytes\":\"Y2Fm6SAicXVvdGVkIgl4\"}\n");
  // The plain output keeps the bytes as they are.
  const ProgramResult plain = Cli({"-t", "90", "caf\xE9 quoted", strName});
  EXPECT_NE(plain.strOut.find("caf\xE9.txt"), std::string::npos);
}

TEST_F(CliFixture, ProfileGivesSettingsAndRowsThatOptionsOverride) {
  // Eight lines of settings come first, among them the search text, 9000 for 90 % and the mask.
  // Then come rows of three lines: notes.txt with two empty ones, and the tree with its own mask
  // *.htm, which is why page.htm is the one file found through it.
  const std::string strProfile =
      m_dir.WriteFile("wendxl02.txt", "Wendax 0.21 Defaultfile\r\nhello world\r\n9000\r\n1\r\n0\r\n0\r\n*.*\r\n99\r\n" +
                                          Tree("notes.txt") + "\r\n\r\n\r\n" + Tree() + "\r\n*.htm\r\n0");
  const ProgramResult result = Cli({"--profile", strProfile});
  EXPECT_EQ(result.nExitStatus, 0) << result.strErr;
  EXPECT_EQ(Lines(result.strOut), (std::vector<std::string>{"100.0\t" + Tree("notes.txt") + "\t1\thello world",
                                                            "100.0\t" + Tree("page.htm") + "\t1\t Hello  World  "}));

  // -t overrides the profile's 90 %, -e its search text; a name adds a row.
  const ProgramResult overridden = Cli({"--profile", strProfile, "-t", "30", "-e", "hello", Tree("sub/deep.txt")});
  EXPECT_EQ(Lines(overridden.strOut), (std::vector<std::string>{"100.0\t" + Tree("notes.txt") + "\t1\thello world",
                                                                "100.0\t" + Tree("notes.txt") + "\t3\tworld, hello",
                                                                "100.0\t" + Tree("page.htm") + "\t1\t Hello  World  ",
                                                                "100.0\t" + Tree("sub/deep.txt") + "\t1\thello"}));

  // The first line differs from the accepted one in case alone, which is enough for the profile to
  // be refused.
  const std::string strBad = m_dir.WriteFile("bad.txt", "wendax 0.21 defaultfile\r\n");
  const ProgramResult bad = Cli({"--profile", strBad});
  EXPECT_EQ(bad.nExitStatus, 2);
  EXPECT_NE(bad.strErr.find("not a Wendax default file"), std::string::npos);
  EXPECT_EQ(Cli({"--profile", m_dir / "nope.txt"}).nExitStatus, 2);

  // A profile without rows names nothing to search: that is said, and
  // standard input is not read in its place; named on purpose, it is.
  const std::string strEmpty =
      m_dir.WriteFile("empty.txt", "Wendax 0.21 Defaultfile\r\nhello world\r\n9000\r\n1\r\n0\r\n0\r\n*.*\r\n99\r\n");
  // The input holds a line that would match, so the empty output shows that it was not read.
  const ProgramResult empty = Cli({"--profile", strEmpty}, "hello world\n");
  EXPECT_EQ(empty.nExitStatus, 2);
  EXPECT_EQ(empty.strOut, "");
  EXPECT_EQ(empty.strErr, "wendax-cli: " + strEmpty + ": its search list is empty, and no FILE or DIR is named\n");
  EXPECT_EQ(Cli({"--profile", strEmpty, "-"}, "hello world\n").strOut, "100.0\t-\t1\thello world\n");
}

TEST_F(CliFixture, ProfileRowsThatDifferInCaseAreTwoFilesAndRepeatsOne) {
  // Two files whose names differ only in case, each listed; a row listed
  // twice, byte for byte, is searched once.
  const std::string strLower = m_dir.WriteFile("case/xt_connmark.h", "hello world\n");
  const std::string strUpper = m_dir.WriteFile("case/xt_CONNMARK.h", "hello world\n");
  const std::string strProfile = m_dir.WriteFile(
      "twins.txt", "Wendax 0.21 Defaultfile\r\nhello world\r\n9000\r\n0\r\n0\r\n0\r\n*.*\r\n99\r\n" + strLower +
                       "\r\n\r\n\r\n" + strUpper + "\r\n\r\n\r\n" + strLower + "\r\n\r\n\r\n");
  const ProgramResult result = Cli({"--profile", strProfile});
  EXPECT_EQ(result.nExitStatus, 0) << result.strErr;
  // Three rows give two results. The upper-case name comes first although the profile lists it
  // second, because 'C' (0x43) sorts before 'c' (0x63).
  EXPECT_EQ(Lines(result.strOut), (std::vector<std::string>{"100.0\t" + strUpper + "\t1\thello world",
                                                            "100.0\t" + strLower + "\t1\thello world"}));
}

TEST_F(CliFixture, ColoursTheScoreAndFileNameOnlyWhereTheyBelong) {
  const std::string strFile = Tree("sub/deep.txt");
  // The parts of the line that hold the search text's windows are marked.
  const std::string strColoured = "\x1B[1;32m100.0\x1B[m\t\x1B[35m" + strFile + "\x1B[m\t1\t\x1B[1;31mhello\x1B[m\n";
  const std::string strPlain = "100.0\t" + strFile + "\t1\thello\n";
  const std::vector<std::string> search = {"-t", "99", "hello", strFile};
  // Builds a full command line: program, options, then the common search. The program's path is
  // needed because RunInTerminal takes the whole command, whereas Cli takes the arguments alone.
  // The options are a copy, so the table of cases stays as it is.
  auto withOptions = [&](std::vector<std::string> options) {
    options.insert(options.begin(), WENDAX_CLI_PATH);
    options.insert(options.end(), search.begin(), search.end());
    return options;
  };

  // Through a pipe: colours only when asked for.
  EXPECT_EQ(Cli(search).strOut, strPlain);
  EXPECT_EQ(Cli({"--color=always", "-t", "99", "hello", strFile}).strOut, strColoured);
  EXPECT_EQ(Cli({"--color", "-t", "99", "hello", strFile}).strOut, strPlain);  // alone: auto, as with grep
  // JSON stays free of colour codes even with --color=always, as a raw ESC byte is not allowed in
  // a JSON string.
  EXPECT_EQ(Cli({"--json", "--color=always", "-t", "99", "hello", strFile}).strOut.find('\x1B'), std::string::npos);

  // On a terminal: colours unless NO_COLOR is set, the terminal shows none
  // (TERM unset or "dumb"), or --color=never is given.
  const struct {
    std::vector<std::string> options;
    // "NAME=value" sets a variable and a bare "NAME" removes it, so a NO_COLOR in the environment
    // of whoever runs the tests cannot change a case.
    std::vector<std::string> environment;
    bool bColoured;
  } terminalCases[] = {
      {{}, {"NO_COLOR", "TERM=xterm"}, true},
      {{"--color"}, {"NO_COLOR", "TERM=xterm"}, true},
      {{}, {"NO_COLOR=1", "TERM=xterm"}, false},
      {{}, {"NO_COLOR", "TERM=dumb"}, false},
      {{}, {"NO_COLOR", "TERM"}, false},
      {{"--color=never"}, {"NO_COLOR", "TERM=xterm"}, false},
      {{"--color=always"}, {"NO_COLOR=1", "TERM=dumb"}, true},
  };
  for (const auto& terminalCase : terminalCases) {
    const std::string strScreen = testing::RunInTerminal(withOptions(terminalCase.options), terminalCase.environment);
    if (terminalCase.bColoured) {
      EXPECT_NE(strScreen.find("\x1B[1;32m100.0\x1B[m"), std::string::npos) << strScreen;
      EXPECT_NE(strScreen.find("\x1B[35m"), std::string::npos) << strScreen;
    } else {
      EXPECT_EQ(strScreen.find('\x1B'), std::string::npos) << strScreen;
    }
  }

  const ProgramResult bad = Cli({"--color=sometimes", "x"});
  EXPECT_EQ(bad.nExitStatus, 2);
  EXPECT_NE(bad.strErr.find("invalid argument 'sometimes' for '--color'"), std::string::npos);
}

TEST_F(CliFixture, NullSeparatesTheNamesOfFiles) {
  // A line feed within a name makes one-name-a-line output ambiguous, which is the case that -0 is
  // for.
  const std::string strNewline = m_dir.WriteFile("odd\nname.txt", "x\n");
  const ProgramResult result = Cli({"--files", "-0", Tree("sub"), strNewline});
  EXPECT_EQ(result.nExitStatus, 0);
  // Every name ends with a NUL, the last one too. std::string(1, '\0') is used because a plain
  // "\0" literal would be appended as an empty string.
  EXPECT_EQ(result.strOut, Tree("sub/deep.txt") + std::string(1, '\0') + strNewline + std::string(1, '\0'));
  EXPECT_EQ(Cli({"--files", "--null", strNewline}).strOut, strNewline + std::string(1, '\0'));
}

TEST(CliInfo, HelpAndVersionGoToStandardOutput) {
  const ProgramResult help = Cli({"--help"});
  EXPECT_EQ(help.nExitStatus, 0);
  // rfind with position 0 can match at the start alone, so this is a test for a prefix; the
  // version check below does the same and leaves the rest of its line open.
  EXPECT_EQ(help.strOut.rfind("Usage: wendax-cli", 0), 0u);
  for (const char* pszOption : {"--max-count", "--top", "--whole-lines", "--ignore-vcs", "--merge", "--stats",
                                "511 bytes", "253 bytes", "text_bytes"}) {
    EXPECT_NE(help.strOut.find(pszOption), std::string::npos) << pszOption;
  }
  const ProgramResult version = Cli({"--version"});
  EXPECT_EQ(version.nExitStatus, 0);
  EXPECT_EQ(version.strOut.rfind("wendax-cli 0.21", 0), 0u);
}

}  // namespace
}  // namespace wendax
