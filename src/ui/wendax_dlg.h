#pragma once
// The main dialog (template 102): the search settings with their controls,
// the result list, the search list with its commands, the search run, the
// default file that keeps settings and search list from one start to the
// next, the resizable layout, the tooltips, the window menu with the About
// item and the routing of every control's command to its handler.
//
// The dialog holds the settings and the handlers; helpers of one concern
// each do the rest: CRunPanel shows a search run, which goes on beside the
// window on other threads; CDefaultFileKeeper finds, reads and writes the
// default file; CRecentSearches offers the texts searched for last;
// CStatusLine says below the result rows what a command or run came to.
// The dialog addresses the controls of its template by their numbers
// (GetDlgItem), as the template names them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QIcon>

#include "platform/dialog.h"
#include "platform/tool_tip_ctrl.h"
#include "searchlist/path_entry.h"
#include "searchlist/search_list.h"
#include "ui/default_file_keeper.h"
#include "ui/layout_manager.h"
#include "ui/result_list.h"
#include "ui/search_list_box.h"
#include "ui/user_settings.h"

class QLabel;

namespace wendax {

class CIndexKeeper;
class CRecentSearches;
class CResultActions;
class CRunPanel;
class CStatusLine;

class CWendaxDlg : public CDialog {
  Q_OBJECT

 public:
  explicit CWendaxDlg(CPlatformServices& platform, QWidget* pParent = nullptr);
  ~CWendaxDlg() override;

  // Handlers of the commands of the controls.
  void OnGo();
  void OnAdd();
  void OnBrowse();
  void OnDelete();
  void OnDeleteAll();
  void OnSelChangeSearchList();
  void OnDblClkSearchList();
  void OnSaveAndExit();
  void OnDropFiles(const std::vector<std::string>& names) override;
  void OnSize(int nType, int nWidth, int nHeight) override;
  void OnSysCommand(unsigned nId, std::intptr_t lParam) override;

  // Adds a row `strName` to the search list, a path row with `entry`; the
  // index of the new row, or -1 when Check type refuses the name, it is
  // empty, a row has the same text byte for byte (with `bUpdate`, an
  // existing path row then takes the Mask and Levels settings), or the
  // default file could not keep it (which a message says).
  int AddToSearchList(const std::string& strName, bool bUpdate, std::optional<PathEntry> entry = std::nullopt);

  // Adds a name the program was started with: as the default file's rows
  // are taken, without the type test, a directory as a path row with the
  // Levels and Mask settings; the status line says why a name that is
  // neither a file nor a directory is not added.
  void AddStartName(const std::string& strName);

  // A name as the search list keeps it: as given, unless the default file
  // lives in the configuration folder, where a relative name is made
  // absolute, so that it names the same file from any start directory.
  std::string NameToKeep(const std::string& strName) const;

  // Adds `strName` as a file row when it is a readable file; as a path row,
  // or with Static files on as a file row per matching file below it, when
  // it is a directory. False when it is neither.
  bool AddFileOrPath(const std::string& strName, bool bUpdate);

  // Takes the settings and the search list from the default file at
  // `strPath`; false when it cannot be opened or its header is refused.
  bool LoadDefaultFile(const std::string& strPath);

  // Writes the settings and the search list to the default file at
  // `strPath`. False when it could not be written and the user chose to
  // keep the dialog open.
  bool SaveDefaultFile(const std::string& strPath);

  // Names to add to the search list at the start, after the default
  // file's rows (wendax FILE...); before Create.
  void SetStartNames(std::vector<std::string> names) { m_startNames = std::move(names); }

  // Whether a search run goes on.
  bool IsRunning() const;
  // The index of the searched directories, when the window menu keeps one.
  CIndexKeeper& IndexKeeper() { return *m_pIndexKeeper; }
  // Whether threads of a run go on: the run going on, or one stopped whose
  // threads have not noticed yet.
  bool HasRunThreads() const;

  // The status line below the result rows (how far a run has come, how
  // long it took); null before the first run.
  const QLabel* RunStatus() const;

  CLayoutManager& Layout() { return m_layout; }
  // The start directory with a '/' appended; empty when it was gone at the
  // start.
  const std::string& StartDir() const { return m_strStartDir; }
  // The default file, read at the start and saved back there: the start
  // directory's when it has one, else the configuration folder's.
  std::string DefaultFilePath() const;
  CUserSettings& UserSettings() { return m_userSettings; }
  // The commands of the result rows; null before the dialog is created.
  CResultActions* ResultActions() const { return m_pResultActions; }

  // Where the settings and the default file live, as the About dialog
  // says it.
  std::string SettingsPlaceText() const;

  // Shows `strText` in the status line below the result rows; a routine
  // note (a name added as asked) is only counted when several come
  // together (see CStatusLine::Collect).
  void ShowStatus(const std::string& strText, bool bRoutine = false);
  const CToolTipCtrl& ToolTip() const { return m_toolTip; }
  const QIcon& Icon() const { return m_icon; }

  CResultList m_resultList;     // control 1017
  CSearchListBox m_searchList;  // control 1005

  // The search settings, exchanged with their controls by DoDataExchange.
  std::string m_strSearch;      // 1000 search text
  float m_fThreshold = 0.0f;    // 1004 threshold in percent
  std::string m_strFound;       // 1007 hit counter
  std::string m_strFiles;       // 1010 search-list counter
  int m_bCheckType = 0;         // 1021 "Check &type"
  std::string m_strFilePath;    // 1022 file or path to add
  std::uint32_t m_nLevels = 0;  // 1026 depth of the next path added
  std::string m_strMask;        // 1025 mask of the next path added
  int m_bStaticFiles = 0;       // 1027 "Static files"
  int m_bOemConvert = 0;        // 1034 "OemConvert"

 signals:
  // A search run has ended, by itself or stopped, and its rows are sorted.
  void RunEnded();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool OnInitDialog() override;
  bool OnCommand(int nId, int nCode) override;
  void OnOK() override;
  void keyPressEvent(QKeyEvent* pEvent) override;
  void done(int nResult) override;
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

 private:
  void SetUpLayout();
  void SetUpToolTips();
  void ShowFilesCount();
  // Tells that `names` were not added: the default file could not keep them.
  void ShowNotStorable(const std::vector<std::string>& names);
  void OnFollowLinks();
  void OnKeepIndex();
  // The window's size and place, the column widths and the header sort,
  // kept in the user settings from the last time.
  void RestoreUserState();
  void SaveUserState();

  // Stops the run going on, if one does.
  void StopRun();
  // AddToSearchList with the type test or without it.
  int AddRow(const std::string& strName, bool bUpdate, std::optional<PathEntry> entry, bool bCheckType);

  CLayoutManager m_layout;
  std::string m_strStartDir;  // the start directory with a '/' appended
  CDefaultFileKeeper m_defaultFile{*this};
  CToolTipCtrl m_toolTip;
  QIcon m_icon;                  // icon 128
  CUserSettings m_userSettings;  // the settings beyond the default file

  CResultActions* m_pResultActions = nullptr;  // a child
  std::vector<std::string> m_startNames;
  // Made once the controls exist; before m_resultList goes.
  std::unique_ptr<CStatusLine> m_pStatusLine;
  std::unique_ptr<CRunPanel> m_pRunPanel;
  CRecentSearches* m_pRecentSearches = nullptr;  // a child
  CIndexKeeper* m_pIndexKeeper = nullptr;        // a child
};

}  // namespace wendax
