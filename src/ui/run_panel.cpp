// A search run as the dialog shows it.

#include "ui/run_panel.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include "desktop/text_codec.h"
#include "match/short_search_text.h"
#include "platform/dialog.h"
#include "platform/message_boxes.h"
#include "platform/window_text.h"
#include "text/counted.h"
#include "text/file_type.h"
#include "ui/resource_ids.h"
#include "ui/result_list.h"
#include "ui/search_run_control.h"
#include "ui/status_line.h"

namespace wendax {

namespace {

// The controls that would change a run, or the search list it reads:
// disabled while a run goes on.
constexpr int kLockedDuringRun[] = {
    IDC_SEARCH_TEXT, IDC_THRESHOLD, IDC_SEARCH_LIST, IDC_FILE_PATH,  IDC_BROWSE,      IDC_ADD,          IDC_DELETE,
    IDC_DELETE_ALL,  IDC_LEVELS,    IDC_MASK,        IDC_CHECK_TYPE, IDC_OEM_CONVERT, IDC_STATIC_FILES,
};

constexpr char kGoText[] = "&GO";
constexpr char kStopText[] = "Stop";
// The Mask that looks like a catch-all and is none; "*.*" is the catch-all.
constexpr char kStarMask[] = "*";

constexpr char kNotAbleToSearchPath[] = "Not able to search path !\n Proceed next File/Path ?";

// Files that could not be read named in the status line itself; the rest
// are in its tooltip.
constexpr std::size_t kUnreadNamed = 3;

// Seconds with two decimals and a decimal point, in any locale, as the
// status line shows a run's time.
std::string SecondsText(std::chrono::nanoseconds elapsed) {
  char szSeconds[32];
  const std::to_chars_result result =
      std::to_chars(szSeconds, szSeconds + sizeof szSeconds, std::chrono::duration<double>(elapsed).count(),
                    std::chars_format::fixed, 2);
  return std::string(szSeconds, result.ptr) + " s";
}

// A file that could not be read, and why.
std::string UnreadText(const CBackgroundSearch::UnreadFile& file) {
  return file.strPath + ": " + (file.nErrno != 0 ? std::strerror(file.nErrno) : "not a regular file");
}

}  // namespace

CRunPanel::CRunPanel(CDialog& dialog, CResultList& resultList, CStatusLine& statusLine, std::string& strFound,
                     std::function<void()> fnEnded)
    : m_dialog(dialog),
      m_resultList(resultList),
      m_statusLine(statusLine),
      m_strFound(strFound),
      m_fnEnded(std::move(fnEnded)),
      m_pStopKey(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_G), &dialog)) {
  m_pStopKey->setEnabled(false);
  connect(m_pStopKey, &QShortcut::activated, this, [this] { Stop(); });
}

CRunPanel::~CRunPanel() {
  // A run still going on is stopped; its threads end by themselves.
  if (m_nAskedBox != 0) m_dialog.Platform().MessageBoxes().CloseAsked(m_nAskedBox);
  delete m_pRun;
}

void CRunPanel::Start(Run run) {
  m_strScope = std::move(run.strScope);
  m_bHasEmptyMask = run.bHasEmptyMask;
  m_bCheckType = run.bCheckType;
  m_strIndexUse = std::move(run.strIndexUse);
  m_bHasStarMask = std::any_of(run.rows.begin(), run.rows.end(), [](const SearchListRow& row) {
    return row.pathEntry && row.pathEntry->strMask == kStarMask;
  });
  m_bScoresNoLine = ScoresNoLine(run.strSearch);
  m_nFilesHandedOver = 0;
  m_nFilesUnread = 0;
  m_unread.clear();
  m_strFound = "0/0";
  ShowFound();
  m_pRun = new CSearchRunControl(
      std::move(run.strSearch), std::move(run.rows), run.options,
      [this, keepIndex = std::move(run.keepIndex)](CBackgroundSearch::News&& news) { OnNews(std::move(news)); }, this);
  ShowRunning(true);
}

void CRunPanel::OnNews(CBackgroundSearch::News&& news) {
  if (!news.batches.empty()) m_resultList.AppendHits(std::move(news.batches));
  m_nFilesHandedOver = news.nFilesHandedOver;
  m_nFilesUnread = news.nFilesUnread;
  m_unread.insert(m_unread.end(), std::make_move_iterator(news.unread.begin()),
                  std::make_move_iterator(news.unread.end()));
  if (news.strUnavailablePath) AskAboutPath(*news.strUnavailablePath);
  if (news.bOver) {
    End(news.summary.bInterrupted);
    return;
  }
  // Only the counts change while the run goes on; the other controls stay
  // as they are.
  m_strFound = std::to_string(m_resultList.GetItemCount()) + "/" + std::to_string(m_nFilesHandedOver);
  ShowFound();
  const std::string strProgress =
      Counted(static_cast<std::uint64_t>(m_nFilesHandedOver), "file") + ", " + SecondsText(m_pRun->Elapsed());
  m_statusLine.Show(m_strScope.empty() ? "Searching: " + strProgress : "Searching " + m_strScope + "; " + strProgress,
                    true);
}

// The box leaves the window usable, so that Stop and closing still work
// while it is up; the run waits for the answer.
void CRunPanel::AskAboutPath(const std::string& strPath) {
  m_nAskedBox = m_dialog.Platform().MessageBoxes().Ask(&m_dialog, kNotAbleToSearchPath, strPath,
                                                       MB_YESNO | MB_ICONERROR, [this](int nAnswer) {
                                                         m_nAskedBox = 0;
                                                         if (m_pRun != nullptr) m_pRun->Answer(nAnswer == IDYES);
                                                       });
}

bool CRunPanel::HasRunThreads() const {
  const QList<CSearchRunControl*> runs = findChildren<CSearchRunControl*>(Qt::FindDirectChildrenOnly);
  return std::any_of(runs.begin(), runs.end(), [](const CSearchRunControl* pRun) { return !pRun->AreThreadsOver(); });
}

void CRunPanel::StopByEscape(std::uint64_t nTime) {
  if (!IsRunning()) return;
  m_nEscapeStopTime = nTime;
  Stop();
}

bool CRunPanel::IsSoonAfterEscapeStop(std::uint64_t nTime) const {
  return m_nEscapeStopTime && nTime >= *m_nEscapeStopTime && nTime - *m_nEscapeStopTime < kEscapeAfterStopMs;
}

void CRunPanel::Stop() {
  if (m_pRun == nullptr) return;
  m_pRun->Stop();
  End(true);
}

// The end of a run, by itself or stopped: the rows found so far stay,
// sorted by score, and "Found:" shows their number.
void CRunPanel::End(bool bStopped) {
  if (m_nAskedBox != 0) m_dialog.Platform().MessageBoxes().CloseAsked(m_nAskedBox);
  m_nAskedBox = 0;
  const std::chrono::nanoseconds elapsed = m_pRun->Elapsed();
  CSearchRunControl* pEnded = m_pRun;
  m_pRun = nullptr;
  pEnded->Stop();
  // It goes once the run's threads have ended, later (this may be its news
  // handler).
  if (pEnded->AreThreadsOver()) {
    pEnded->deleteLater();
  } else {
    connect(pEnded, &CSearchRunControl::ThreadsOver, pEnded, &QObject::deleteLater);
  }

  const int nRows = m_resultList.GetItemCount();
  // Capitals: the one-line control shows no descenders.
  m_strFound = std::to_string(nRows) + (bStopped ? " STOPPED" : "");
  m_dialog.UpdateData(false);
  FitFoundControl();
  m_resultList.SortForDisplay();
  m_resultList.FitColumnsToContents();
  ShowRunning(false);
  // The files that could not be read are counted apart from those searched.
  const auto nSearched = static_cast<std::uint64_t>(m_nFilesHandedOver - m_nFilesUnread);
  const std::string strUnread =
      m_nFilesUnread > 0 ? ", " + std::to_string(m_nFilesUnread) + " could not be read" : std::string();
  std::string strStatus;
  if (bStopped) {
    strStatus = "Stopped after " + Counted(static_cast<std::uint64_t>(m_nFilesHandedOver), "file") + strUnread + ", " +
                SecondsText(elapsed);
  } else if (m_nFilesHandedOver == 0) {
    // Why nothing was searched, as far as the settings tell.
    strStatus = "No file to search was found in the rows searched";
    if (m_bHasEmptyMask) strStatus += "; a path row's Mask is empty, which matches no file";
    if (m_bCheckType)
      strStatus += "; Check type is on: only " + SearchedTypesText("and", false) + " files are searched";
  } else {
    strStatus = Counted(nSearched, "file") + " searched" + (strUnread.empty() ? " in " : strUnread + ", in ") +
                SecondsText(elapsed);
  }
  if (!bStopped && m_bScoresNoLine) strStatus += std::string("; ") + kScoresNoLineText;
  if (!bStopped && nRows == 0) {
    // Why nothing was found, where the settings tell.
    if (m_bHasStarMask) {
      strStatus +=
          "; a path row's Mask is *, which takes only names of one character or with a one-character "
          "extension: *.* takes every file";
    }
  }
  if (!m_strScope.empty()) strStatus += "; searched " + m_strScope;
  if (!m_strIndexUse.empty()) strStatus += "; " + m_strIndexUse;
  ShowEnd(strStatus);
  m_fnEnded();
}

void CRunPanel::ShowEnd(const std::string& strSummary) {
  if (m_unread.empty()) {
    m_statusLine.Show(strSummary, false);
    return;
  }
  // The first names and reasons in the line, all that are kept in its
  // tooltip.
  std::string strNamed;
  std::string strAll = "Could not be read:";
  for (std::size_t n = 0; n < m_unread.size(); ++n) {
    const std::string strFile = EscapeControls(UnreadText(m_unread[n]));
    if (n < kUnreadNamed) strNamed += (n == 0 ? ": " : "; ") + strFile;
    strAll += "\n" + strFile;
  }
  if (m_unread.size() > kUnreadNamed) strNamed += "; ...";
  if (static_cast<std::size_t>(m_nFilesUnread) > m_unread.size()) {
    strAll += "\n... and " + std::to_string(static_cast<std::size_t>(m_nFilesUnread) - m_unread.size()) + " more";
  }
  const std::string strLine = EscapeControls(strSummary) + strNamed;
  m_statusLine.Show(strLine, false, strLine + "\n\n" + strAll);
}

void CRunPanel::ShowRunning(bool bRunning) {
  if (bRunning) {
    m_pFocusBeforeRun = QApplication::focusWidget();
    // The list stays usable: scrolled, read, sorted by a header click.
    m_resultList.GetWindow()->setFocus(Qt::OtherFocusReason);
  }
  for (const int nId : kLockedDuringRun) {
    if (QWidget* pControl = m_dialog.GetDlgItem(nId)) pControl->setEnabled(!bRunning);
  }
  m_dialog.DragAcceptFiles(!bRunning);  // drops would add to the search list
  if (auto* pGo = qobject_cast<QPushButton*>(m_dialog.GetDlgItem(IDC_GO))) {
    // Same place, same shortcut: while "Stop", the shortcut is the
    // dialog's, which stops at once rather than after a button's press
    // is shown.
    pGo->setText(QString::fromLatin1(bRunning ? kStopText : kGoText));
    m_pStopKey->setEnabled(bRunning);
  }
  if (bRunning) {
    m_dialog.setCursor(Qt::BusyCursor);
  } else {
    m_dialog.unsetCursor();
    if (m_pFocusBeforeRun != nullptr && m_dialog.isAncestorOf(m_pFocusBeforeRun) && m_pFocusBeforeRun->isEnabled()) {
      m_pFocusBeforeRun->setFocus(Qt::OtherFocusReason);
    }
    m_pFocusBeforeRun = nullptr;
  }
}

void CRunPanel::ShowFound() {
  if (QWidget* pFound = m_dialog.GetDlgItem(IDC_FOUND)) SetWindowText(*pFound, m_strFound);
  FitFoundControl();
}

// The "Found:" control is made wide enough for its text: it grows to the
// left, with its label, into the search list, which gives up the room; a
// short text gives it back.
void CRunPanel::FitFoundControl() {
  auto* pFound = qobject_cast<QLabel*>(m_dialog.GetDlgItem(IDC_FOUND));
  QWidget* pLabel = m_dialog.GetDlgItem(IDC_FOUND_LABEL);
  QWidget* pList = m_dialog.GetDlgItem(IDC_SEARCH_LIST);
  if (pFound == nullptr || pLabel == nullptr || pList == nullptr) return;
  const int nTemplateWidth = pFound->width() - m_nFoundWidened;
  const int nWidened = std::clamp(pFound->sizeHint().width() - nTemplateWidth, 0, std::max(0, pList->width() / 2));
  const int nDelta = nWidened - m_nFoundWidened;
  if (nDelta == 0) return;
  pFound->setGeometry(pFound->x() - nDelta, pFound->y(), pFound->width() + nDelta, pFound->height());
  pLabel->move(pLabel->x() - nDelta, pLabel->y());
  pList->resize(pList->width() - nDelta, pList->height());
  m_nFoundWidened = nWidened;
}

}  // namespace wendax
