// search_list_size: how long the dialog takes to fill its search list with
// many rows, from a default file and by a static expansion.
//
//   search_list_size load|expand ROWS
//
// load: a default file of ROWS file rows is read into the shown dialog
// (LoadDefaultFile). expand: a directory of ROWS empty *.txt files is added
// with Static files on, one file row each (AddFileOrPath). Both run in a
// fresh temporary directory under Qt's offscreen platform; the time
// includes the events the list processes afterwards. Prints the seconds
// and the number of rows the list holds.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QApplication>

#include "platform/platform_services.h"
#include "searchlist/default_file.h"
#include "ui/wendax_dlg.h"
#include "ui/wendax_resources.h"

namespace {

std::string RowName(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "file-%06d.txt", n);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: search_list_size load|expand ROWS\n");
    return 2;
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int nQtArgc = 1;
  QApplication application(nQtArgc, argv);
  const std::string strMode = argv[1];
  const int nRows = std::atoi(argv[2]);

  std::string strTemplate = (std::filesystem::temp_directory_path() / "wendax-bench-XXXXXX").string();
  if (::mkdtemp(strTemplate.data()) == nullptr) return 2;
  const std::string strWork = strTemplate;
  const std::string strDir = strWork + "/rows";
  std::filesystem::create_directory(strDir);
  const std::string strStart = strWork + "/start";
  std::filesystem::create_directory(strStart);
  if (::chdir(strStart.c_str()) != 0) return 2;
  // Settings of its own: the user's are neither read nor changed.
  ::setenv("XDG_CONFIG_HOME", (strWork + "/config").c_str(), 1);

  std::string strDefaultFile = "Wendax 0.21 Defaultfile\r\nx\r\n5000\r\n1\r\n0\r\n0\r\n*.*\r\n99";
  for (int n = 0; n < nRows; ++n) {
    if (strMode == "load") {
      strDefaultFile += "\r\n" + strDir + "/" + RowName(n) + "\r\n\r\n";
    } else {
      const int nFd = ::open((strDir + "/" + RowName(n)).c_str(), O_WRONLY | O_CREAT, 0644);
      if (nFd >= 0) ::close(nFd);
    }
  }
  const std::string strDefaultPath = strWork + "/profile.txt";
  std::ofstream(strDefaultPath, std::ios::binary) << strDefaultFile;

  wendax::CPlatformServices platform(wendax::LoadWendaxResources());
  platform.SetScripted(true);
  wendax::CWendaxDlg dlg(platform);
  dlg.Create();
  dlg.show();
  QApplication::processEvents();

  const auto start = std::chrono::steady_clock::now();
  if (strMode == "load") {
    dlg.LoadDefaultFile(strDefaultPath);
  } else {
    dlg.UpdateData(true);
    dlg.m_bStaticFiles = 1;
    dlg.UpdateData(false);
    dlg.AddFileOrPath(strDir, true);
  }
  QApplication::processEvents();
  const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s %d rows: %.3f s, %d rows listed\n", strMode.c_str(), nRows, dSeconds, dlg.m_searchList.GetCount());
  std::filesystem::remove_all(strWork);
  return 0;
}
