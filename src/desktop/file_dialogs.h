#pragma once
// The Open dialog for choosing files, and the Save dialog for naming one.
// Tests switch them to scripted answers: a
// scripted dialog shows nothing and answers from a queue, and every request
// is recorded.

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QStringList>

class QWidget;

namespace wendax {

// Flags of the Open dialog, combined with bitwise or.
inline constexpr unsigned OFN_OVERWRITEPROMPT = 0x0002;
inline constexpr unsigned OFN_HIDEREADONLY = 0x0004;
inline constexpr unsigned OFN_NOCHANGEDIR = 0x0008;
inline constexpr unsigned OFN_ALLOWMULTISELECT = 0x0200;

// The chosen files' full paths in the order the dialog gives them, or
// nothing when the dialog was cancelled.
using FileDialogAnswer = std::optional<std::vector<std::string>>;

// The file chosen in a Save dialog, and the index of the filter in effect
// when it was chosen; -1 when the dialog named a filter that is none of
// those it was given.
struct SaveFileAnswer {
  std::string strPath;
  int nFilter = 0;
};

// One request for the Open dialog, with the answer it gave.
struct FileDialogRecord {
  std::string strFilter;
  unsigned nFlags = 0;
  FileDialogAnswer answer;
};

// The name filters that Qt's file dialog takes for a filter string made of
// pairs of a description and its patterns, all separated by '|' and ended by
// "||", with the patterns of one pair separated by ';'. The description is
// kept as it is and the patterns follow it in parentheses, so
// "Text files (*.TXT)|*.txt||" gives "Text files (*.TXT) (*.txt)".
QStringList ConvertFileFilter(std::string_view strFilter);

class CFileDialogs {
 public:
  // Shows the Open dialog in the current directory with the filters of
  // `strFilter` (see ConvertFileFilter), the first one in effect, matched
  // without regard to case; several files can be chosen with OFN_ALLOWMULTISELECT. Unless OFN_NOCHANGEDIR is
  // given, choosing files makes their folder the process's current
  // directory, scripted answers included.
  FileDialogAnswer GetOpenFileNames(QWidget* pOwner, std::string_view strFilter, unsigned nFlags);

  // Shows the Save dialog (Qt's own, as the Open dialog) in the current
  // directory with the filters of `strFilter` (see ConvertFileFilter: here
  // the descriptions do not name the patterns, which the dialog shows after
  // them), the first one in effect, and `strName` as the name offered; a
  // name typed without an extension gets the one of the filter in effect,
  // and replacing a file is asked about. Nothing when it was cancelled. The
  // current directory stays. Scripted, the next answer queued with
  // QueueSaveAnswer (cancelled when there is none); recorded as a request
  // with the path as its one file.
  std::optional<SaveFileAnswer> GetSaveFileName(QWidget* pOwner, std::string_view strFilter, std::string_view strName);

  // Scripted mode on or off; turning it off drops the queued answers.
  void SetScripted(bool bScripted);
  bool IsScripted() const { return m_bScripted; }

  // Turns scripted mode on and queues one answer; a scripted request with no
  // answer queued is cancelled.
  void QueueAnswer(FileDialogAnswer answer);
  void QueueSaveAnswer(std::optional<SaveFileAnswer> answer);

  const std::vector<FileDialogRecord>& Records() const { return m_records; }
  void ClearRecords() { m_records.clear(); }

 private:
  bool m_bScripted = false;
  std::deque<FileDialogAnswer> m_answers;
  std::deque<std::optional<SaveFileAnswer>> m_saveAnswers;
  std::vector<FileDialogRecord> m_records;
};

}  // namespace wendax
