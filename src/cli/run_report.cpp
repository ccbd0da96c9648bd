// Messages about files, and the --stats summary.

#include "cli/run_report.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "text/counted.h"
#include "walk/walk_path.h"

namespace wendax {

namespace {

// A walk named below the current directory gives that directory no name.
std::string Shown(const std::string& strName) { return strName.empty() ? std::string(".") : strName; }

}  // namespace

// Turns what a run met into messages on m_err and into counters that PrintStats adds up at the
// end. Failed sets m_bFailed before it looks at m_bNoMessages, so silencing the messages does not
// change what HadFailure says. Errors and passed-over entries of a walk come in through
// DirectoryError and PassedOver, which word them and go on to Failed or Notice. PrintStats works
// out the files skipped by type from the total handed over, so FilesHandedOver has to be called
// before it.
void CRunReport::Failed(const std::string& strName, const std::string& strReason) {
  m_bFailed = true;
  if (!m_bNoMessages) ReportError(m_err, Shown(strName), strReason);
}

void CRunReport::Notice(const std::string& strName, const std::string& strText) {
  if (!m_bNoMessages) ReportError(m_err, Shown(strName), strText);
}

void CRunReport::Note(const std::string& strText) {
  if (!m_bNoMessages) ReportMessage(m_err, strText);
}

void CRunReport::DirectoryError(const std::string& strPath, int nErrno) {
  if (nErrno != ELOOP) return Failed(strPath, std::strerror(nErrno));
  const std::string strBack = LoopedBackTo(strPath);
  // An empty answer means there is no directory to name, and the message then speaks of a loop
  // only.
  Notice(strPath,
         strBack.empty() ? "not followed: a loop of symbolic links" : "not followed: a loop back to " + strBack);
}

void CRunReport::PassedOver(const std::string& strPath, wendax::PassedOver why) {
  // Counted apart from m_nNotRegular: these entries were not handed over, so they must stay out of
  // nOpened in PrintStats.
  ++m_nSpecial;
  Notice(strPath, why == wendax::PassedOver::kDanglingLink ? "not searched: a symbolic link that leads nowhere"
                                                           : "not searched: not a regular file");
}

void CRunReport::FileSearched(const FileReadCounts& counts) {
  ++m_nSearched;
  m_nLines += counts.nLines;
  m_nBytes += counts.nBytes;
  if (counts.bFromIndex) {
    ++m_nFromIndex;
    // An empty file searched from the index counts here too, as 0 spared equals 0 in all.
    if (counts.nBytesSpared == counts.nBytes) ++m_nFilesSpared;
    m_nBytesSpared += counts.nBytesSpared;
  }
}

void CRunReport::PrintStats(double dSeconds) const {
  // Files handed over but neither searched, unreadable, binary nor special
  // were passed over by their type.
  const std::uint64_t nOpened = m_nSearched + m_nUnreadable + m_nBinary + m_nNotRegular;
  // The test keeps the unsigned subtraction from wrapping when the total is the smaller. With 10
  // handed over, 6 searched, 1 unreadable and 1 binary, 2 were passed over by type.
  const std::uint64_t nByType = m_nHandedOver > nOpened ? m_nHandedOver - nOpened : 0;
  const std::uint64_t nSpecial = m_nSpecial + m_nNotRegular;
  const std::uint64_t nSkipped = m_nBinary + m_nUnreadable + nSpecial + nByType;
  // The lower bound on the time avoids a division by zero; a megabyte is 1,000,000 bytes here.
  const double dMegabytesPerSecond = static_cast<double>(m_nBytes) / 1e6 / std::max(dSeconds, 1e-9);
  const std::string strStats = Counted(m_nSearched, "file") + " searched\n" + Counted(nSkipped, "file") + " skipped (" +
                               std::to_string(m_nBinary) + " binary, " + std::to_string(m_nUnreadable) +
                               " unreadable, " + std::to_string(nSpecial) + " special, " + std::to_string(nByType) +
                               " by type)\n" + Counted(m_nLines, "line") + "\n" + Counted(m_nBytes, "byte") + "\n" +
                               Counted(m_nHits, "hit") + "\n";
  std::fprintf(m_err.pFile, "%s%.3f seconds\n%.1f MB/s\n", strStats.c_str(), dSeconds, dMegabytesPerSecond);
  if (!m_strIndexUse.empty()) std::fprintf(m_err.pFile, "%s\n", m_strIndexUse.c_str());
  if (m_nFromIndex > 0) {
    const std::string strIndex = "index: " + Counted(m_nFromIndex, "file") + " searched by their blocks, " +
                                 std::to_string(m_nFilesSpared) + " of them not read at all; " +
                                 std::to_string(m_nBytesSpared) + " of " + std::to_string(m_nBytes) + " bytes spared\n";
    std::fputs(strIndex.c_str(), m_err.pFile);
  }
}

}  // namespace wendax
