// Messages about files, and the --stats summary.

#include "cli/run_report.h"

#include <algorithm>
#include <cinttypes>

namespace wendax {

void CRunReport::Failed(const std::string& strName, const std::string& strReason) {
  // Set even when messages are suppressed, so that hiding a message does not hide the failure.
  // Notice leaves this flag alone.
  m_bFailed = true;
  if (!m_bNoMessages) ReportError(m_err, strName, strReason);
}

void CRunReport::Notice(const std::string& strName, const std::string& strText) {
  if (!m_bNoMessages) ReportError(m_err, strName, strText);
}

void CRunReport::FileSearched(const FileReadCounts& counts) {
  ++m_nSearched;
  m_nLines += counts.nLines;
  m_nBytes += counts.nBytes;
}

void CRunReport::PrintStats(double dSeconds) const {
  // Files handed over but neither searched, unreadable, binary nor special
  // were passed over by their type.
  const std::uint64_t nOpened = m_nSearched + m_nUnreadable + m_nBinary + m_nNotRegular;
  // With 10 files handed over, 6 searched, 1 unreadable and 1 binary, 2 were passed over by type.
  // The comparison keeps the unsigned subtraction from wrapping round when more were opened than
  // handed over.
  const std::uint64_t nByType = m_nHandedOver > nOpened ? m_nHandedOver - nOpened : 0;
  // m_nNotRegular is among the opened files above, while m_nSpecial is not taken off the files
  // handed over; the summary shows both as "special".
  const std::uint64_t nSpecial = m_nSpecial + m_nNotRegular;
  const std::uint64_t nSkipped = m_nBinary + m_nUnreadable + nSpecial + nByType;
  // A megabyte is 1e6 bytes here, and the lower bound on the time avoids dividing by zero.
  const double dMegabytesPerSecond = static_cast<double>(m_nBytes) / 1e6 / std::max(dSeconds, 1e-9);
  std::fprintf(m_err.pFile,
               "%" PRIu64
               " files searched\n"
               "%" PRIu64 " files skipped (%" PRIu64 " binary, %" PRIu64 " unreadable, %" PRIu64 " special, %" PRIu64
               " by type)\n"
               "%" PRIu64
               " lines\n"
               "%" PRIu64
               " bytes\n"
               "%" PRIu64
               " hits\n"
               "%.3f seconds\n"
               "%.1f MB/s\n",
               m_nSearched, nSkipped, m_nBinary, m_nUnreadable, nSpecial, nByType, m_nLines, m_nBytes, m_nHits,
               dSeconds, dMegabytesPerSecond);
}

}  // namespace wendax
