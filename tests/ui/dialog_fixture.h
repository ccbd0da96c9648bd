#pragma once
// The main dialog for a test: started in an empty directory of its own (the
// start directory, where it looks for its default file), with its user
// settings in an empty folder of their own, the message boxes, the Open
// dialog and the file opener scripted, and ways to drive it as a user does:
// typing into fields, ticking boxes, pressing buttons and selecting rows of
// the search list.

#include <unistd.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "platform/list_box_widget.h"
#include "platform/message_boxes.h"
#include "searchlist/default_file.h"
#include "searchlist/search_list_names.h"
#include "ui/resource_ids.h"
#include "ui/wendax_dlg.h"
#include "ui/wendax_resources.h"

namespace wendax::testing {

// Where the dialog's default file is: in the start directory, where names
// are kept as typed, or in the configuration folder (when the start
// directory has none), where a relative name is made absolute.
enum class DefaultFilePlace { kStartDir, kConfigDir };

class CDialogFixture {
 public:
  // With kStartDir, the start directory holds a default file with the
  // built-in settings and no rows, unless the test writes its own.
  explicit CDialogFixture(DefaultFilePlace place = DefaultFilePlace::kStartDir)
      : m_place(place), m_strPreviousDir(CurrentDirectory()), m_previousConfig(qgetenv("XDG_CONFIG_HOME")) {
    if (::chdir(m_startDir.Path().c_str()) != 0) throw std::runtime_error("cannot enter the start directory");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_configDir.Path()));
    m_pPlatform = std::make_unique<CPlatformServices>(LoadWendaxResources());
    m_pPlatform->SetScripted(true);
  }
  ~CDialogFixture() {
    m_pDlg.reset();
    qputenv("XDG_CONFIG_HOME", m_previousConfig);
    [[maybe_unused]] const int nResult = ::chdir(m_strPreviousDir.c_str());
  }
  CDialogFixture(const CDialogFixture&) = delete;
  CDialogFixture& operator=(const CDialogFixture&) = delete;

  // Creates the dialog (it reads the default file of the start directory)
  // and shows it; `names` as the command line gives them.
  CWendaxDlg& Start(std::vector<std::string> names = {}) {
    if (m_place == DefaultFilePlace::kStartDir && !std::filesystem::exists(m_startDir / kDefaultFileName)) {
      m_startDir.WriteFile(kDefaultFileName, kBuiltInDefaultFile);
    }
    m_pDlg = std::make_unique<CWendaxDlg>(*m_pPlatform);
    m_pDlg->SetStartNames(std::move(names));
    if (!m_pDlg->Create()) throw std::runtime_error("cannot create the dialog");
    m_pDlg->show();
    return *m_pDlg;
  }

  CWendaxDlg& Dlg() { return *m_pDlg; }
  void EndDialog() { m_pDlg.reset(); }
  CPlatformServices& Platform() { return *m_pPlatform; }
  const std::vector<MessageBoxRecord>& Boxes() const { return m_pPlatform->MessageBoxes().Records(); }

  // The start directory; fixture files live in it too.
  const CTempDir& Dir() const { return m_startDir; }
  // What XDG_CONFIG_HOME names while the fixture lives.
  const CTempDir& ConfigDir() const { return m_configDir; }

  void Type(int nId, const std::string& bytes) {
    auto* pEdit = qobject_cast<QLineEdit*>(m_pDlg->GetDlgItem(nId));
    if (pEdit == nullptr) throw std::runtime_error("no such field");
    pEdit->setText(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  QString Shown(int nId) const {
    QWidget* pControl = m_pDlg->GetDlgItem(nId);
    if (auto* pEdit = qobject_cast<QLineEdit*>(pControl)) return pEdit->text();
    if (auto* pLabel = qobject_cast<QLabel*>(pControl)) return pLabel->text();
    return QString();
  }
  void Tick(int nId, bool bChecked) { qobject_cast<QCheckBox*>(m_pDlg->GetDlgItem(nId))->setChecked(bChecked); }
  void Press(int nId) { QTest::mouseClick(m_pDlg->GetDlgItem(nId), Qt::LeftButton); }

  // Lets the event loop run until the search run going on has ended (at
  // once when none does); false when it did not end within a minute.
  bool WaitForRunEnd() {
    return QTest::qWaitFor([this] { return !m_pDlg->IsRunning(); }, kLongestWait);
  }

  // Lets the event loop run until no thread of a run goes on any more (the
  // threads of a stopped run end at their next check), and then takes what
  // is left in the event queue; false when they did not end within a
  // minute. After it, nothing of a run can come any more.
  bool WaitForRunThreads() {
    if (!QTest::qWaitFor([this] { return !m_pDlg->HasRunThreads(); }, kLongestWait)) return false;
    QCoreApplication::processEvents();
    return true;
  }

  // Types `strName` into File/Path and presses "&Add".
  void Add(const std::string& strName) {
    Type(IDC_FILE_PATH, strName);
    Press(IDC_ADD);
  }

  // Selects `rows` of the search list as clicks with Ctrl would, the last
  // one becoming the current row; each change notifies the dialog.
  void SelectRows(const std::vector<int>& rows) {
    CListBoxWidget* pList = m_pDlg->m_searchList.GetWindow();
    pList->selectionModel()->clearSelection();
    for (const int nRow : rows) {
      pList->selectionModel()->setCurrentIndex(pList->model()->index(nRow, 0), QItemSelectionModel::Select);
    }
  }

  // The texts of the search list's rows, with "|mask|levels" after a path
  // row's text.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int nRow = 0; nRow < m_pDlg->m_searchList.GetCount(); ++nRow) {
      std::string strRow = m_pDlg->m_searchList.GetText(nRow);
      if (const PathEntry* pEntry = m_pDlg->m_searchList.Rows().PathEntryOf(nRow)) {
        strRow += "|" + pEntry->strMask + "|" + std::to_string(pEntry->nLevels);
      }
      rows.push_back(strRow);
    }
    return rows;
  }

 private:
  // What a wait on the dialog allows before it counts as failed.
  static constexpr int kLongestWait = 60000;

  // The settings the dialog starts with when it reads no file.
  static constexpr char kBuiltInDefaultFile[] = "Wendax 0.21 Defaultfile\r\n\r\n5000\r\n1\r\n0\r\n0\r\n*.*\r\n99\r\n";

  DefaultFilePlace m_place;
  CTempDir m_startDir;
  CTempDir m_configDir;
  std::string m_strPreviousDir;
  QByteArray m_previousConfig;
  std::unique_ptr<CPlatformServices> m_pPlatform;
  std::unique_ptr<CWendaxDlg> m_pDlg;
};

}  // namespace wendax::testing
