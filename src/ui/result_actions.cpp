// The result rows' commands, their menu and keys, and the score window.

#include "ui/result_actions.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "desktop/atomic_file.h"
#include "desktop/text_codec.h"
#include "desktop/uri_list.h"
#include "match/fuzzy_matcher.h"
#include "match/score_explanation.h"
#include "platform/dialog.h"
#include "searchlist/search_list_names.h"
#include "text/ascii_case.h"
#include "text/counted.h"
#include "text/file_type.h"
#include "text/path_names.h"
#include "ui/result_list.h"
#include "ui/user_settings.h"

namespace wendax {

namespace {

// What an export can be: the Save dialog's filters, in this order, each
// with the extension that its name gets when none is typed.
struct ExportType {
  const char* pszDescription;
  const char* pszExtension;
  OutputFormat format;
};
constexpr ExportType kExportTypes[] = {
    {"Tab-separated lines, as wendax-cli prints them", ".tsv", OutputFormat::kPlain},
    {"JSON lines, as wendax-cli --json prints them", ".jsonl", OutputFormat::kJson},
};
// Offered without an extension, so that the filter chosen gives it one.
constexpr char kExportName[] = "wendax-rows";
constexpr char kOpenFailedCaption[] = "Open";
constexpr char kExportFailedCaption[] = "Export";
constexpr char kCopiedFileName[] = "Copied the file name";
constexpr char kCopiedFileNameNotExact[] =
    "Copied the file name; it is not UTF-8, so its text shows other bytes: a file manager takes the copy's file "
    "URI, which holds them exactly";

// Text for the clipboard: each line of `bytes` shown as the list shows it
// (UTF-8, or Windows-1252 where it is not), so that one line that is not
// UTF-8 does not change how the others read.
QString LinesToDisplay(std::string_view bytes) {
  QString text;
  while (!bytes.empty()) {
    const std::size_t nEnd = bytes.find('\n');
    // The line feed stays with its line, and a last line without one is taken whole: "ab\ncd" is
    // cut into 3 and 2 bytes. A piece has at least one byte, so the loop ends.
    const std::size_t nLength = nEnd == std::string_view::npos ? bytes.size() : nEnd + 1;
    text += BytesToDisplay(bytes.substr(0, nLength));
    bytes.remove_prefix(nLength);
  }
  return text;
}

std::string Rows(int nCount) { return Counted(static_cast<std::uint64_t>(nCount), "row"); }

std::string ExportFilter() {
  std::string strFilter;
  for (const ExportType& type : kExportTypes) {
    strFilter += std::string(type.pszDescription) + "|*" + type.pszExtension + "|";
  }
  return strFilter + "|";
}

bool EndsWithIgnoringAsciiCase(std::string_view strName, std::string_view strEnd) {
  return strName.size() >= strEnd.size() &&
         EqualsIgnoringAsciiCase(strName.substr(strName.size() - strEnd.size()), strEnd);
}

// The format of an export to `chosen`: a name that ends in one of the
// extensions (or in ".json") is of that format, whatever the filter;
// otherwise the filter in effect tells. Nothing for a filter that is none
// of kExportTypes.
std::optional<OutputFormat> ExportFormatOf(const SaveFileAnswer& chosen) {
  if (EndsWithIgnoringAsciiCase(chosen.strPath, ".json")) return OutputFormat::kJson;
  for (const ExportType& type : kExportTypes) {
    if (EndsWithIgnoringAsciiCase(chosen.strPath, type.pszExtension)) return type.format;
  }
  if (chosen.nFilter < 0 || chosen.nFilter >= static_cast<int>(std::size(kExportTypes))) return std::nullopt;
  return kExportTypes[chosen.nFilter].format;
}

}  // namespace

// The dialog becomes the QObject parent, so this object lives no longer than the dialog does. The
// list needs its window before this runs: without one, no menu, double click or key is connected,
// and nothing here connects them later.
CResultActions::CResultActions(CDialog& dialog, CResultList& list, CUserSettings& settings,
                               std::function<void(const std::string&)> fnStatus)
    : QObject(&dialog), m_dialog(dialog), m_list(list), m_settings(settings), m_fnStatus(std::move(fnStatus)) {
  CListViewWidget* pWindow = m_list.GetWindow();
  if (pWindow == nullptr) return;
  // Rows are selected as in a file manager: Ctrl and Shift add to it.
  pWindow->setSelectionMode(QAbstractItemView::ExtendedSelection);
  pWindow->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scroll area such as this list, Qt gives the point relative to the viewport, not to the
  // whole widget with its header, so the viewport has to map it.
  connect(pWindow, &QWidget::customContextMenuRequested, this,
          [this, pWindow](const QPoint& point) { ShowRowMenu(pWindow->viewport()->mapToGlobal(point)); });
  connect(pWindow, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) OnOpen();
  });
  // The filter sees key presses before the list does, which lets it replace the list's own
  // handling of them.
  pWindow->installEventFilter(this);
}

CResultActions::~CResultActions() = default;

void CResultActions::SetRunSource(std::string strSearch, std::string strDirectory) {
  m_strRunSearch = std::move(strSearch);
  m_strRunDirectory = std::move(strDirectory);
}

// Prefers the current row, even when it is not selected, and falls back to the first index of the
// selection, which need not be the topmost row. The check against GetItemCount rejects a current
// index that lies beyond the rows. The result is -1 when there is neither.
int CResultActions::CurrentRow() const {
  const CListViewWidget* pWindow = m_list.GetWindow();
  if (pWindow == nullptr) return -1;
  const QModelIndex current = pWindow->selectionModel()->currentIndex();
  if (current.isValid() && current.row() < m_list.GetItemCount()) return current.row();
  const QModelIndexList selected = pWindow->selectionModel()->selectedRows();
  return selected.isEmpty() ? -1 : selected.front().row();
}

int CResultActions::SelectedRowCount() const {
  const CListViewWidget* pWindow = m_list.GetWindow();
  return pWindow == nullptr ? 0 : static_cast<int>(pWindow->selectionModel()->selectedRows().size());
}

std::string CResultActions::AbsolutePathOf(const std::string& strFile) const {
  // Relative names are the run's: the folder current then, not one the
  // Open dialog has made current since.
  return MakeAbsolutePath(strFile, m_strRunDirectory.empty() ? CurrentDirectory() : m_strRunDirectory);
}

void CResultActions::OnOpen() {
  const int nRow = CurrentRow();
  if (nRow < 0) return;
  const HitRecord record = m_list.GetHitRecord(nRow);
  const std::string strPath = AbsolutePathOf(record.strFile);
  CFileOpener& opener = m_dialog.Platform().FileOpener();
  // An HTML file opens in the browser, which knows no line.
  const bool bHtml = ClassifyFile(record.strFile) == FILETYPE_HTML;
  // At the line as an editor counts it, which the Line column's number of
  // reads is not after a line longer than a read.
  const std::string strWhat = "The file";
  const std::string strName = record.strFile;
  OpenFailed fnFailed = NotOpened(strWhat, strName);
  const OpenOutcome outcome =
      bHtml ? opener.OpenWithDesktopApplication(strPath, std::move(fnFailed))
            : opener.OpenAtLine(strPath, m_list.GetFileLine(nRow), m_settings.OpenCommand(), std::move(fnFailed));
  if (!outcome.bStarted) {
    NotOpened(strWhat, strName)(outcome);
    return;
  }
  m_fnStatus("Opened: " + outcome.strCommand);
}

void CResultActions::OnOpenFolder() {
  const int nRow = CurrentRow();
  if (nRow < 0) return;
  const std::string strPath = AbsolutePathOf(m_list.GetHitRecord(nRow).strFile);
  const std::string strFolder = FolderOf(strPath);
  const OpenOutcome outcome =
      m_dialog.Platform().FileOpener().OpenWithDesktopApplication(strFolder, NotOpened("The folder", strFolder));
  if (!outcome.bStarted) {
    NotOpened("The folder", strFolder)(outcome);
    return;
  }
  m_fnStatus("Opened: " + outcome.strCommand);
}

OpenFailed CResultActions::NotOpened(const std::string& strWhat, const std::string& strName) {
  // Also later, when the desktop's opener ends with an error: by then the
  // dialog may be gone.
  return [pThis = QPointer<CResultActions>(this), strWhat, strName](const OpenOutcome& outcome) {
    if (pThis == nullptr) return;
    pThis->m_fnStatus("Not opened: " + strName);
    pThis->m_dialog.MessageBox(
        strWhat + " could not be opened:\n" + EscapeControls(outcome.strCommand) + "\n" + outcome.strReason,
        kOpenFailedCaption, MB_OK | MB_ICONERROR);
  };
}

void CResultActions::CopyText(const QString& text, const std::string& strStatus) {
  QApplication::clipboard()->setText(text);
  m_fnStatus(strStatus);
}

// Takes the Content cell of the current row alone, however many rows are selected;
// OnCopySelectedRows is the command that follows the selection.
void CResultActions::OnCopyLineText() {
  const int nRow = CurrentRow();
  if (nRow < 0) return;
  CopyText(BytesToDisplay(m_list.GetItemText(nRow, RESULT_COLUMN_CONTENT)), "Copied the line's text");
}

void CResultActions::OnCopyFileName() {
  const int nRow = CurrentRow();
  if (nRow < 0) return;
  // As text, for an editor or a terminal, and as a "text/uri-list" of the
  // file, for a file manager: the URI's escapes keep every byte, where the
  // text of a name that is not UTF-8 shows other bytes when pasted.
  const std::string strName = m_list.GetHitRecord(nRow).strFile;
  const QString text = BytesToDisplay(strName);
  auto* pData = new QMimeData;
  pData->setText(text);
  const std::string strUriList = FileUriOfPath(AbsolutePathOf(strName)) + "\r\n";
  pData->setData(QStringLiteral("text/uri-list"),
                 QByteArray(strUriList.data(), static_cast<qsizetype>(strUriList.size())));
  QApplication::clipboard()->setMimeData(pData);
  m_fnStatus(DisplayToBytes(text) == strName ? kCopiedFileName : kCopiedFileNameNotExact);
}

void CResultActions::OnCopySelectedRows() {
  const int nCount = SelectedRowCount();
  if (nCount == 0) return;
  CopyText(LinesToDisplay(SelectedRowLines()), "Copied " + Rows(nCount) + ", tab-separated");
}

std::string CResultActions::SelectedRowLines() const {
  std::string out;
  const CListViewWidget* pWindow = m_list.GetWindow();
  if (pWindow == nullptr) return out;
  std::vector<int> rows;
  for (const QModelIndex& index : pWindow->selectionModel()->selectedRows()) rows.push_back(index.row());
  // The selection lists its rows in an order of its own; sorting brings the lines into the order
  // on the screen, so rows picked as 7, 2, 5 come out as 2, 5, 7.
  std::sort(rows.begin(), rows.end());
  for (const int nRow : rows) m_list.AppendRowLine(out, nRow, OutputFormat::kPlain);
  return out;
}

// The row numbers are positions on the screen, which AppendRowLine translates to stored rows, so
// the lines follow the list's current sorting.
std::string CResultActions::AllRowLines(OutputFormat format) const {
  std::string out;
  for (int nRow = 0; nRow < m_list.GetItemCount(); ++nRow) m_list.AppendRowLine(out, nRow, format);
  return out;
}

void CResultActions::OnExportAllRows() {
  const int nCount = m_list.GetItemCount();
  if (nCount == 0) return;
  const std::optional<SaveFileAnswer> chosen =
      m_dialog.Platform().FileDialogs().GetSaveFileName(&m_dialog, ExportFilter(), kExportName);
  if (!chosen) return;
  const std::optional<OutputFormat> format = ExportFormatOf(*chosen);
  if (!format) {
    m_dialog.MessageBox("The rows could not be exported !\n" + EscapeControls(chosen->strPath) +
                            "\nThe file type chosen is none that an export is written in.",
                        kExportFailedCaption, MB_OK | MB_ICONERROR);
    return;
  }
  AtomicWriteError error;
  if (!WriteFileAtomically(chosen->strPath, AllRowLines(*format), error)) {
    m_dialog.MessageBox("The rows could not be exported !\n" + EscapeControls(chosen->strPath) + "\n" + error.strReason,
                        kExportFailedCaption, MB_OK | MB_ICONERROR);
    return;
  }
  m_fnStatus("Exported " + Rows(nCount) + " to " + chosen->strPath);
}

// Scores the row's Content text again with a new matcher and the run's search text, rather than
// taking the search text now in the dialog. Each piece is escaped, decoded as the list decodes it
// and turned back into UTF-8, so bytes that were not UTF-8 cannot spoil the text that
// OnExplainScore reads as UTF-8.
std::string CResultActions::ExplainRow(int nRow) const {
  CFuzzyMatcher matcher;
  matcher.SetPattern(m_strRunSearch);
  const ScoreExplanation explanation = ExplainScore(matcher, m_list.GetItemText(nRow, RESULT_COLUMN_CONTENT));
  // Each piece shown as the list shows it, in one UTF-8 text.
  return FormatScoreExplanation(
      explanation, [](std::string_view bytes) { return DisplayToBytes(BytesToDisplay(EscapeControls(bytes))); });
}

std::string CResultActions::ExplainTitle(int nRow) const {
  std::string strTitle = "Explain score: " + m_list.GetItemText(nRow, RESULT_COLUMN_SCORE) + " % in " +
                         m_list.GetItemText(nRow, RESULT_COLUMN_FILE) + ", line " +
                         m_list.GetItemText(nRow, RESULT_COLUMN_LINE);
  // After a line longer than a read, the line an editor shows it on.
  const std::string strFileLine = std::to_string(m_list.GetFileLine(nRow));
  if (strFileLine != m_list.GetItemText(nRow, RESULT_COLUMN_LINE))
    strTitle += " (line " + strFileLine + " in the file)";
  return strTitle;
}

void CResultActions::OnExplainScore() {
  const int nRow = CurrentRow();
  if (nRow < 0) return;
  const std::string strText = ExplainRow(nRow);

  auto* pWindow = new QDialog(&m_dialog);
  pWindow->setAttribute(Qt::WA_DeleteOnClose);
  pWindow->setWindowTitle(BytesToDisplay(ExplainTitle(nRow)));
  auto* pLayout = new QVBoxLayout(pWindow);
  auto* pText = new QPlainTextEdit(pWindow);
  pText->setReadOnly(true);
  pText->setLineWrapMode(QPlainTextEdit::NoWrap);
  pText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  pText->setPlainText(QString::fromUtf8(strText.data(), static_cast<qsizetype>(strText.size())));
  auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Close, pWindow);
  connect(pButtons, &QDialogButtonBox::rejected, pWindow, &QDialog::close);
  pLayout->addWidget(pText);
  pLayout->addWidget(pButtons);
  pWindow->resize(640, 480);
  pWindow->show();
  pWindow->raise();
  pWindow->activateWindow();
  m_pExplainWindow = pWindow;
}

// The items are enabled by the state of the list at this moment and not updated later, so a menu
// has to be made anew for each showing, as ShowRowMenu does.
std::unique_ptr<QMenu> CResultActions::MakeRowMenu() {
  auto pMenu = std::make_unique<QMenu>();
  pMenu->setObjectName(QStringLiteral("resultRowMenu"));
  const bool bRow = CurrentRow() >= 0;
  const auto add = [&](const char* pszText, void (CResultActions::*pCommand)(), bool bEnabled,
                       const QKeySequence& shortcut = QKeySequence()) {
    QAction* pAction = pMenu->addAction(QString::fromLatin1(pszText), this, pCommand);
    pAction->setEnabled(bEnabled);
    // Shown beside the item; the keys themselves belong to the list.
    if (!shortcut.isEmpty()) pAction->setShortcut(shortcut);
    // With this context the shortcut works only while the menu itself has the focus, so it does
    // not compete with eventFilter for the same keys in the list.
    pAction->setShortcutContext(Qt::WidgetShortcut);
  };
  add("&Open at the line", &CResultActions::OnOpen, bRow, QKeySequence(Qt::Key_Return));
  add("Open containing &folder", &CResultActions::OnOpenFolder, bRow);
  pMenu->addSeparator();
  add("Copy line &text", &CResultActions::OnCopyLineText, bRow);
  add("Copy file &name", &CResultActions::OnCopyFileName, bRow);
  // This item depends on the selection, not on the current row: after a Ctrl+click that deselects
  // the only selected row, that row can still be opened but there is nothing to copy.
  add("&Copy selected rows", &CResultActions::OnCopySelectedRows, SelectedRowCount() > 0, QKeySequence::Copy);
  add("&Export all rows...", &CResultActions::OnExportAllRows, m_list.GetItemCount() > 0);
  pMenu->addSeparator();
  add("E&xplain score", &CResultActions::OnExplainScore, bRow);
  return pMenu;
}

void CResultActions::ShowRowMenu(const QPoint& globalPos) {
  const std::unique_ptr<QMenu> pMenu = MakeRowMenu();
  // exec() returns only after the menu has closed, so pMenu outlives its showing and is freed
  // right afterwards.
  pMenu->exec(globalPos);
}

// Returning true consumes the key, so neither the list nor the dialog sees it; whatever is not
// handled here goes to the base class and on to the list.
bool CResultActions::eventFilter(QObject* pWatched, QEvent* pEvent) {
  if (pEvent->type() != QEvent::KeyPress) return QObject::eventFilter(pWatched, pEvent);
  CListViewWidget* pWindow = m_list.GetWindow();
  if (pWatched != pWindow) return QObject::eventFilter(pWatched, pEvent);
  auto* pKey = static_cast<QKeyEvent*>(pEvent);
  if (pKey->matches(QKeySequence::Copy)) {
    OnCopySelectedRows();
    // Consumed even when no row was selected and nothing was copied; otherwise the view's own copy
    // handling would put the current cell's text on the clipboard.
    return true;
  }
  const bool bMenuKey =
      pKey->key() == Qt::Key_Menu || (pKey->key() == Qt::Key_F10 && pKey->modifiers() == Qt::ShiftModifier);
  if (bMenuKey) {
    // Beside the current row, or at the list's top left.
    const int nRow = CurrentRow();
    // A row with its left edge at 0 and its bottom at 59 puts the menu at (8, 59), under the row's
    // text. Without a row the rectangle is the invalid default one, which selects the fixed point.
    const QRect rcRow = nRow >= 0 ? pWindow->RowBounds(nRow) : QRect();
    const QPoint point = rcRow.isValid() ? QPoint(rcRow.left() + 8, rcRow.bottom()) : QPoint(8, 8);
    ShowRowMenu(pWindow->viewport()->mapToGlobal(point));
    return true;
  }
  // Enter on a row opens it; on a list without rows, it is the dialog's.
  if ((pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter) && CurrentRow() >= 0) {
    OnOpen();
    return true;
  }
  return QObject::eventFilter(pWatched, pEvent);
}

}  // namespace wendax
