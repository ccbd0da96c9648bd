// wendax: finds the lines in text and HTML files that are similar to a
// search text. The program is one dialog; it takes no arguments of its own
// but --version and --help, only Qt's (such as -platform).

#include <QApplication>

#include <cstdio>
#include <string_view>

#include "ui/wendax_app.h"

namespace {

constexpr char kHelp[] =
    "Usage: wendax [QT-OPTION]...\n"
    "Opens the Wendax dialog, which finds the lines in text and HTML files that are\n"
    "similar to a search text. Qt's own options (such as -platform) apply.\n"
    "\n"
    "      --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "The command-line tool wendax-cli runs the same search from a terminal.\n";

// Answers --version and --help before Qt starts, so that they need no
// display; returns false when neither is among the arguments.
bool AnswerOwnOption(int argc, char* argv[]) {
  for (int nArg = 1; nArg < argc; ++nArg) {
    const std::string_view arg(argv[nArg]);
    if (arg == "--version") {
      std::printf("wendax %s\n", WENDAX_VERSION);
      return true;
    }
    if (arg == "--help") {
      std::fputs(kHelp, stdout);
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (AnswerOwnOption(argc, argv)) return std::fflush(stdout) == 0 ? 0 : 1;
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Wendax"));
  wendax::CWendaxApp theApp;
  return theApp.Run();
}
