// wendax: finds the lines in text and HTML files that are similar to a
// search text. The program is one dialog; its arguments are --help,
// --version, Qt's own (such as -platform) and the names of files and
// directories to add to the search list.

#include <QApplication>

#include <cstdio>

#include "ui/command_line.h"
#include "ui/wendax_app.h"

namespace {

constexpr char kHelp[] =
    "Usage: wendax [QT-OPTION]... [--] [FILE|DIR]...\n"
    "Opens the Wendax dialog, which finds the lines in text and HTML files that are\n"
    "similar to a search text. Each FILE or DIR is added to the search list after\n"
    "the rows of the default file, as \"&Add\" adds a name typed into File/Path: a\n"
    "directory with the Levels and Mask set. A name that Check type refuses, or\n"
    "that is neither a file nor a directory, is not added; the status line says so.\n"
    "Qt's own options (such as -platform) apply; \"--\" ends the options.\n"
    "\n"
    "      --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "The settings and the search list are kept in the default file wendxl02.txt:\n"
    "the one in the start directory when there is one, otherwise the one in\n"
    "$XDG_CONFIG_HOME/wendax (~/.config/wendax). The dialog's other settings,\n"
    "such as open-command, the command that opens a result row's file at its line\n"
    "(\"gedit +%l %f\", \"kate --line %l %f\", \"code --goto %f:%l\"), are kept in\n"
    "wendax.conf beside it.\n"
    "\n"
    "The command-line tool wendax-cli runs the same search from a terminal.\n";

}  // namespace

int main(int argc, char* argv[]) {
  // --help and --version are answered before Qt starts, so that they need
  // no display; Qt's options are not known yet, so nothing else is judged.
  const wendax::CommandLine early = wendax::ParseCommandLine(argc, argv);
  if (early.action == wendax::CommandLine::Action::kVersion) {
    std::printf("wendax %s\n", WENDAX_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (early.action == wendax::CommandLine::Action::kHelp) {
    std::fputs(kHelp, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // QApplication takes its own options out of argc and argv.
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Wendax"));
  wendax::CommandLine commandLine = wendax::ParseCommandLine(argc, argv);
  if (commandLine.action == wendax::CommandLine::Action::kError) {
    std::fprintf(stderr, "wendax: %s\nTry 'wendax --help' for more information.\n", commandLine.strError.c_str());
    return 2;
  }
  wendax::CWendaxApp theApp(std::move(commandLine.names));
  return theApp.Run();
}
