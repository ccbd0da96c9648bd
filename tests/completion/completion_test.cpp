// The shell completions of wendax-cli, typed at real shells: bash and zsh on
// a terminal of their own, with Tab pressed as a user presses it (and for
// bash with and without the bash-completion package loaded), fish through
// its own completion engine. A shell function named wendax-cli shows the
// words of the completed line when Enter runs it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/terminal_session.h"

namespace wendax {
namespace {

using testing::CTempDir;
using testing::CTerminalSession;
using testing::ProgramResult;
using testing::RunProgram;

struct CompletionCase {
  const char* pszTyped;   // before Tab
  const char* pszWords;   // the words of the completed line, each followed by '|'
  const char* pszListed;  // words the screen lists on the way, or ""
};

// What bash and zsh make of each typed line: options, the values of
// --color after '=' and of --sort, file names where a file is wanted, nothing for values
// that are numbers or texts.
const CompletionCase kCases[] = {
    {"wendax-cli --colo", "--color|", ""},
    {"wendax-cli --color=al", "--color=always|", ""},
    {"wendax-cli --color=", "--color=|", "always auto never"},
    {"wendax-cli --max-cou", "--max-count|", ""},
    {"wendax-cli --sort pa", "--sort|path|", ""},
    {"wendax-cli --sortr=no", "--sortr=none|", ""},
    {"wendax-cli --ignore-v", "--ignore-vcs|", ""},
    {"wendax-cli --profile wendx", "--profile|wendxl02.txt|", ""},
    {"wendax-cli hello samples/no", "hello|samples/notes.txt|", ""},
    {"wendax-cli -t wendx", "-t|wendx|", ""},
    {"wendax-cli --type=rus", "--type=rust|", ""},
    {"wendax-cli -T rus", "-T|rust|", ""},
    {"wendax-cli --files-from wendx", "--files-from|wendxl02.txt|", ""},
};

// The shells find the program built, which the completions ask for the
// names of its file types.
std::string PathWithProgram() {
  const char* pszPath = std::getenv("PATH");
  return std::string("PATH=") + WENDAX_CLI_DIR + ":" + (pszPath != nullptr ? pszPath : "/usr/bin:/bin");
}

class CompletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir.WriteFile("work/wendxl02.txt", "");
    m_dir.WriteFile("work/samples/notes.txt", "");
    m_dir.WriteFile("inputrc", "set show-all-if-ambiguous on\nset bell-style none\nset page-completions off\n");
  }

  // Types each case with a Tab and then Enter into the session, whose
  // wendax-cli function prints "END:" and the words.
  static void TypeCases(CTerminalSession& shell, const std::string& strShell) {
    for (const CompletionCase& testCase : kCases) {
      shell.Type(std::string(testCase.pszTyped) + "\t");
      // Tab's effect shows before Enter runs the line.
      std::string strScreen;
      if (*testCase.pszListed != '\0') strScreen = shell.ReadUntil("never");
      shell.Type("\r");
      strScreen += shell.ReadUntil("END:");
      const std::string strWords = shell.ReadUntil("\n");
      EXPECT_EQ(strWords.substr(0, strWords.find_first_of("\r\n")), testCase.pszWords)
          << strShell << ": " << testCase.pszTyped;
      for (const char* pszWord : {"always", "auto", "never"}) {
        if (*testCase.pszListed != '\0') {
          EXPECT_NE(strScreen.find(pszWord), std::string::npos) << strShell << ": " << testCase.pszTyped << strScreen;
        }
      }
    }
  }

  CTempDir m_dir;
};

TEST_F(CompletionTest, BashCompletesAsTypedWithAndWithoutBashCompletion) {
  for (const bool bWithPackage : {false, true}) {
    CTerminalSession bash(
        {"/bin/bash", "--norc", "--noprofile", "-i"},
        {"TERM=dumb", "INPUTRC=" + m_dir / "inputrc", "HISTFILE=/dev/null", "PS1=$ ", PathWithProgram()},
        m_dir / "work");
    ASSERT_TRUE(bash.Started());
    if (bWithPackage) bash.Type("source /usr/share/bash-completion/bash_completion\r");
    bash.Type("source " + std::string(WENDAX_BASH_COMPLETION) + "\r");
    bash.Type("wendax-cli() { printf 'E''ND:'; printf '%s|' \"$@\"; echo; }\r");
    bash.Type("complete -p wendax-cli; echo RE''ADY\r");
    const std::string strReady = bash.ReadUntil("READY\r\n");
    ASSERT_NE(strReady.find("complete -o filenames -F _wendax_cli wendax-cli"), std::string::npos) << strReady;
    TypeCases(bash, bWithPackage ? "bash with bash-completion" : "bash");
  }
}

TEST_F(CompletionTest, ZshCompletesAsTyped) {
  CTerminalSession zsh({"/usr/bin/zsh", "-f", "-i"}, {"TERM=xterm", "HISTFILE=/dev/null", PathWithProgram()},
                       m_dir / "work");
  ASSERT_TRUE(zsh.Started());
  zsh.Type("PROMPT='$ '; fpath=(" + std::string(WENDAX_ZSH_COMPLETION_DIR) +
           " $fpath); autoload -U compinit; compinit -u -D\r");
  zsh.Type("wendax-cli() { print -r -- \"E\"\"ND:${(j:|:)@}|\" }; echo RE''ADY\r");
  zsh.ReadUntil("READY\r\n");
  TypeCases(zsh, "zsh");
}

TEST(FishCompletion, OffersTheOptionsAndTheValuesOfColor) {
  const struct {
    const char* pszLine;
    const char* pszCandidates;
  } cases[] = {
      {"wendax-cli --color=", "--color=always\n--color=auto\n--color=never\n"},
      {"wendax-cli --max-", "--max-columns\n--max-count\n--max-depth\n--max-filesize\n"},
      {"wendax-cli --sort ", "none\npath\nscore\n"},
      {"wendax-cli --ignore-", "--ignore-vcs\n"},
      {"wendax-cli --type=ru", "--type=ruby\n--type=rust\n"},
  };
  for (const auto& testCase : cases) {
    const ProgramResult result =
        RunProgram({"/usr/bin/env", PathWithProgram(), "/usr/bin/fish", "--no-config", "-c",
                    "source $argv[1]; complete -C $argv[2] | cut -f1", WENDAX_FISH_COMPLETION, testCase.pszLine});
    EXPECT_EQ(result.nExitStatus, 0) << result.strErr;
    EXPECT_EQ(result.strOut, testCase.pszCandidates) << testCase.pszLine;
  }
}

}  // namespace
}  // namespace wendax
