// The main dialog: its start, its data exchange, the routing of commands to
// the handlers, the search-list commands, the search run, the default file,
// the layout on resizing and the About dialog.

#include "ui/wendax_dlg.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStringListModel>

#include "desktop/atomic_file.h"
#include "desktop/file_dialogs.h"
#include "desktop/text_codec.h"
#include "platform/dialog_constants.h"
#include "platform/message_boxes.h"
#include "platform/wait_cursor.h"
#include "platform/window_text.h"
#include "run/search_options.h"
#include "run/search_run.h"
#include "searchlist/default_file.h"
#include "searchlist/default_file_location.h"
#include "searchlist/search_list_files.h"
#include "searchlist/search_list_names.h"
#include "text/file_type.h"
#include "text/path_names.h"
#include "ui/about_dlg.h"
#include "ui/resource_ids.h"
#include "ui/result_actions.h"
#include "ui/search_run_control.h"

namespace wendax {

namespace {

// The commands of the controls and their handlers, in the order a message
// map would list them. "Just EX&IT" (IDOK) has no entry: the dialog's OK
// handling ends it.
struct CommandEntry {
  int nId;
  int nCode;
  void (CWendaxDlg::*pHandler)();
};

constexpr CommandEntry kCommandMap[] = {
    {IDC_GO, BN_CLICKED, &CWendaxDlg::OnGo},
    {IDC_DELETE, BN_CLICKED, &CWendaxDlg::OnDelete},
    {IDC_DELETE_ALL, BN_CLICKED, &CWendaxDlg::OnDeleteAll},
    {IDCANCEL, BN_CLICKED, &CWendaxDlg::OnSaveAndExit},
    {IDC_SEARCH_LIST, LBN_DBLCLK, &CWendaxDlg::OnDblClkSearchList},
    {IDC_ADD, BN_CLICKED, &CWendaxDlg::OnAdd},
    {IDC_SEARCH_LIST, LBN_SELCHANGE, &CWendaxDlg::OnSelChangeSearchList},
    {IDC_BROWSE, BN_CLICKED, &CWendaxDlg::OnBrowse},
};

// The controls that follow the dialog's edges, in the order they enrol.
struct LayoutEnrolment {
  int nId;
  int nMove;
  int nGrow;
};

constexpr int kMoveCorner = LAYOUT_MOVE_DOWN | LAYOUT_MOVE_RIGHT;

constexpr LayoutEnrolment kLayoutEnrolments[] = {
    {IDOK, kMoveCorner, 0},
    {IDCANCEL, kMoveCorner, 0},
    {IDC_FOUND, kMoveCorner, 0},
    {IDC_CHECK_TYPE, kMoveCorner, 0},
    {IDC_FOUND_LABEL, kMoveCorner, 0},
    {IDC_DELETE, kMoveCorner, 0},
    {IDC_DELETE_ALL, kMoveCorner, 0},
    {IDC_FILES, kMoveCorner, 0},
    {IDC_SEARCH_LIST, LAYOUT_MOVE_DOWN, LAYOUT_GROW_RIGHT},
    {IDC_RESULT_LIST, 0, LAYOUT_GROW_RIGHT | LAYOUT_GROW_DOWN},
    {IDC_GO, LAYOUT_MOVE_RIGHT, 0},
    {IDC_PERCENT_LABEL, LAYOUT_MOVE_RIGHT, 0},
    {IDC_THRESHOLD_LABEL, LAYOUT_MOVE_RIGHT, 0},
    {IDC_THRESHOLD, LAYOUT_MOVE_RIGHT, 0},
    {IDC_SEARCH_TEXT, 0, LAYOUT_GROW_RIGHT},
    {IDC_FILE_PATH, LAYOUT_MOVE_DOWN, LAYOUT_GROW_RIGHT},
    {IDC_FILES_LABEL, kMoveCorner, 0},
    {IDC_FILE_PATH_LABEL, LAYOUT_MOVE_DOWN, 0},
    {IDC_ADD, kMoveCorner, 0},
    {IDC_MASK, kMoveCorner, 0},
    {IDC_MASK_LABEL, kMoveCorner, 0},
    {IDC_LEVELS, kMoveCorner, 0},
    {IDC_LEVELS_LABEL, kMoveCorner, 0},
    {IDC_STATIC_FILES, kMoveCorner, 0},
    {IDC_CHECK_GROUP, kMoveCorner, 0},
    {IDC_BROWSE, kMoveCorner, 0},
    {IDC_OEM_CONVERT, kMoveCorner, 0},
};

// The tooltips: a control and the string with its text, in the order added.
struct ToolTipEntry {
  int nId;
  int nStringId;
};

constexpr ToolTipEntry kToolTips[] = {
    {IDC_SEARCH_LIST, IDS_TIP_SEARCH_LIST},
    {IDC_RESULT_LIST, IDS_TIP_RESULT_LIST},
    {IDC_DELETE_ALL, IDS_TIP_DELETE_ALL},
    {IDC_DELETE, IDS_TIP_DELETE},
    {IDC_ADD, IDS_TIP_ADD},
    {IDC_LEVELS, IDS_TIP_LEVELS},
    {IDC_MASK, IDS_TIP_MASK},
    {IDC_OEM_CONVERT, IDS_TIP_OEM_CONVERT},
    {IDC_STATIC_FILES, IDS_TIP_STATIC_FILES},
    {IDC_CHECK_TYPE, IDS_TIP_CHECK_TYPE},
};

// The filters of the "..." dialog: a description and its patterns each.
constexpr char kBrowseFilter[] =
    "All types (*.TXT;*.HTM)|*.htm;*.html;*.txt|Text files (*.TXT)|*.txt|"
    "HTML Files (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*||";

// The controls that would change a run, or the search list it reads:
// disabled while a run goes on.
constexpr int kLockedDuringRun[] = {
    IDC_SEARCH_TEXT, IDC_THRESHOLD, IDC_SEARCH_LIST, IDC_FILE_PATH,  IDC_BROWSE,      IDC_ADD,          IDC_DELETE,
    IDC_DELETE_ALL,  IDC_LEVELS,    IDC_MASK,        IDC_CHECK_TYPE, IDC_OEM_CONVERT, IDC_STATIC_FILES,
};

constexpr char kGoText[] = "&GO";
constexpr char kStopText[] = "Stop";
constexpr char kNotAbleToSearchPath[] = "Not able to search path !\n Proceed next File/Path ?";
constexpr char kNotValidText[] = "The given File/Path is not valid\n Add it anyway ?";
constexpr char kNotValidCaption[] = "Warning";
constexpr char kDropFailedCaption[] = "File/Path could not be set !";
constexpr char kDropProceedQuestion[] = " Proceed next file ?";
constexpr char kBadHeaderText[] = "The dafaultfile could not be read !";
constexpr char kDefaultFileCaption[] = "WARNING!";
constexpr char kFollowLinksMenu[] = "Follow links to directories";
constexpr char kNotStorableCaption[] = "File/Path could not be set !";
// Names shown in one message at most; the rest are counted.
constexpr std::size_t kMaxNamesShown = 10;

// Seconds with two decimals, as the status line shows a run's time.
std::string SecondsText(std::chrono::nanoseconds elapsed) {
  char szSeconds[32];
  std::snprintf(szSeconds, sizeof szSeconds, "%.2f s", std::chrono::duration<double>(elapsed).count());
  return szSeconds;
}

}  // namespace

CWendaxDlg::CWendaxDlg(CPlatformServices& platform, QWidget* pParent)
    : CDialog(IDD_WENDAX_DIALOG, platform, pParent), m_icon(platform.Resources().LoadIcon(IDR_MAINFRAME)) {}

CWendaxDlg::~CWendaxDlg() {
  // A run still going on is stopped; its threads end by themselves.
  if (m_nAskedBox != 0) Platform().MessageBoxes().CloseAsked(m_nAskedBox);
  delete m_pRun;
  // Before the result list it acts on goes, with the members.
  delete m_pResultActions;
}

void CWendaxDlg::DoDataExchange(CDataExchange& dx) {
  CDialog::DoDataExchange(dx);
  ExchangeControl(dx, IDC_RESULT_LIST, m_resultList);
  ExchangeControl(dx, IDC_SEARCH_LIST, m_searchList);
  ExchangeText(dx, IDC_SEARCH_TEXT, m_strSearch);
  ExchangeFloat(dx, IDC_THRESHOLD, m_fThreshold);
  ExchangeText(dx, IDC_FOUND, m_strFound);
  ExchangeText(dx, IDC_FILES, m_strFiles);
  ExchangeCheck(dx, IDC_CHECK_TYPE, m_bCheckType);
  ExchangeText(dx, IDC_FILE_PATH, m_strFilePath);
  ExchangeUnsigned(dx, IDC_LEVELS, m_nLevels);
  ExchangeText(dx, IDC_MASK, m_strMask);
  ExchangeCheck(dx, IDC_STATIC_FILES, m_bStaticFiles);
  ExchangeCheck(dx, IDC_OEM_CONVERT, m_bOemConvert);
}

bool CWendaxDlg::OnInitDialog() {
  // The first exchange attaches the two lists to their controls.
  CDialog::OnInitDialog();

  // The About item of the window menu, also on F1: a Linux window manager
  // keeps its own window menu, so F1 is the way to it from the keyboard.
  const std::string strAboutMenu = Platform().Resources().LoadString(IDS_ABOUTBOX);
  if (!strAboutMenu.empty()) {
    GetSystemMenu().AppendSeparator();
    GetSystemMenu().AppendItem(IDM_ABOUTBOX, strAboutMenu);
  }
  // Off unless the user settings say otherwise; it holds for every walk.
  GetSystemMenu().AppendCheckItem(IDM_FOLLOW_LINKS, kFollowLinksMenu, m_userSettings.FollowLinks());
  auto* pAboutKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(pAboutKey, &QShortcut::activated, this, [this] { OnSysCommand(IDM_ABOUTBOX, 0); });

  for (const int nId : {IDC_GO, IDC_FILE_PATH, IDC_SEARCH_LIST}) {
    if (QWidget* pControl = GetDlgItem(nId)) pControl->installEventFilter(this);
  }
  m_pStopKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_G), this);
  m_pStopKey->setEnabled(false);
  connect(m_pStopKey, &QShortcut::activated, this, [this] { StopRun(); });
  setWindowIcon(m_icon);
  DragAcceptFiles(true);
  // The default file of the start directory, when it has one; otherwise
  // the one in the configuration folder, also for a start directory that
  // is gone.
  const std::string strStartDir = CurrentDirectory();
  m_strStartDir = strStartDir.empty() ? std::string() : strStartDir + "/";
  const QByteArray configDir = QFile::encodeName(CUserSettings::ConfigDirectory());
  m_defaultFile =
      LocateDefaultFile(m_strStartDir, std::string(configDir.constData(), static_cast<std::size_t>(configDir.size())));
  m_resultList.SetupColumns();

  m_bCheckType = 1;
  m_fThreshold = 50.0f;
  m_strFound = std::to_string(m_resultList.GetItemCount());
  m_strMask = "*.*";
  m_nLevels = 99;
  LoadDefaultFile(DefaultFilePath());
  UpdateData(false);

  SetUpLayout();
  SetUpToolTips();
  m_pResultActions = new CResultActions(*this, m_resultList, m_userSettings,
                                        [this](const std::string& strText) { ShowStatus(strText); });
  SetUpRecentSearches();
  RestoreUserState();
  // The names the program was started with come after the default file's
  // rows, added as "&Add" adds a typed name.
  CollectStatus("From the command line", [this] {
    for (const std::string& strName : m_startNames) {
      if (!AddFileOrPath(strName, true)) {
        ShowStatus("Not added: " + strName + " is neither a readable file nor a directory");
      }
    }
  });
  m_startNames.clear();
  return true;
}

void CWendaxDlg::SetUpLayout() {
  m_layout.InitLayout(this);
  for (const LayoutEnrolment& enrolment : kLayoutEnrolments) {
    m_layout.AddControl(GetDlgItem(enrolment.nId), enrolment.nMove, enrolment.nGrow);
  }
  // The dialog is never made smaller than it starts, so no control anchored
  // to the right or bottom edge slides out of sight.
  setMinimumSize(size());
}

void CWendaxDlg::SetUpToolTips() {
  m_toolTip.Create(this);
  m_toolTip.Activate(true);
  for (const ToolTipEntry& tip : kToolTips) {
    m_toolTip.AddTool(GetDlgItem(tip.nId), Platform().Resources().LoadString(tip.nStringId));
  }
}

bool CWendaxDlg::OnCommand(int nId, int nCode) {
  for (const CommandEntry& entry : kCommandMap) {
    if (entry.nId == nId && entry.nCode == nCode) {
      (this->*entry.pHandler)();
      return true;
    }
  }
  return CDialog::OnCommand(nId, nCode);
}

void CWendaxDlg::OnSysCommand(unsigned nId, std::intptr_t lParam) {
  if ((nId & 0xFFF0u) == IDM_ABOUTBOX) {
    CAboutDlg dlgAbout(Platform(), SettingsPlaceText(), this);
    dlgAbout.DoModal();
  } else if ((nId & 0xFFF0u) == IDM_FOLLOW_LINKS) {
    OnFollowLinks();
  } else {
    CDialog::OnSysCommand(nId, lParam);
  }
}

std::string CWendaxDlg::SettingsPlaceText() const {
  // The home folder as "~", which keeps the usual paths short.
  const QByteArray home = QFile::encodeName(QDir::homePath());
  const auto shortened = [&home](const std::string& strPath) {
    const std::string strHome(home.constData(), static_cast<std::size_t>(home.size()));
    if (!strHome.empty() && strHome != "/" && strPath.rfind(strHome + "/", 0) == 0) {
      return "~" + strPath.substr(strHome.size());
    }
    return strPath;
  };
  const QByteArray settings = QFile::encodeName(m_userSettings.FilePath());
  return "Settings: " + shortened(std::string(settings.constData(), static_cast<std::size_t>(settings.size()))) +
         "\nDefault file: " + shortened(DefaultFilePath());
}

void CWendaxDlg::SetUpRecentSearches() {
  auto* pEdit = qobject_cast<QLineEdit*>(GetDlgItem(IDC_SEARCH_TEXT));
  if (pEdit == nullptr) return;
  // The texts searched for last, newest first: offered as the text is
  // typed (any text that holds what is typed), all of them on Down.
  m_pRecentSearches = new QStringListModel(this);
  auto* pCompleter = new QCompleter(m_pRecentSearches, this);
  pCompleter->setCaseSensitivity(Qt::CaseInsensitive);
  pCompleter->setFilterMode(Qt::MatchContains);
  pCompleter->setModelSorting(QCompleter::UnsortedModel);
  pCompleter->setMaxVisibleItems(static_cast<int>(CUserSettings::kMaxRecentSearches));
  pEdit->setCompleter(pCompleter);
  pEdit->installEventFilter(this);
  // Enter while the texts are offered searches, as Enter in the field does
  // (with the text chosen among them, if one is); the completer alone
  // would only close the list. Filters installed later see events first.
  m_pRecentPopup = pCompleter->popup();
  m_pRecentPopup->installEventFilter(this);
  ShowRecentSearches();
}

void CWendaxDlg::ShowRecentSearches() {
  if (m_pRecentSearches == nullptr) return;
  QStringList texts;
  for (const std::string& strSearch : m_userSettings.RecentSearches()) texts.append(BytesToDisplay(strSearch));
  m_pRecentSearches->setStringList(texts);
}

void CWendaxDlg::RestoreUserState() {
  const QByteArray geometry = m_userSettings.WindowGeometry();
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  const std::vector<int> widths = m_userSettings.ColumnWidths();
  if (static_cast<int>(widths.size()) == m_resultList.GetColumnCount()) {
    // The Content column is fitted to what the others leave, as always.
    for (int nCol = 0; nCol < m_resultList.GetColumnCount(); ++nCol) {
      if (nCol != RESULT_COLUMN_CONTENT && widths[static_cast<std::size_t>(nCol)] > 0) {
        m_resultList.SetColumnWidth(nCol, widths[static_cast<std::size_t>(nCol)]);
      }
    }
    m_resultList.FitContentColumn();
  }
  const CUserSettings::Sort sort = m_userSettings.LastSort();
  if (sort.nColumn == SORT_BY_SCORE || sort.nColumn == SORT_BY_FILE || sort.nColumn == SORT_BY_LINE) {
    m_resultList.SetLastHeaderSort({sort.nColumn, sort.bReversed});
  }
}

void CWendaxDlg::SaveUserState() {
  m_userSettings.SetWindowGeometry(saveGeometry());
  std::vector<int> widths;
  for (int nCol = 0; nCol < m_resultList.GetColumnCount(); ++nCol) widths.push_back(m_resultList.GetColumnWidth(nCol));
  m_userSettings.SetColumnWidths(widths);
  const CResultList::HeaderSort sort = m_resultList.LastHeaderSort();
  m_userSettings.SetLastSort({sort.nColumn, sort.bReversed});
}

void CWendaxDlg::done(int nResult) {
  // However the dialog ends, the window and the list look the same at the
  // next start.
  SaveUserState();
  CDialog::done(nResult);
}

void CWendaxDlg::OnFollowLinks() {
  const bool bFollowLinks = !m_userSettings.FollowLinks();
  m_userSettings.SetFollowLinks(bFollowLinks);
  GetSystemMenu().CheckItem(IDM_FOLLOW_LINKS, bFollowLinks);
}

std::string CWendaxDlg::DefaultFilePath() const { return m_defaultFile.strPath; }

void CWendaxDlg::OnSize(int nType, int nWidth, int nHeight) {
  CDialog::OnSize(nType, nWidth, nHeight);
  // A refused layout leaves the window at the size it has been given and
  // the controls where they were.
  if (m_layout.Reposition() == 0) return;
  m_resultList.FitContentColumn();
  update();
}

void CWendaxDlg::ShowFilesCount() { m_strFiles = std::to_string(m_searchList.Rows().Count()); }

void CWendaxDlg::ShowNotStorable(const std::vector<std::string>& names) {
  std::string strText = names.size() == 1 ? "This name cannot be kept in the defaultfile"
                                          : std::to_string(names.size()) + " names cannot be kept in the defaultfile";
  strText += " (a line feed or the byte 0x1A in a name would change the file's lines), so ";
  strText += names.size() == 1 ? "it was not added:" : "they were not added:";
  for (std::size_t n = 0; n < names.size() && n < kMaxNamesShown; ++n) {
    strText += '\n';
    strText += EscapeControls(names[n]);
  }
  if (names.size() > kMaxNamesShown) {
    strText += "\n... and ";
    strText += std::to_string(names.size() - kMaxNamesShown);
    strText += " more";
  }
  MessageBox(strText, kNotStorableCaption, MB_OK | MB_ICONERROR);
}

// The search run: the selected rows of the search list, or all of them,
// searched for the search text on other threads, as wendax-cli searches
// them; hits come into the result list as they are found, and are sorted by
// score at the end. While a run goes on, the button reads "Stop" and stops
// it.
void CWendaxDlg::OnGo() {
  if (IsRunning()) {
    StopRun();
    return;
  }
  if (m_searchList.GetCount() < 1) return;
  // A refused field has shown its box and keeps what the user typed,
  // selected, to be mended; no run starts with an old value.
  if (!UpdateData(true)) return;
  if (m_strSearch.empty()) return;
  m_resultList.DeleteAllItems();
  m_resultList.ApplyLastHeaderSort();

  const std::vector<int> selected = m_searchList.GetSelItems();
  std::vector<SearchListRow> rows = m_searchList.Rows().RowsToSearch(selected);
  m_strRunScope.clear();
  if (!selected.empty()) {
    // Said, since a forgotten selection would look like missing hits.
    m_strRunScope =
        std::to_string(rows.size()) + " of " + std::to_string(m_searchList.GetCount()) + " rows: the selection";
  }
  m_bRunHasEmptyMask = HasPathRowWithEmptyMask(rows);
  // Files are read and scored on every CPU there is; the rows, counts and
  // their order are those of a search on one thread.
  const SearchOptions options = MakeSearchOptions(
      SearchSettings{m_fThreshold, m_bCheckType != 0, m_bOemConvert != 0, m_userSettings.FollowLinks(), std::nullopt});

  // The rows' relative names are relative to the folder current now.
  m_pResultActions->SetRunSource(m_strSearch, CurrentDirectory());
  m_userSettings.AddRecentSearch(m_strSearch);
  ShowRecentSearches();
  m_nFilesHandedOver = 0;
  m_strFound = "0/0";
  ShowFound();
  m_pRun = new CSearchRunControl(
      m_strSearch, std::move(rows), options, [this](CBackgroundSearch::News&& news) { OnRunNews(std::move(news)); },
      this);
  ShowRunning(true);
}

void CWendaxDlg::OnRunNews(CBackgroundSearch::News&& news) {
  if (!news.batches.empty()) m_resultList.AppendHits(std::move(news.batches));
  m_nFilesHandedOver = news.nFilesHandedOver;
  if (news.strUnavailablePath) AskAboutPath(*news.strUnavailablePath);
  if (news.bOver) {
    EndRun(news.summary.bInterrupted);
    return;
  }
  // Only the counts change while the run goes on; the other controls stay
  // as they are.
  m_strFound = std::to_string(m_resultList.GetItemCount()) + "/" + std::to_string(m_nFilesHandedOver);
  ShowFound();
  const std::string strProgress = std::to_string(m_nFilesHandedOver) + " files, " + SecondsText(m_pRun->Elapsed());
  ShowRunStatus(m_strRunScope.empty() ? "Searching: " + strProgress : "Searching " + m_strRunScope + "; " + strProgress,
                true);
}

// The box leaves the window usable, so that Stop and closing still work
// while it is up; the run waits for the answer.
void CWendaxDlg::AskAboutPath(const std::string& strPath) {
  m_nAskedBox =
      Platform().MessageBoxes().Ask(this, kNotAbleToSearchPath, strPath, MB_YESNO | MB_ICONERROR, [this](int nAnswer) {
        m_nAskedBox = 0;
        if (m_pRun != nullptr) m_pRun->Answer(nAnswer == IDYES);
      });
}

bool CWendaxDlg::HasRunThreads() const {
  const QList<CSearchRunControl*> runs = findChildren<CSearchRunControl*>(Qt::FindDirectChildrenOnly);
  return std::any_of(runs.begin(), runs.end(), [](const CSearchRunControl* pRun) { return !pRun->AreThreadsOver(); });
}

void CWendaxDlg::StopRun() {
  if (m_pRun == nullptr) return;
  m_pRun->Stop();
  EndRun(true);
}

// The end of a run, by itself or stopped: the rows found so far stay,
// sorted by score, and "Found:" shows their number.
void CWendaxDlg::EndRun(bool bStopped) {
  if (m_nAskedBox != 0) Platform().MessageBoxes().CloseAsked(m_nAskedBox);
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
  UpdateData(false);
  FitFoundControl();
  m_resultList.SortForDisplay();
  m_resultList.FitColumnsToContents();
  ShowRunning(false);
  const std::string strFiles = std::to_string(m_nFilesHandedOver) + " files";
  std::string strStatus = bStopped ? "Stopped after " + strFiles + ", " + SecondsText(elapsed)
                                   : strFiles + " searched in " + SecondsText(elapsed);
  if (!bStopped && m_nFilesHandedOver == 0) {
    // Why nothing was searched, as far as the settings tell.
    strStatus = "No file to search was found in the rows searched";
    if (m_bRunHasEmptyMask) strStatus += "; a path row's Mask is empty, which matches no file";
    if (m_bCheckType != 0)
      strStatus += "; Check type is on: only " + SearchedTypesText("and", false) + " files are searched";
  }
  if (!m_strRunScope.empty()) strStatus += "; searched " + m_strRunScope;
  ShowRunStatus(strStatus, false);
  emit RunEnded();
}

void CWendaxDlg::ShowRunning(bool bRunning) {
  if (bRunning) {
    m_pFocusBeforeRun = QApplication::focusWidget();
    // The list stays usable: scrolled, read, sorted by a header click.
    m_resultList.GetWindow()->setFocus(Qt::OtherFocusReason);
  }
  for (const int nId : kLockedDuringRun) {
    if (QWidget* pControl = GetDlgItem(nId)) pControl->setEnabled(!bRunning);
  }
  DragAcceptFiles(!bRunning);  // drops would add to the search list
  if (auto* pGo = qobject_cast<QPushButton*>(GetDlgItem(IDC_GO))) {
    // Same place, same shortcut: while "Stop", the shortcut is the
    // dialog's, which stops at once rather than after a button's press
    // is shown.
    pGo->setText(QString::fromLatin1(bRunning ? kStopText : kGoText));
    m_pStopKey->setEnabled(bRunning);
  }
  if (bRunning) {
    setCursor(Qt::BusyCursor);
  } else {
    unsetCursor();
    if (m_pFocusBeforeRun != nullptr && isAncestorOf(m_pFocusBeforeRun) && m_pFocusBeforeRun->isEnabled()) {
      m_pFocusBeforeRun->setFocus(Qt::OtherFocusReason);
    }
    m_pFocusBeforeRun = nullptr;
  }
}

void CWendaxDlg::ShowFound() {
  if (QWidget* pFound = GetDlgItem(IDC_FOUND)) SetWindowText(*pFound, m_strFound);
  FitFoundControl();
}

// The "Found:" control is made wide enough for its text: it grows to the
// left, with its label, into the search list, which gives up the room; a
// short text gives it back.
void CWendaxDlg::FitFoundControl() {
  auto* pFound = qobject_cast<QLabel*>(GetDlgItem(IDC_FOUND));
  QWidget* pLabel = GetDlgItem(IDC_FOUND_LABEL);
  QWidget* pList = GetDlgItem(IDC_SEARCH_LIST);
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

void CWendaxDlg::ShowStatus(const std::string& strText, bool bRoutine) {
  if (m_pStatusNotes != nullptr) {
    m_pStatusNotes->push_back({strText, bRoutine});
    return;
  }
  ShowRunStatus(EscapeControls(strText), false);
}

void CWendaxDlg::CollectStatus(const std::string& strWhat, const std::function<void()>& fnAdd) {
  std::vector<StatusNote> notes;
  const int nBefore = m_searchList.GetCount();
  m_pStatusNotes = &notes;
  fnAdd();
  m_pStatusNotes = nullptr;
  if (notes.empty()) return;
  if (notes.size() == 1) {
    ShowStatus(notes.front().strText);
    return;
  }
  // What went as asked is counted; what did not is said one by one.
  const int nAdded = m_searchList.GetCount() - nBefore;
  std::string strStatus = strWhat + ": " + std::to_string(nAdded) + (nAdded == 1 ? " row" : " rows") + " added";
  for (const StatusNote& note : notes) {
    if (!note.bRoutine) strStatus += "; " + note.strText;
  }
  ShowStatus(strStatus);
}

void CWendaxDlg::ShowRunStatus(const std::string& strText, bool bBusy) {
  if (m_pRunFooter == nullptr) {
    m_pRunFooter = new QWidget;
    auto* pLayout = new QHBoxLayout(m_pRunFooter);
    pLayout->setContentsMargins(2, 1, 2, 1);
    m_pBusy = new QProgressBar;
    m_pBusy->setRange(0, 0);  // busy: no end known
    m_pBusy->setTextVisible(false);
    m_pBusy->setFixedSize(60, m_pRunFooter->fontMetrics().height() - 2);
    m_pRunStatus = new QLabel;
    pLayout->addWidget(m_pBusy);
    pLayout->addWidget(m_pRunStatus, 1);
    m_resultList.GetWindow()->SetFooter(m_pRunFooter);
  }
  m_pBusy->setVisible(bBusy);
  SetWindowText(*m_pRunStatus, strText);
}

void CWendaxDlg::keyPressEvent(QKeyEvent* pEvent) {
  if (IsRunning()) {
    // Esc stops the run (and only the run); Enter starts nothing.
    if (pEvent->key() == Qt::Key_Escape) {
      StopRun();
      pEvent->accept();
      return;
    }
    if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) {
      pEvent->accept();
      return;
    }
  }
  CDialog::keyPressEvent(pEvent);
}

bool CWendaxDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
  if (pEvent->type() != QEvent::KeyPress) return CDialog::eventFilter(pWatched, pEvent);
  const auto* pKey = static_cast<QKeyEvent*>(pEvent);
  const bool bEnter = pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter;
  // Enter on the focused button would press it, even as "Stop": during a
  // run, Enter does nothing anywhere.
  if (IsRunning() && bEnter && pWatched == GetDlgItem(IDC_GO)) return true;
  // Down in the search field offers every recent search text.
  if (pKey->key() == Qt::Key_Down && pKey->modifiers() == Qt::NoModifier && pWatched == GetDlgItem(IDC_SEARCH_TEXT)) {
    auto* pEdit = static_cast<QLineEdit*>(pWatched);
    if (pEdit->completer() != nullptr && m_pRecentSearches->rowCount() > 0) {
      pEdit->completer()->setCompletionPrefix(QString());
      pEdit->completer()->complete();
      return true;
    }
  }
  if (bEnter && pWatched == m_pRecentPopup) {
    auto* pEdit = qobject_cast<QLineEdit*>(GetDlgItem(IDC_SEARCH_TEXT));
    const QModelIndex chosen = m_pRecentPopup->currentIndex();
    if (pEdit != nullptr && chosen.isValid()) pEdit->setText(chosen.data().toString());
    m_pRecentPopup->hide();
    if (!IsRunning()) SendCommand(IDC_GO);
    return true;
  }
  // Enter in File/Path adds the name, as "&Add" does, rather than search.
  if (bEnter && pWatched == GetDlgItem(IDC_FILE_PATH)) {
    if (!IsRunning()) SendCommand(IDC_ADD);
    return true;
  }
  // Delete removes the selected rows of the search list, as "&Del" does.
  if (pKey->matches(QKeySequence::Delete) && pWatched == GetDlgItem(IDC_SEARCH_LIST)) {
    if (!IsRunning()) SendCommand(IDC_DELETE);
    return true;
  }
  return CDialog::eventFilter(pWatched, pEvent);
}

int CWendaxDlg::AddToSearchList(const std::string& strName, bool bUpdate, std::optional<PathEntry> entry) {
  // The rules (Check type, empty names, names the default file cannot
  // keep, repeats) are the search list's own; the status line says what
  // they did where they say nothing themselves.
  const PathEntry update{m_nLevels, m_strMask};
  const std::optional<PathEntry> addedEntry = entry;
  const AddResult added =
      m_searchList.Rows().Add(strName, AddRules{m_bCheckType != 0, bUpdate ? &update : nullptr}, std::move(entry));
  ShowAddOutcome(strName, added, bUpdate, addedEntry);
  if (added.outcome == AddOutcome::kNotStorable) ShowNotStorable({strName});
  if (added.outcome != AddOutcome::kAdded) return -1;
  ShowFilesCount();
  UpdateData(false);
  return added.nIndex;
}

void CWendaxDlg::ShowAddOutcome(const std::string& strName, const AddResult& added, bool bUpdate,
                                const std::optional<PathEntry>& entry) {
  switch (added.outcome) {
    case AddOutcome::kRefusedByType:
      ShowStatus(ProbeName(strName).kind == NameKind::kDirectory
                     ? "Not added: " + strName + " is a directory, and Check type is on (untick it to add a directory)"
                     : "Not added: " + strName + " is no " + SearchedTypesText("or", false) +
                           " file, and Check type is on");
      return;
    case AddOutcome::kAlreadyListed: {
      const int nRow = m_searchList.Rows().Find(strName);
      const bool bPathRow = m_searchList.Rows().PathEntryOf(nRow) != nullptr;
      ShowStatus(bUpdate && bPathRow ? "Already in the list: " + strName + "; its Mask and Levels are updated"
                                     : "Already in the list: " + strName);
      return;
    }
    case AddOutcome::kAdded: break;
    default: return;  // said by a box, or nothing typed
  }
  if (!entry) {
    ShowStatus("Added: " + strName, true);
  } else if (entry->strMask.empty()) {
    ShowStatus("Added: " + strName + ", but its Mask is empty" +
               (entry->nLevels == 0 ? std::string(" and its Levels 0, as a selected file row leaves them") : "") +
               ": it matches no file");
  } else if (entry->nLevels == 0) {
    ShowStatus("Added: " + strName + " with Levels 0: only the files directly in it are searched");
  } else {
    ShowStatus("Added: " + strName, true);
  }
}

bool CWendaxDlg::AddFileOrPath(const std::string& strName, bool bUpdate) {
  UpdateData(true);
  if (OpensAsReadableFile(strName)) {
    AddToSearchList(strName, bUpdate);
    return true;
  }

  // A directory: opened, never made the process's current directory, so
  // relative names elsewhere keep their meaning.
  const CWaitCursor wait;
  if (m_bStaticFiles == 0) {
    if (!OpensAsDirectory(strName)) return false;
    // One path row with the Mask and Levels settings as they are.
    AddToSearchList(strName, bUpdate, PathEntry{m_nLevels, m_strMask});
    return true;
  }

  // Every matching file below the directory becomes a file row, all shown
  // at once when the walk is done.
  if (m_strMask.empty()) m_strMask = "*.*";
  const PathEntry walk{m_nLevels, m_strMask};
  const ExpansionResult expansion =
      ExpandDirectory(m_searchList.Rows(), strName, walk, AddRules{m_bCheckType != 0, bUpdate ? &walk : nullptr},
                      m_userSettings.FollowLinks());
  if (!expansion.bOpened) return false;
  if (expansion.nAdded > 0) {
    ShowFilesCount();
    UpdateData(false);
    ShowStatus("Added: " + std::to_string(expansion.nAdded) + (expansion.nAdded == 1 ? " file" : " files") + " from " +
                   strName,
               true);
  } else {
    ShowStatus("No file from " + strName + " added: none below it matches the Mask" +
               (m_bCheckType != 0 ? std::string(" and Check type") : "") + ", or all are listed");
  }
  if (!expansion.notStorable.empty()) ShowNotStorable(expansion.notStorable);
  return true;
}

void CWendaxDlg::OnAdd() {
  UpdateData(true);
  if (m_strFilePath.empty()) return;
  if (AddFileOrPath(m_strFilePath, true)) return;
  // Yes adds the name as typed, as a file row (Check type still applies):
  // the file may appear later, and a search passes over it until then.
  if (MessageBox(kNotValidText, kNotValidCaption, MB_YESNO | MB_ICONERROR) == IDYES) {
    AddToSearchList(m_strFilePath, true);
  }
}

void CWendaxDlg::OnBrowse() {
  UpdateData(true);
  const FileDialogAnswer chosen = Platform().FileDialogs().GetOpenFileNames(
      this, kBrowseFilter, OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
  if (!chosen) return;
  CollectStatus("Chosen", [&] {
    for (const std::string& strPath : *chosen) AddToSearchList(strPath, true);
  });
}

void CWendaxDlg::OnDropFiles(const std::vector<std::string>& names) {
  CollectStatus("Dropped", [&] {
    for (std::size_t nIndex = 0; nIndex < names.size(); ++nIndex) {
      if (AddFileOrPath(names[nIndex], false)) continue;
      std::string strCaption = kDropFailedCaption;
      if (nIndex + 1 < names.size()) strCaption += kDropProceedQuestion;
      if (MessageBox(names[nIndex], strCaption, MB_YESNO | MB_ICONERROR) != IDYES) return;
    }
  });
}

void CWendaxDlg::OnDelete() {
  UpdateData(true);
  // Every selected row at once; a row's PathEntry goes with it.
  m_searchList.Rows().Remove(m_searchList.GetSelItems());
  ShowFilesCount();
  UpdateData(false);
}

void CWendaxDlg::OnDeleteAll() {
  UpdateData(true);
  m_searchList.Rows().Clear();
  ShowFilesCount();
  UpdateData(false);
}

void CWendaxDlg::OnSelChangeSearchList() {
  UpdateData(true);
  const int nCurrent = m_searchList.GetCurSel();
  if (nCurrent == LB_ERR) return;
  m_strFilePath = m_searchList.GetText(nCurrent);
  PathEntry settings = m_searchList.Rows().SettingsWhenSelected(nCurrent);
  m_strMask = std::move(settings.strMask);
  m_nLevels = settings.nLevels;
  UpdateData(false);
}

void CWendaxDlg::OnDblClkSearchList() {
  const int nCurrent = m_searchList.GetCurSel();
  if (nCurrent == LB_ERR) return;
  const std::string strText = m_searchList.GetText(nCurrent);
  if (strText.empty()) return;
  UpdateData(true);
  const int nType = SearchedFileType(strText, m_bCheckType != 0);
  // The program gets the absolute path as its one argument: no byte of the
  // name is read by a shell, and the path never looks like an option.
  const std::string strPath = MakeAbsolutePath(strText, CurrentDirectory());
  if (nType == FILETYPE_TEXT) {
    Platform().FileOpener().OpenInTextEditor(strPath);
  } else if (nType == FILETYPE_HTML) {
    Platform().FileOpener().OpenWithDesktop(strPath);
  }
}

bool CWendaxDlg::LoadDefaultFile(const std::string& strPath) {
  DefaultFileLoad load = ReadDefaultFile(strPath);
  if (load.status == DefaultFileStatus::kCannotOpen) return false;
  if (load.status == DefaultFileStatus::kBadHeader) {
    MessageBox(kBadHeaderText, kDefaultFileCaption, MB_ICONERROR | MB_OK);
    return false;
  }
  // No regular file (a FIFO, say, which is not read) or one too large: said
  // as clearly, and nothing is taken over.
  if (load.status != DefaultFileStatus::kLoaded) {
    MessageBox(std::string("The defaultfile could not be read !\n") + EscapeControls(strPath) + "\n" +
                   DefaultFileLoadProblem(load),
               kDefaultFileCaption, MB_ICONERROR | MB_OK);
    return false;
  }
  const DefaultFileSettings& settings = load.contents.settings;
  m_strSearch = settings.strSearch;
  m_fThreshold = settings.fThreshold;
  m_bCheckType = settings.bCheckType ? 1 : 0;
  m_bOemConvert = settings.bOemConvert ? 1 : 0;
  m_bStaticFiles = settings.bStaticFiles ? 1 : 0;
  m_strMask = settings.strMask;
  m_nLevels = settings.nLevels;
  UpdateData(false);

  // The rows are taken as they are: no type test, no test that they exist;
  // they replace the list in one change.
  m_searchList.Rows().Assign(std::move(load.contents.list));
  ShowFilesCount();
  UpdateData(false);
  return true;
}

bool CWendaxDlg::SaveDefaultFile(const std::string& strPath) {
  UpdateData(true);
  DefaultFileSettings settings;
  settings.strSearch = m_strSearch;
  settings.fThreshold = m_fThreshold;
  settings.bCheckType = m_bCheckType != 0;
  settings.bOemConvert = m_bOemConvert != 0;
  settings.bStaticFiles = m_bStaticFiles != 0;
  settings.strMask = m_strMask;
  settings.nLevels = m_nLevels;

  // A file that would read back as something else is not written.
  std::string strReason;
  const std::optional<std::string> bytes = FormatDefaultFile(settings, m_searchList.Rows().Rows(), &strReason);
  // The configuration folder is made when the file first goes there.
  const bool bFolderReady = m_defaultFile.bInStartDir || strPath != m_defaultFile.strPath ||
                            MakeConfigDirectory(FolderOf(strPath), strReason);
  AtomicWriteError error;
  if (bytes && bFolderReady) {
    if (WriteFileAtomically(strPath, *bytes, error)) return true;
    strReason = error.strReason;
  }
  // The old file is still there as it was; the user decides whether the
  // settings may be lost.
  const std::string strText = "The defaultfile could not be written !\n" + EscapeControls(strPath) + "\n" + strReason +
                              "\n Exit without saving ?";
  return MessageBox(strText, kDefaultFileCaption, MB_YESNO | MB_ICONERROR) == IDYES;
}

void CWendaxDlg::OnSaveAndExit() {
  // Closing the window during a run stops it first.
  StopRun();
  if (!SaveDefaultFile(DefaultFilePath())) return;
  OnOK();
}

void CWendaxDlg::OnOK() {
  StopRun();
  CDialog::OnOK();
}

}  // namespace wendax
