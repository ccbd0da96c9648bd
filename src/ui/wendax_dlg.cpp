// The main dialog: its start, its data exchange, the routing of commands to
// the handlers, the search-list commands, the start of a search run, the
// default file's settings, the layout on resizing and the About dialog.

#include "ui/wendax_dlg.h"

#include <memory>
#include <string>

#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>

#include "desktop/file_dialogs.h"
#include "desktop/text_codec.h"
#include "index/index_files.h"
#include "platform/dialog_constants.h"
#include "platform/message_boxes.h"
#include "platform/wait_cursor.h"
#include "run/search_options.h"
#include "searchlist/default_file.h"
#include "searchlist/search_list_files.h"
#include "searchlist/search_list_names.h"
#include "text/file_type.h"
#include "text/path_names.h"
#include "ui/about_dlg.h"
#include "ui/add_notes.h"
#include "ui/index_keeper.h"
#include "ui/main_dialog_tables.h"
#include "ui/recent_searches.h"
#include "ui/resource_ids.h"
#include "ui/result_actions.h"
#include "ui/run_panel.h"
#include "ui/status_line.h"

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

// The filters of the "..." dialog: a description and its patterns each.
constexpr char kBrowseFilter[] =
    "All types (*.TXT;*.HTM)|*.htm;*.html;*.txt|Text files (*.TXT)|*.txt|"
    "HTML Files (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*||";

constexpr char kNotValidText[] = "The given File/Path is not valid\n Add it anyway ?";
constexpr char kNotValidCaption[] = "Warning";
constexpr char kDropFailedCaption[] = "File/Path could not be set !";
constexpr char kDropProceedQuestion[] = " Proceed next file ?";
constexpr char kFollowLinksMenu[] = "Follow links to directories";
constexpr char kKeepIndexMenu[] = "Keep an index of the searched directories";
constexpr char kNotStorableCaption[] = "File/Path could not be set !";
constexpr char kNothingToSearchIn[] =
    "Nothing searched: the search list is empty; add files or directories with File/Path and Add, with ..., or "
    "by dropping them here";
constexpr char kNothingToSearchFor[] = "Nothing searched: the search text is empty";

}  // namespace

CWendaxDlg::CWendaxDlg(CPlatformServices& platform, QWidget* pParent)
    : CDialog(IDD_WENDAX_DIALOG, platform, pParent), m_icon(platform.Resources().LoadIcon(IDR_MAINFRAME)) {}

CWendaxDlg::~CWendaxDlg() {
  // A run still going on is stopped; its threads end by themselves.
  m_pRunPanel.reset();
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
  m_pStatusLine = std::make_unique<CStatusLine>(m_resultList.GetWindow(), m_searchList.Rows());
  m_pRunPanel =
      std::make_unique<CRunPanel>(*this, m_resultList, *m_pStatusLine, m_strFound, [this] { emit RunEnded(); });

  // The About item of the window menu, also on F1: a Linux window manager
  // keeps its own window menu, so F1 is the way to it from the keyboard.
  const std::string strAboutMenu = Platform().Resources().LoadString(IDS_ABOUTBOX);
  if (!strAboutMenu.empty()) {
    GetSystemMenu().AppendSeparator();
    GetSystemMenu().AppendItem(IDM_ABOUTBOX, strAboutMenu);
  }
  // Off unless the user settings say otherwise; it holds for every walk.
  GetSystemMenu().AppendCheckItem(IDM_FOLLOW_LINKS, kFollowLinksMenu, m_userSettings.FollowLinks());
  // Off unless the user settings say otherwise: the index costs disk space.
  m_pIndexKeeper = new CIndexKeeper(DefaultIndexBase(), this);
  m_pIndexKeeper->SetOn(m_userSettings.KeepIndex());
  connect(m_pIndexKeeper, &CIndexKeeper::Problem, this,
          [this](const std::string& strText) { ShowStatus(strText, false); });
  GetSystemMenu().AppendCheckItem(IDM_KEEP_INDEX, kKeepIndexMenu, m_userSettings.KeepIndex());
  auto* pAboutKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(pAboutKey, &QShortcut::activated, this, [this] { OnSysCommand(IDM_ABOUTBOX, 0); });

  for (const int nId : {IDC_GO, IDC_FILE_PATH, IDC_SEARCH_LIST}) {
    if (QWidget* pControl = GetDlgItem(nId)) pControl->installEventFilter(this);
  }
  setWindowIcon(m_icon);
  DragAcceptFiles(true);
  const std::string strStartDir = CurrentDirectory();
  m_strStartDir = strStartDir.empty() ? std::string() : strStartDir + "/";
  m_defaultFile.Locate(m_strStartDir);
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
  if (auto* pSearchText = qobject_cast<QLineEdit*>(GetDlgItem(IDC_SEARCH_TEXT))) {
    m_pRecentSearches = new CRecentSearches(
        pSearchText, m_userSettings,
        [this] {
          if (!IsRunning()) SendCommand(IDC_GO);
        },
        this);
  }
  RestoreUserState();
  // The names the program was started with come after the default file's
  // rows.
  m_pStatusLine->Collect("From the command line", [this] {
    for (const std::string& strName : m_startNames) AddStartName(strName);
  });
  m_startNames.clear();
  return true;
}

void CWendaxDlg::SetUpLayout() {
  m_layout.InitLayout(this);
  for (const main_dialog::LayoutEnrolment& enrolment : main_dialog::kLayoutEnrolments) {
    m_layout.AddControl(GetDlgItem(enrolment.nId), enrolment.nMove, enrolment.nGrow);
  }
  // The dialog is never made smaller than it starts, so no control anchored
  // to the right or bottom edge slides out of sight.
  setMinimumSize(size());
}

void CWendaxDlg::SetUpToolTips() {
  m_toolTip.Create(this);
  m_toolTip.Activate(true);
  for (const main_dialog::ToolTipEntry& tip : main_dialog::kToolTips) {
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
  } else if ((nId & 0xFFF0u) == IDM_KEEP_INDEX) {
    OnKeepIndex();
  } else {
    CDialog::OnSysCommand(nId, lParam);
  }
}

void CWendaxDlg::RestoreUserState() {
  const QByteArray geometry = m_userSettings.WindowGeometry();
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  m_resultList.SetUserWidths(m_userSettings.ColumnWidths());
  const CUserSettings::Sort sort = m_userSettings.LastSort();
  if (sort.nColumn == SORT_BY_SCORE || sort.nColumn == SORT_BY_FILE || sort.nColumn == SORT_BY_LINE) {
    m_resultList.SetLastHeaderSort({sort.nColumn, sort.bReversed});
  }
}

void CWendaxDlg::SaveUserState() {
  m_userSettings.SetWindowGeometry(saveGeometry());
  m_userSettings.SetColumnWidths(m_resultList.UserWidths());
  const CResultList::HeaderSort sort = m_resultList.LastHeaderSort();
  m_userSettings.SetLastSort({sort.nColumn, sort.bReversed});
}

void CWendaxDlg::done(int nResult) {
  // However the dialog ends, the window and the list look the same at the
  // next start.
  SaveUserState();
  CDialog::done(nResult);
}

void CWendaxDlg::OnKeepIndex() {
  const bool bKeepIndex = !m_userSettings.KeepIndex();
  m_userSettings.SetKeepIndex(bKeepIndex);
  m_pIndexKeeper->SetOn(bKeepIndex);
  GetSystemMenu().CheckItem(IDM_KEEP_INDEX, bKeepIndex);
}

void CWendaxDlg::OnFollowLinks() {
  const bool bFollowLinks = !m_userSettings.FollowLinks();
  m_userSettings.SetFollowLinks(bFollowLinks);
  GetSystemMenu().CheckItem(IDM_FOLLOW_LINKS, bFollowLinks);
}

std::string CWendaxDlg::DefaultFilePath() const { return m_defaultFile.Path(); }

std::string CWendaxDlg::SettingsPlaceText() const {
  const QByteArray settings = QFile::encodeName(m_userSettings.FilePath());
  return m_defaultFile.PlaceText(std::string(settings.constData(), static_cast<std::size_t>(settings.size())));
}

bool CWendaxDlg::IsRunning() const { return m_pRunPanel != nullptr && m_pRunPanel->IsRunning(); }

bool CWendaxDlg::HasRunThreads() const { return m_pRunPanel != nullptr && m_pRunPanel->HasRunThreads(); }

void CWendaxDlg::StopRun() {
  if (m_pRunPanel != nullptr) m_pRunPanel->Stop();
}

const QLabel* CWendaxDlg::RunStatus() const { return m_pStatusLine != nullptr ? m_pStatusLine->Label() : nullptr; }

void CWendaxDlg::OnSize(int nType, int nWidth, int nHeight) {
  CDialog::OnSize(nType, nWidth, nHeight);
  // A refused layout leaves the window at the size it has been given and
  // the controls where they were.
  if (m_layout.Reposition() == 0) return;
  m_resultList.FitColumnsToContents();
  update();
}

void CWendaxDlg::ShowFilesCount() { m_strFiles = std::to_string(m_searchList.Rows().Count()); }

void CWendaxDlg::ShowNotStorable(const std::vector<std::string>& names) {
  MessageBox(NotStorableText(names), kNotStorableCaption, MB_OK | MB_ICONERROR);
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
  if (m_searchList.GetCount() < 1) {
    ShowStatus(kNothingToSearchIn);
    return;
  }
  // A refused field has shown its box and keeps what the user typed,
  // selected, to be mended; no run starts with an old value.
  if (!UpdateData(true)) return;
  if (m_strSearch.empty()) {
    ShowStatus(kNothingToSearchFor);
    return;
  }
  m_resultList.DeleteAllItems();
  m_resultList.ApplyLastHeaderSort();

  const std::vector<int> selected = m_searchList.GetSelItems();
  CRunPanel::Run run;
  run.strSearch = m_strSearch;
  run.rows = m_searchList.Rows().RowsToSearch(selected);
  if (!selected.empty()) {
    // Said, since a forgotten selection would look like missing hits.
    run.strScope =
        std::to_string(run.rows.size()) + " of " + std::to_string(m_searchList.GetCount()) + " rows: the selection";
  }
  run.bHasEmptyMask = HasPathRowWithEmptyMask(run.rows);
  run.bCheckType = m_bCheckType != 0;
  // Files are read and scored on every CPU there is; the rows, counts and
  // their order are those of a search on one thread.
  run.options = MakeSearchOptions(
      SearchSettings{m_fThreshold, m_bCheckType != 0, m_bOemConvert != 0, m_userSettings.FollowLinks(), std::nullopt});

  // The rows' relative names are relative to the folder current now.
  m_pResultActions->SetRunSource(m_strSearch, CurrentDirectory());
  if (m_pRecentSearches != nullptr) m_pRecentSearches->Add(m_strSearch);
  // With the index kept, the search passes over what cannot hold a hit,
  // and the index of its directories is brought up to date beside it.
  if (std::shared_ptr<LoadedIndex> pIndex = m_pIndexKeeper->ForRun(run.strSearch, run.rows, run.options)) {
    run.options.pIndex = pIndex->pIndex.get();
    run.strIndexUse = IndexUseText(*pIndex);
    run.keepIndex = std::move(pIndex);
  }
  m_pRunPanel->Start(std::move(run));
}

void CWendaxDlg::ShowStatus(const std::string& strText, bool bRoutine) {
  if (m_pStatusLine != nullptr) m_pStatusLine->Note(strText, bRoutine);
}

void CWendaxDlg::keyPressEvent(QKeyEvent* pEvent) {
  const bool bEscape = pEvent->key() == Qt::Key_Escape;
  if (IsRunning()) {
    // Esc stops the run (and only the run); Enter starts nothing.
    if (bEscape) {
      m_pRunPanel->StopByEscape(pEvent->timestamp());
      pEvent->accept();
      return;
    }
    if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) {
      pEvent->accept();
      return;
    }
  }
  // Esc held down, or pressed twice, is one Esc to the user: the one that
  // stopped a run must not go on to end the dialog and lose its rows.
  if (bEscape &&
      (pEvent->isAutoRepeat() || (m_pRunPanel != nullptr && m_pRunPanel->IsSoonAfterEscapeStop(pEvent->timestamp())))) {
    pEvent->accept();
    return;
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

std::string CWendaxDlg::NameToKeep(const std::string& strName) const {
  // The configuration folder's default file is read from any directory:
  // a name relative to today's would mean another file tomorrow.
  if (strName.empty() || strName.front() == '/' || m_defaultFile.IsInStartDir()) return strName;
  const std::string strCurrent = CurrentDirectory();
  return strCurrent.empty() ? strName : MakeAbsolutePath(strName, strCurrent);
}

int CWendaxDlg::AddToSearchList(const std::string& strName, bool bUpdate, std::optional<PathEntry> entry) {
  return AddRow(strName, bUpdate, std::move(entry), m_bCheckType != 0);
}

void CWendaxDlg::AddStartName(const std::string& strName) {
  // Handed over by the desktop ("Open with", a drop on the launcher) as
  // often as typed: taken as the default file's rows are, with no type
  // test (the search still searches only the files Check type lets
  // through), a directory as a path row with the Levels and Mask set.
  UpdateData(true);
  if (OpensAsReadableFile(strName)) {
    AddRow(strName, true, std::nullopt, false);
  } else if (OpensAsDirectory(strName)) {
    AddRow(strName, true, PathEntry{m_nLevels, m_strMask}, false);
  } else {
    ShowStatus("Not added: " + strName + " is neither a readable file nor a directory");
  }
}

int CWendaxDlg::AddRow(const std::string& strTyped, bool bUpdate, std::optional<PathEntry> entry, bool bCheckType) {
  const std::string strName = NameToKeep(strTyped);
  // The rules (Check type, empty names, names the default file cannot
  // keep, repeats) are the search list's own; the status line says what
  // they did where they say nothing themselves.
  const PathEntry update{m_nLevels, m_strMask};
  const std::optional<PathEntry> addedEntry = entry;
  const AddResult added =
      m_searchList.Rows().Add(strName, AddRules{bCheckType, bUpdate ? &update : nullptr}, std::move(entry));
  if (const std::optional<AddNote> note = NoteOfAdd(m_searchList.Rows(), strName, added, bUpdate, addedEntry)) {
    ShowStatus(note->strText, note->bRoutine);
  }
  if (added.outcome == AddOutcome::kNotStorable) ShowNotStorable({strName});
  if (added.outcome != AddOutcome::kAdded) return -1;
  ShowFilesCount();
  UpdateData(false);
  return added.nIndex;
}

bool CWendaxDlg::AddFileOrPath(const std::string& strTyped, bool bUpdate) {
  UpdateData(true);
  const std::string strName = NameToKeep(strTyped);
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
  }
  const AddNote note = NoteOfExpansion(strName, expansion, m_bCheckType != 0);
  ShowStatus(note.strText, note.bRoutine);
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
  m_pStatusLine->Collect("Chosen", [&] {
    for (const std::string& strPath : *chosen) AddToSearchList(strPath, true);
  });
}

void CWendaxDlg::OnDropFiles(const std::vector<std::string>& names) {
  m_pStatusLine->Collect("Dropped", [&] {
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
  // What the line said of the rows (added, refused, searched) no longer
  // holds.
  if (m_pStatusLine != nullptr) m_pStatusLine->Clear();
  ShowFilesCount();
  UpdateData(false);
}

void CWendaxDlg::OnDeleteAll() {
  UpdateData(true);
  m_searchList.Rows().Clear();
  if (m_pStatusLine != nullptr) m_pStatusLine->Clear();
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
  std::optional<DefaultFileContents> contents = m_defaultFile.Read(strPath);
  if (!contents) return false;
  const DefaultFileSettings& settings = contents->settings;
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
  m_searchList.Rows().Assign(std::move(contents->list));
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

  return m_defaultFile.Write(strPath, settings, m_searchList.Rows().Rows());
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
