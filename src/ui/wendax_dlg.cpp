// The main dialog: its start, its data exchange, the routing of commands to
// the handlers, the layout on resizing and the About dialog.

#include "ui/wendax_dlg.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include <QKeySequence>
#include <QShortcut>

#include "platform/dialog_constants.h"
#include "ui/about_dlg.h"
#include "ui/resource_ids.h"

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
    {IDC_SEARCH_LIST, IDS_TIP_SEARCH_LIST},   {IDC_RESULT_LIST, IDS_TIP_RESULT_LIST},
    {IDC_DELETE_ALL, IDS_TIP_DELETE_ALL},     {IDC_DELETE, IDS_TIP_DELETE},
    {IDC_ADD, IDS_TIP_ADD},                   {IDC_LEVELS, IDS_TIP_LEVELS},
    {IDC_MASK, IDS_TIP_MASK},                 {IDC_OEM_CONVERT, IDS_TIP_OEM_CONVERT},
    {IDC_STATIC_FILES, IDS_TIP_STATIC_FILES}, {IDC_CHECK_TYPE, IDS_TIP_CHECK_TYPE},
};

// The process's current directory, however long; empty when it cannot be
// read (it was removed).
std::string CurrentDirectory() {
  std::string strBuffer(256, '\0');
  while (::getcwd(strBuffer.data(), strBuffer.size()) == nullptr) {
    if (errno != ERANGE) return std::string();
    strBuffer.resize(strBuffer.size() * 2);
  }
  strBuffer.resize(std::char_traits<char>::length(strBuffer.c_str()));
  return strBuffer;
}

}  // namespace

CWendaxDlg::CWendaxDlg(CPlatformServices& platform, QWidget* pParent)
    : CDialog(IDD_WENDAX_DIALOG, platform, pParent),
      m_hIcon(platform.Resources().LoadIcon(IDR_MAINFRAME)) {}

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
  auto* pAboutKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(pAboutKey, &QShortcut::activated, this, [this] { OnSysCommand(IDM_ABOUTBOX, 0); });

  setWindowIcon(m_hIcon);
  DragAcceptFiles(true);
  m_strStartDir = CurrentDirectory() + "/";
  m_resultList.SetupColumns();

  m_bCheckType = 1;
  m_fThreshold = 50.0f;
  m_strFound = std::to_string(m_resultList.GetItemCount());
  m_strMask = "*.*";
  m_nLevels = 99;
  UpdateData(false);

  SetUpLayout();
  SetUpToolTips();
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
    CAboutDlg dlgAbout(Platform(), this);
    dlgAbout.DoModal();
  } else {
    CDialog::OnSysCommand(nId, lParam);
  }
}

void CWendaxDlg::OnSize(int nType, int nWidth, int nHeight) {
  CDialog::OnSize(nType, nWidth, nHeight);
  // A refused layout leaves the window at the size it has been given and
  // the controls where they were.
  if (m_layout.Reposition() == 0) return;
  m_resultList.FitContentColumn();
  update();
}

// The search run is wired to "&GO" in a later step; until then the button
// does nothing.
void CWendaxDlg::OnGo() {}

// The search-list commands are wired in a later step; until then these
// handlers do nothing.
void CWendaxDlg::OnAdd() {}
void CWendaxDlg::OnBrowse() {}
void CWendaxDlg::OnDelete() {}
void CWendaxDlg::OnDeleteAll() {}
void CWendaxDlg::OnSelChangeSearchList() {}
void CWendaxDlg::OnDblClkSearchList() {}
void CWendaxDlg::OnDropFiles(const std::vector<std::string>& /*names*/) {}

// Writing the default file is wired in a later step; until then the cancel
// command ends the dialog the way "Just EX&IT" does.
void CWendaxDlg::OnSaveAndExit() { OnOK(); }

}  // namespace wendax
