#pragma once
// CRunPanel: the dialog's side of a search run. It starts the run on other
// threads (CSearchRunControl) and shows it as it goes: the hits come into
// the result list, "Found:" counts rows and files so far, the status line
// says how far the run has come, with a busy indicator, and "&GO" reads
// "Stop" (Alt+G and Esc stop too). The controls that would change the run,
// or the search list it reads, are disabled meanwhile, and the result list
// has the focus, so that it can be scrolled, read and sorted. A path row
// whose directory cannot be opened is asked about in a box that leaves the
// window usable. At the end, by itself or stopped, the rows found are
// sorted by score and the status line says what was searched, how long it
// took, and which files could not be read and why (all of them, as far as
// they are kept, in its tooltip).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "run/background_search.h"
#include "run/search_options.h"
#include "searchlist/path_entry.h"

class QShortcut;
class QWidget;

namespace wendax {

class CDialog;
class CResultList;
class CSearchRunControl;
class CStatusLine;

class CRunPanel final : public QObject {
 public:
  // What a run searches and how it is told.
  struct Run {
    std::string strSearch;
    std::vector<SearchListRow> rows;
    SearchOptions options;
    std::string strScope;        // "1 of 5 rows: the selection", or empty for all rows
    bool bHasEmptyMask = false;  // a path row of the run has an empty Mask
    bool bCheckType = false;
    // The index the run reads (through options.pIndex), kept as long as
    // the run's threads go on; and what it did, for the status line.
    std::shared_ptr<const void> keepIndex;
    std::string strIndexUse;
  };

  // Shows runs in the controls of `dialog`, its `resultList` and
  // `statusLine`; the hit counter's text is `strFound`, the dialog's member
  // exchanged with "Found:". `fnEnded` hears of each run's end.
  CRunPanel(CDialog& dialog, CResultList& resultList, CStatusLine& statusLine, std::string& strFound,
            std::function<void()> fnEnded);
  ~CRunPanel() override;

  void Start(Run run);
  // Ends the run going on at once, keeping the rows found so far.
  void Stop();
  // Stop by an Esc whose key event has time `nTime` (the window system's
  // milliseconds): an Esc soon after it is the same keystroke to the user.
  void StopByEscape(std::uint64_t nTime);
  // Whether a key event of time `nTime` comes within kEscapeAfterStopMs of
  // the Esc that stopped the last run, and must not go on to close the
  // dialog and lose the rows the stop kept.
  bool IsSoonAfterEscapeStop(std::uint64_t nTime) const;
  static constexpr std::uint64_t kEscapeAfterStopMs = 500;

  bool IsRunning() const { return m_pRun != nullptr; }
  // Whether threads of a run go on: the run going on, or one stopped whose
  // threads have not noticed yet.
  bool HasRunThreads() const;

 private:
  void OnNews(CBackgroundSearch::News&& news);
  // The status line at the end: `strSummary` and what could not be read.
  void ShowEnd(const std::string& strSummary);
  void AskAboutPath(const std::string& strPath);
  void End(bool bStopped);
  void ShowRunning(bool bRunning);
  void ShowFound();
  void FitFoundControl();

  CDialog& m_dialog;
  CResultList& m_resultList;
  CStatusLine& m_statusLine;
  std::string& m_strFound;
  std::function<void()> m_fnEnded;
  QShortcut* m_pStopKey;  // Alt+G while "&GO" reads "Stop"; the dialog's child

  CSearchRunControl* m_pRun = nullptr;                  // the run going on, a child; null when idle
  int m_nFilesHandedOver = 0;                           // by the run, so far
  int m_nFilesUnread = 0;                               // of those, the files that could not be read
  std::vector<CBackgroundSearch::UnreadFile> m_unread;  // the first of them, with their reasons
  std::string m_strScope;
  std::string m_strIndexUse;  // what the index did for the run, or empty
  bool m_bHasEmptyMask = false;
  bool m_bCheckType = false;
  bool m_bHasStarMask = false;   // a path row of the run has the Mask "*"
  bool m_bScoresNoLine = false;  // the search text is too short to score a line
  int m_nAskedBox = 0;           // the open question about a path row, or 0
  QWidget* m_pFocusBeforeRun = nullptr;
  int m_nFoundWidened = 0;                         // pixels the "Found:" control took from the search list
  std::optional<std::uint64_t> m_nEscapeStopTime;  // of the Esc that stopped the last run, if one did
};

}  // namespace wendax
