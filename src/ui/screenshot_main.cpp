// wendax-screenshot: draws the main dialog as it looks with a few result rows
// and search-list rows filled in into a PNG file, for the README, and the
// About dialog into a second one when a second name is given. Meant to run
// under QT_QPA_PLATFORM=offscreen: wendax-screenshot MAIN.png [ABOUT.png]

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>

#include "hits/search_sink.h"
#include "platform/list_ctrl.h"
#include "ui/about_dlg.h"
#include "ui/wendax_dlg.h"
#include "ui/wendax_resources.h"

namespace {

struct SampleHit {
  int nScore;  // hundredths of a percent
  double dScore;
  const char* pszFile;
  const char* pszLine;
  int nLine;
};

constexpr SampleHit kSampleHits[] = {
    {10000, 100.0, "/home/anna/notes/greetings.txt", "hello world", 3},
    {8750, 87.5, "/home/anna/notes/greetings.txt", "Hello, wide world!", 17},
    {7222, 72.22, "/home/anna/web/index.html", "Welcome to my little world ", 12},
    {6190, 61.9, "/home/anna/notes/todo.txt", "say hello to the new world order", 41},
    {5430, 54.3, "/home/anna/web/about.htm", "The world is full of hellos", 8},
};

// Fills the dialog as a search for "hello world" leaves it.
void FillSample(wendax::CWendaxDlg& dlg) {
  dlg.m_strSearch = "hello world";
  dlg.m_strFilePath = "/home/anna/web";
  dlg.m_searchList.Rows().AddStored(wendax::SearchListRow{"/home/anna/notes", wendax::PathEntry{}});
  dlg.m_searchList.Rows().AddStored(wendax::SearchListRow{"/home/anna/web", wendax::PathEntry{}});
  dlg.m_searchList.Rows().AddStored(wendax::SearchListRow{"/home/anna/todo.txt", std::nullopt});
  dlg.m_strFiles = std::to_string(dlg.m_searchList.GetCount());
  std::vector<wendax::HitBatch> batches;
  for (const SampleHit& hit : kSampleHits) {
    wendax::HitBatch& batch = batches.emplace_back();
    batch.strFile = hit.pszFile;
    batch.Add(hit.nLine, hit.nScore, hit.dScore, hit.pszLine);
  }
  dlg.m_resultList.AppendHits(std::move(batches));
  dlg.m_resultList.SortForDisplay();
  dlg.m_strFound = std::to_string(dlg.m_resultList.GetItemCount());
  dlg.m_resultList.FitColumnsToContents();
  dlg.m_resultList.SetItemState(1, wendax::LVIS_SELECTED | wendax::LVIS_FOCUSED,
                                wendax::LVIS_SELECTED | wendax::LVIS_FOCUSED);
  dlg.UpdateData(false);
}

bool SaveImage(QWidget& window, const char* pszFile) {
  if (window.grab().toImage().save(QString::fromLocal8Bit(pszFile))) return true;
  std::fprintf(stderr, "wendax-screenshot: cannot write %s\n", pszFile);
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The sample user's settings, which do not exist here: nothing of the
  // user who draws the pictures is read, and the About box names the
  // usual folder.
  ::setenv("HOME", "/home/anna", 1);
  ::unsetenv("XDG_CONFIG_HOME");
  QApplication application(argc, argv);
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: wendax-screenshot MAIN.png [ABOUT.png]\n");
    return 2;
  }
  wendax::CPlatformServices platform(wendax::LoadWendaxResources());
  wendax::CWendaxDlg dlg(platform);
  if (!dlg.Create()) return 1;
  FillSample(dlg);
  dlg.show();
  QApplication::processEvents();
  if (!SaveImage(dlg, argv[1])) return 1;
  if (argc == 3) {
    wendax::CAboutDlg about(platform, dlg.SettingsPlaceText(), &dlg);
    if (!about.Create()) return 1;
    about.show();
    QApplication::processEvents();
    if (!SaveImage(about, argv[2])) return 1;
  }
  return 0;
}
