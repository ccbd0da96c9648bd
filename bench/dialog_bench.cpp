// dialog_bench: drives the real main dialog, under Qt's offscreen platform,
// through one search as a user does, and prints what the user waits for.
//
//   dialog_bench THRESHOLD SEARCHTEXT DIR...
//
// The dialog starts in a fresh directory whose default file holds the
// settings (the threshold, Check type on, as wendax-cli has them) and one
// path row per DIR (mask "*.*", 99 levels), as wendax-cli makes a path row
// of each DIR it is given. Then "&GO" is clicked and the run timed: to the
// first row painted, to the end of the run and to the sorted list painted.
// Then a click on each column header is timed to the list painted again.
// Then the search is started once more and "Stop" clicked after a third
// of the first run's time, timed to the idle window painted. Last, a
// search for a text that finds no row clears the list, and the resident
// memory is read: what the program keeps once a big run's rows are gone.
//
// Prints one line of NAME=VALUE pairs: seconds, counts, KiB and bytes.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "platform/list_view_widget.h"
#include "searchlist/default_file.h"
#include "ui/resource_ids.h"
#include "ui/result_rows.h"
#include "ui/wendax_dlg.h"
#include "ui/wendax_resources.h"

namespace {

using Clock = std::chrono::steady_clock;

// A field of /proc/self/status in KiB (VmRSS, VmHWM).
long StatusKib(const char* pszField) {
  std::ifstream status("/proc/self/status");
  std::string strLine;
  const std::string strField = std::string(pszField) + ":";
  while (std::getline(status, strLine)) {
    if (strLine.rfind(strField, 0) == 0) return std::strtol(strLine.c_str() + strField.size(), nullptr, 10);
  }
  return -1;
}

// Notes when the result list's rows are painted.
class CPaintWatch : public QObject {
 public:
  explicit CPaintWatch(QWidget* pViewport) : m_pViewport(pViewport) { pViewport->installEventFilter(this); }

  bool eventFilter(QObject* pObject, QEvent* pEvent) override {
    if (pObject == m_pViewport && pEvent->type() == QEvent::Paint) {
      ++m_nPaints;
      m_lastPaint = Clock::now();
    }
    return false;
  }

  int Paints() const { return m_nPaints; }
  Clock::time_point LastPaint() const { return m_lastPaint; }

 private:
  QWidget* m_pViewport;
  int m_nPaints = 0;
  Clock::time_point m_lastPaint;
};

// Lets the event loop run until `fnDone` holds, looking at least every
// millisecond, but waiting for events in between as the program's own
// event loop does: a loop that polls would take a core from the run.
template <class Done>
void RunUntil(Done fnDone) {
  QTimer tick;
  tick.start(1);
  while (!fnDone()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Lets the event loop run until the rows have been painted more than
// nPaints times in all; the seconds from `start` to that paint.
double UntilPainted(CPaintWatch& paints, int nPaints, Clock::time_point start) {
  RunUntil([&] { return paints.Paints() > nPaints; });
  return std::chrono::duration<double>(paints.LastPaint() - start).count();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: dialog_bench THRESHOLD SEARCHTEXT DIR...\n");
    return 2;
  }
  wendax::GiveFreedRowsBack();  // as the program does at its start
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);

  wendax::DefaultFileSettings settings;
  settings.strSearch = argv[2];
  settings.fThreshold = std::strtof(argv[1], nullptr);
  std::vector<wendax::SearchListRow> rows;
  for (int i = 3; i < argc; ++i) {
    rows.push_back(wendax::SearchListRow{std::filesystem::absolute(argv[i]).string(), wendax::PathEntry{99, "*.*"}});
  }
  char szStart[] = "/tmp/wendax-dialog-bench-XXXXXX";
  if (::mkdtemp(szStart) == nullptr || ::chdir(szStart) != 0) return 1;
  // Settings of its own: the user's are neither read nor changed.
  ::setenv("XDG_CONFIG_HOME", (std::string(szStart) + "/config").c_str(), 1);
  {
    const std::optional<std::string> bytes = wendax::FormatDefaultFile(settings, rows);
    if (!bytes) return 1;  // a directory name the default file cannot keep
    std::ofstream file(wendax::kDefaultFileName, std::ios::binary);
    file << *bytes;
  }

  wendax::CPlatformServices platform(wendax::LoadWendaxResources());
  platform.SetScripted(true);
  auto pDlg = std::make_unique<wendax::CWendaxDlg>(platform);
  wendax::CWendaxDlg& dlg = *pDlg;
  if (!dlg.Create()) return 1;
  dlg.show();
  if (!QTest::qWaitForWindowExposed(&dlg)) return 1;
  wendax::CListViewWidget* pList = dlg.m_resultList.GetWindow();
  CPaintWatch paints(pList->viewport());
  bool bEnded = false;
  int nPaintsAtEnd = 0;  // the paints before the run's end
  Clock::time_point endedAt;
  QObject::connect(&dlg, &wendax::CWendaxDlg::RunEnded, [&] {
    bEnded = true;
    endedAt = Clock::now();
    nPaintsAtEnd = paints.Paints();
  });
  QWidget* pGo = dlg.GetDlgItem(wendax::IDC_GO);
  QCoreApplication::processEvents();
  const long nRssBefore = StatusKib("VmRSS");

  // The whole run.
  const Clock::time_point start = Clock::now();
  QTest::mouseClick(pGo, Qt::LeftButton);
  double fFirstRow = -1;
  RunUntil([&] {
    if (fFirstRow < 0 && dlg.m_resultList.GetItemCount() > 0 && paints.Paints() > 0 && paints.LastPaint() > start) {
      fFirstRow = std::chrono::duration<double>(paints.LastPaint() - start).count();
    }
    return bEnded;
  });
  const double fEnded = std::chrono::duration<double>(endedAt - start).count();
  const double fSorted = UntilPainted(paints, nPaintsAtEnd, start);
  const int nRows = dlg.m_resultList.GetItemCount();
  const std::size_t nStorage = dlg.m_resultList.Rows().MemoryBytes();
  const std::string strStatus = dlg.RunStatus() != nullptr ? dlg.RunStatus()->text().toStdString() : "";

  // A click on each column header, to the rows painted.
  double afSort[4] = {};
  QHeaderView* pHeader = pList->header();
  for (int nColumn : {1, 3, 2, 0}) {
    const QPoint center(pHeader->sectionViewportPosition(nColumn) + pHeader->sectionSize(nColumn) / 2,
                        pHeader->height() / 2);
    const int nPaints = paints.Paints();
    const Clock::time_point clicked = Clock::now();
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {}, center);
    pList->viewport()->update();
    afSort[nColumn] = UntilPainted(paints, nPaints, clicked);
  }
  const long nRssAfter = StatusKib("VmRSS");
  const long nPeak = StatusKib("VmHWM");

  // Stopped a third of the way, to the idle window painted.
  bEnded = false;
  const Clock::time_point restart = Clock::now();
  QTest::mouseClick(pGo, Qt::LeftButton);
  const auto stopAt = restart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(fEnded / 3));
  RunUntil([&] { return bEnded || Clock::now() >= stopAt; });
  double fStopToIdle = -1;
  int nStoppedRows = -1;
  if (!bEnded) {
    const Clock::time_point stopped = Clock::now();
    QTest::mouseClick(pGo, Qt::LeftButton);
    RunUntil([&] { return bEnded; });
    fStopToIdle = UntilPainted(paints, nPaintsAtEnd, stopped);
    nStoppedRows = dlg.m_resultList.GetItemCount();
  }

  // The rows cleared by the next search, one for a text that finds none:
  // what stays resident once the big run's rows are gone.
  if (auto* pSearch = qobject_cast<QLineEdit*>(dlg.GetDlgItem(wendax::IDC_SEARCH_TEXT))) {
    pSearch->setText(QStringLiteral("zqxj zqxj zqxj"));
  }
  if (auto* pThreshold = qobject_cast<QLineEdit*>(dlg.GetDlgItem(wendax::IDC_THRESHOLD))) {
    pThreshold->setText(QStringLiteral("99"));
  }
  bEnded = false;
  QTest::mouseClick(pGo, Qt::LeftButton);
  RunUntil([&] { return bEnded; });
  QCoreApplication::processEvents();
  const int nClearedRows = dlg.m_resultList.GetItemCount();
  const long nRssCleared = StatusKib("VmRSS");

  std::printf(
      "rows=%d first_row=%.3f ended=%.3f sorted=%.3f sort_score=%.3f sort_file=%.3f sort_content=%.3f "
      "sort_line=%.3f stop_to_idle=%.3f stopped_rows=%d rss_before_kib=%ld rss_after_kib=%ld peak_kib=%ld "
      "storage_bytes=%zu cleared_rows=%d rss_cleared_kib=%ld status=\"%s\"\n",
      nRows, fFirstRow, fEnded, fSorted, afSort[0], afSort[1], afSort[2], afSort[3], fStopToIdle, nStoppedRows,
      nRssBefore, nRssAfter, nPeak, nStorage, nClearedRows, nRssCleared, strStatus.c_str());
  std::fflush(stdout);
  // Without closing the dialog: it would write its default file.
  pDlg.reset();
  std::filesystem::remove_all(szStart);
  return 0;
}
