// wendax: finds the lines in text and HTML files that are similar to a
// search text. The program is one dialog; its arguments are --help,
// --version, Qt's own (such as -platform) and the names of files and
// directories to add to the search list.

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ui/command_line.h"
#include "ui/result_rows.h"
#include "ui/wendax_app.h"

namespace {

constexpr char kHelp[] =
    "Usage: wendax [QT-OPTION]... [--] [FILE|DIR]...\n"
    "Opens the Wendax dialog, which finds the lines in text and HTML files that are\n"
    "similar to a search text. Each FILE or DIR is added to the search list after\n"
    "the rows of the default file, as those rows are: a file whatever its type\n"
    "(Check type still chooses the files a search reads), a directory with the\n"
    "Levels and Mask set. A name that is neither a file nor a directory is not\n"
    "added; the status line says so.\n"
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

// Qt's messages while the application starts. Without a display Qt cannot
// start, says so in several lines and aborts; the program says it in one
// and ends with status 1. Other messages are passed on once Qt has started.
class CStartMessages {
 public:
  CStartMessages() {
    s_pThis = this;
    m_previous = qInstallMessageHandler(&CStartMessages::Handle);
  }
  ~CStartMessages() { Release(); }
  CStartMessages(const CStartMessages&) = delete;
  CStartMessages& operator=(const CStartMessages&) = delete;

  // Qt has started: the messages held back are told, and later ones go
  // their usual way.
  void Release() {
    if (s_pThis != this) return;
    qInstallMessageHandler(m_previous);
    s_pThis = nullptr;
    for (const Held& held : m_held) m_previous(held.type, QMessageLogContext(), held.text);
    m_held.clear();
  }

 private:
  struct Held {
    QtMsgType type;
    QString text;
  };

  static void Handle(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text) {
    if (type != QtFatalMsg) {
      s_pThis->m_held.push_back({type, text});
      return;
    }
    const bool bNoDisplay = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    // The reason, as the platform said it before it gave up (such as "could
    // not connect to display :9"), else the first line of its verdict.
    QString reason = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    for (const Held& held : s_pThis->m_held) {
      if (held.type == QtWarningMsg || held.type == QtCriticalMsg)
        reason = held.text.section(QLatin1Char('\n'), 0, 0).trimmed();
    }
    if (bNoDisplay) {
      std::fputs(
          "wendax: no display to show the window on (DISPLAY is not set); start it in a desktop session, or "
          "under xvfb-run\n",
          stderr);
    } else {
      std::fprintf(stderr, "wendax: the window cannot be shown: %s\n", reason.toLocal8Bit().constData());
    }
    std::fflush(stderr);
    std::_Exit(1);
  }

  static inline CStartMessages* s_pThis = nullptr;
  QtMessageHandler m_previous = nullptr;
  std::vector<Held> m_held;
};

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
  wendax::GiveFreedRowsBack();
  // QApplication takes its own options out of argc and argv.
  CStartMessages startMessages;
  QApplication application(argc, argv);
  startMessages.Release();
  QApplication::setApplicationName(QStringLiteral("Wendax"));
  wendax::CommandLine commandLine = wendax::ParseCommandLine(argc, argv);
  if (commandLine.action == wendax::CommandLine::Action::kError) {
    std::fprintf(stderr, "wendax: %s\nTry 'wendax --help' for more information.\n", commandLine.strError.c_str());
    return 2;
  }
  wendax::CWendaxApp theApp(std::move(commandLine.names));
  return theApp.Run();
}
