// wendax: finds the lines in text and HTML files that are similar to a
// search text. The program is one dialog; it takes no arguments of its own,
// only Qt's (such as -platform).

#include <QApplication>

#include "ui/wendax_app.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Wendax"));
  wendax::CWendaxApp theApp;
  return theApp.Run();
}
