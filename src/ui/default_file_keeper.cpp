// Where the default file lives, and reading and writing it.

#include "ui/default_file_keeper.h"

#include <QDir>
#include <QFile>

#include "desktop/atomic_file.h"
#include "desktop/text_codec.h"
#include "platform/dialog.h"
#include "platform/message_boxes.h"
#include "text/path_names.h"
#include "ui/user_settings.h"

namespace wendax {

namespace {

constexpr char kBadHeaderText[] = "The dafaultfile could not be read !";
constexpr char kDefaultFileCaption[] = "WARNING!";

std::string LocalBytes(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

void CDefaultFileKeeper::Locate(const std::string& strStartDir) {
  // The default file of the start directory, when it has one; otherwise
  // the one in the configuration folder, also for a start directory that
  // is gone.
  m_location = LocateDefaultFile(strStartDir, LocalBytes(CUserSettings::ConfigDirectory()));
}

std::optional<DefaultFileContents> CDefaultFileKeeper::Read(const std::string& strPath) {
  DefaultFileLoad load = ReadDefaultFile(strPath);
  if (!MayReplaceAfterLoad(load)) {
    m_strUnreadPath = strPath;
    m_strUnreadReason = DefaultFileLoadProblem(load);
  }
  if (load.status == DefaultFileStatus::kCannotOpen) return std::nullopt;
  if (load.status == DefaultFileStatus::kBadHeader) {
    m_dialog.MessageBox(kBadHeaderText, kDefaultFileCaption, MB_ICONERROR | MB_OK);
    return std::nullopt;
  }
  // No regular file (a FIFO, say, which is not read) or one too large: said
  // as clearly, and nothing is taken over.
  if (load.status != DefaultFileStatus::kLoaded) {
    m_dialog.MessageBox(std::string("The defaultfile could not be read !\n") + EscapeControls(strPath) + "\n" +
                            DefaultFileLoadProblem(load),
                        kDefaultFileCaption, MB_ICONERROR | MB_OK);
    return std::nullopt;
  }
  return std::move(load.contents);
}

bool CDefaultFileKeeper::Write(const std::string& strPath, const DefaultFileSettings& settings,
                               const std::vector<SearchListRow>& rows) {
  if (!m_strUnreadPath.empty() && strPath == m_strUnreadPath) {
    const std::string strText = "The defaultfile was not read, so it is not replaced:\n" + EscapeControls(strPath) +
                                "\n" + m_strUnreadReason + "\n Exit without saving ?";
    return m_dialog.MessageBox(strText, kDefaultFileCaption, MB_YESNO | MB_ICONERROR) == IDYES;
  }
  // A file that would read back as something else is not written.
  std::string strReason;
  const std::optional<std::string> bytes = FormatDefaultFile(settings, rows, &strReason);
  // The configuration folder is made when the file first goes there.
  const bool bFolderReady =
      m_location.bInStartDir || strPath != m_location.strPath || MakeConfigDirectory(FolderOf(strPath), strReason);
  AtomicWriteError error;
  if (bytes && bFolderReady) {
    if (WriteFileAtomically(strPath, *bytes, error)) return true;
    strReason = error.strReason;
  }
  // The old file is still there as it was; the user decides whether the
  // settings may be lost.
  const std::string strText = "The defaultfile could not be written !\n" + EscapeControls(strPath) + "\n" + strReason +
                              "\n Exit without saving ?";
  return m_dialog.MessageBox(strText, kDefaultFileCaption, MB_YESNO | MB_ICONERROR) == IDYES;
}

std::string CDefaultFileKeeper::PlaceText(const std::string& strSettingsPath) const {
  // The home folder as "~", which keeps the usual paths short.
  const std::string strHome = LocalBytes(QDir::homePath());
  const auto shortened = [&strHome](const std::string& strPath) {
    if (!strHome.empty() && strHome != "/" && strPath.rfind(strHome + "/", 0) == 0) {
      // Appended, not "~" + ...: GCC 12 at -O3 warns falsely of
      // overlapping copies (-Wrestrict) in the operator's insert.
      std::string strShort = "~";
      strShort.append(strPath, strHome.size());
      return strShort;
    }
    return strPath;
  };
  return "Settings: " + shortened(strSettingsPath) + "\nDefault file: " + shortened(Path());
}

}  // namespace wendax
