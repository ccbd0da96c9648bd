// The Open dialog over QFileDialog, or answered from a script in tests.

#include "desktop/file_dialogs.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>

#include "desktop/text_codec.h"
#include "text/path_names.h"

namespace wendax {

namespace {

std::vector<std::string_view> SplitAt(std::string_view text, char chSeparator) {
  std::vector<std::string_view> parts;
  std::size_t nStart = 0;
  for (std::size_t nPos = 0; nPos <= text.size(); ++nPos) {
    if (nPos == text.size() || text[nPos] == chSeparator) {
      parts.push_back(text.substr(nStart, nPos - nStart));
      nStart = nPos + 1;
    }
  }
  return parts;
}

// Makes the folder of `strPath` (everything before its last '/') current.
void ChangeToFolderOf(const std::string& strPath) {
  if (strPath.find('/') == std::string::npos) return;
  const std::string strFolder = FolderOf(strPath);
  // Like the dialog it stands for, a folder that cannot be entered leaves
  // the current directory as it is.
  [[maybe_unused]] const int nResult = ::chdir(strFolder.c_str());
}

}  // namespace

QStringList ConvertFileFilter(std::string_view strFilter) {
  QStringList filters;
  const std::vector<std::string_view> parts = SplitAt(strFilter, '|');
  for (std::size_t n = 0; n + 1 < parts.size(); n += 2) {
    if (parts[n].empty() && parts[n + 1].empty()) break;  // the closing "||"
    QStringList patterns;
    for (const std::string_view pattern : SplitAt(parts[n + 1], ';')) {
      if (!pattern.empty()) patterns.append(BytesToDisplay(pattern));
    }
    filters.append(BytesToDisplay(parts[n]) + QStringLiteral(" (") + patterns.join(u' ') + QStringLiteral(")"));
  }
  return filters;
}

FileDialogAnswer CFileDialogs::GetOpenFileNames(QWidget* pOwner, std::string_view strFilter, unsigned nFlags) {
  FileDialogAnswer answer;
  if (m_bScripted) {
    if (!m_answers.empty()) {
      answer = std::move(m_answers.front());
      m_answers.pop_front();
    }
  } else {
    QFileDialog dialog(pOwner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode((nFlags & OFN_ALLOWMULTISELECT) != 0 ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setDirectory(QDir::current());
    // The descriptions already name their patterns; Qt's copy of them stays hidden.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // Qt's own dialog matches the patterns without regard to case, so that
    // NOTES.TXT shows under "*.txt"; a desktop's native dialog may not.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(ConvertFileFilter(strFilter));
    if (dialog.exec() == QDialog::Accepted) {
      std::vector<std::string> paths;
      for (const QString& file : dialog.selectedFiles()) {
        const QByteArray bytes = QFile::encodeName(QDir::cleanPath(file));
        paths.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
      }
      answer = std::move(paths);
    }
  }
  if (answer && !answer->empty() && (nFlags & OFN_NOCHANGEDIR) == 0) {
    ChangeToFolderOf(answer->front());
  }
  m_records.push_back({std::string(strFilter), nFlags, answer});
  return answer;
}

std::optional<SaveFileAnswer> CFileDialogs::GetSaveFileName(QWidget* pOwner, std::string_view strFilter,
                                                            std::string_view strName) {
  std::optional<SaveFileAnswer> answer;
  if (m_bScripted) {
    if (!m_saveAnswers.empty()) {
      answer = std::move(m_saveAnswers.front());
      m_saveAnswers.pop_front();
    }
  } else {
    QFileDialog dialog(pOwner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(QDir::current());
    // Qt's own dialog names the filter chosen as it was given; a native one
    // need not. The filters are shown whole, as selectedNameFilter gives
    // them back.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList filters = ConvertFileFilter(strFilter);
    dialog.setNameFilters(filters);
    // A name without an extension gets the one of the filter in effect.
    const auto suffixOf = [](const QString& strFilterText) {
      const qsizetype nDot = strFilterText.indexOf(QStringLiteral("(*."));
      if (nDot < 0) return QString();
      const qsizetype nStart = nDot + 3;
      qsizetype nEnd = nStart;
      while (nEnd < strFilterText.size() && strFilterText[nEnd].isLetterOrNumber()) ++nEnd;
      return strFilterText.mid(nStart, nEnd - nStart);
    };
    if (!filters.isEmpty()) dialog.setDefaultSuffix(suffixOf(filters.front()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &suffixOf](const QString& strSelected) {
      dialog.setDefaultSuffix(suffixOf(strSelected));
    });
    dialog.selectFile(BytesToDisplay(strName));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
      const QByteArray bytes = QFile::encodeName(QDir::cleanPath(dialog.selectedFiles().front()));
      answer = SaveFileAnswer{std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                              static_cast<int>(filters.indexOf(dialog.selectedNameFilter()))};
    }
  }
  FileDialogAnswer recorded;
  if (answer) recorded = std::vector<std::string>{answer->strPath};
  m_records.push_back({std::string(strFilter), 0, recorded});
  return answer;
}

void CFileDialogs::SetScripted(bool bScripted) {
  m_bScripted = bScripted;
  if (!bScripted) {
    m_answers.clear();
    m_saveAnswers.clear();
  }
}

void CFileDialogs::QueueAnswer(FileDialogAnswer answer) {
  m_bScripted = true;
  m_answers.push_back(std::move(answer));
}

void CFileDialogs::QueueSaveAnswer(std::optional<SaveFileAnswer> answer) {
  m_bScripted = true;
  m_saveAnswers.push_back(std::move(answer));
}

}  // namespace wendax
