// The dialog's index: used by its searches, updated beside them, kept fresh
// by inotify.

#include "ui/index_keeper.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>

#include <QMetaObject>
#include <QSocketNotifier>

namespace wendax {

namespace {

// Directories watched at most: past that the index is still updated at
// each search, only not between searches.
constexpr std::size_t kMaxWatches = 8192;

// A write is reported when the writer closes the file, not at each chunk, so one long write does
// not start a string of updates.
constexpr std::uint32_t kWatchedEvents =
    IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

CIndexKeeper::CIndexKeeper(std::string strBase, QObject* pParent) : QObject(pParent), m_strBase(std::move(strBase)) {}

CIndexKeeper::~CIndexKeeper() {
  // The updater thread uses this object, so it is joined before the members go; closing the dialog
  // therefore waits for a running update to end.
  Unwatch();
  JoinUpdater();
}

void CIndexKeeper::JoinUpdater() {
  if (m_updater.joinable()) m_updater.join();
}

void CIndexKeeper::SetOn(bool bOn) {
  m_bOn = bOn;
  m_bProblemTold = false;
  // A running update is not stopped here; OnUpdateDone sees m_bOn false and then neither watches
  // nor starts another.
  if (!bOn) Unwatch();
}

std::shared_ptr<LoadedIndex> CIndexKeeper::ForRun(const std::string& strSearch, const std::vector<SearchListRow>& rows,
                                                  const SearchOptions& options) {
  if (!m_bOn || m_strBase.empty()) return nullptr;
  auto pLoaded = std::make_shared<LoadedIndex>(LoadSearchIndex(m_strBase, strSearch, rows, options));
  // The searched directories' index, brought up to date beside the run.
  std::vector<SearchListRow> pathRows;
  for (const SearchListRow& row : rows) {
    if (row.IsPathRow()) pathRows.push_back(row);
  }
  if (!pathRows.empty()) {
    m_rows = std::move(pathRows);
    m_options = options;
    // m_options outlives the run, so the run's stop token and index pointer are dropped: stopping
    // the search does not stop the update.
    m_options.stopToken = {};
    m_options.pIndex = nullptr;
    StartUpdate();
  }
  return pLoaded;
}

void CIndexKeeper::StartUpdate() {
  if (m_bUpdating) {
    // However many requests come during an update, they leave one flag and so one further update,
    // which takes the m_rows and m_options of that moment.
    m_bUpdateAgain = true;
    return;
  }
  // The last thread has reported but is still joinable, and assigning to a joinable std::thread
  // would end the program.
  JoinUpdater();
  m_bUpdating = true;
  m_bUpdateAgain = false;
  // The thread gets copies, because ForRun may replace m_rows and m_options while it works.
  m_updater = std::thread([this, strBase = m_strBase, rows = m_rows, options = m_options] {
    IndexUpdateReport report = UpdateSearchIndex(strBase, rows, options);
    // Queued, so OnUpdateDone runs on this object's own thread and the flags need no lock.
    QMetaObject::invokeMethod(
        this, [this, report = std::move(report)]() mutable { OnUpdateDone(std::move(report)); }, Qt::QueuedConnection);
  });
}

void CIndexKeeper::OnUpdateDone(IndexUpdateReport report) {
  m_bUpdating = false;
  if (!report.bDone && m_bOn && !m_bProblemTold) {
    m_bProblemTold = true;
    emit Problem("The index of the searched directories is not kept: " + report.strProblem);
  }
  ++m_nUpdatesDone;
  if (m_bOn) Watch();
  if (m_bOn && m_bUpdateAgain) StartUpdate();
  emit Updated();
}

void CIndexKeeper::Watch() {
  if (m_nInotify < 0) {
    m_nInotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_nInotify < 0) return;
    m_pNotifier = new QSocketNotifier(m_nInotify, QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, [this] { OnWatchEvents(); });
  }
  // Every directory below the rows (a watch added twice is one watch).
  for (const SearchListRow& row : AbsoluteRows(m_rows)) {
    std::error_code error;
    const auto add = [&](const std::string& strDir) {
      if (m_watches.size() >= kMaxWatches) return;
      const int nWatch = ::inotify_add_watch(m_nInotify, strDir.c_str(), kWatchedEvents | IN_ONLYDIR);
      if (nWatch >= 0) m_watches[nWatch] = strDir;
    };
    add(row.strText);
    for (auto it = std::filesystem::recursive_directory_iterator(
             row.strText, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      // is_directory follows links, so the second test leaves out linked directories, which the
      // walk does not enter either.
      if (it->is_directory(error) && !it->is_symlink(error)) add(it->path().string());
    }
  }
}

void CIndexKeeper::Unwatch() {
  if (m_nInotify < 0) return;
  // The notifier goes before its descriptor is closed, so it never polls a closed or reused
  // number; closing then drops the kernel's watches.
  delete m_pNotifier;
  m_pNotifier = nullptr;
  ::close(m_nInotify);
  m_nInotify = -1;
  m_watches.clear();
}

void CIndexKeeper::OnWatchEvents() {
  alignas(inotify_event) char buffer[16 * 1024];
  bool bChanged = false;
  for (;;) {
    // The descriptor is non-blocking: reading goes on until nothing is left, so a burst of events
    // becomes one StartUpdate.
    const ssize_t nRead = ::read(m_nInotify, buffer, sizeof buffer);
    if (nRead <= 0) break;
    bChanged = true;
  }
  // Any change below a searched directory: the next update reads what it
  // touched (and watches new directories).
  if (bChanged && m_bOn && !m_rows.empty()) StartUpdate();
}

}  // namespace wendax
