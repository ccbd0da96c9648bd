// Writing wendax-cli's output while the search runs.

#include "cli/output_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace wendax {

// Gathers records in one pending string and hands them to stdio in pieces whose size follows the
// flush policy. Record appends and FileOver marks a file's end, and either may write. Finish
// writes the rest and must come last, since reversed output waits for it entirely. The first
// failed write leaves its errno in m_nErrno, after which nothing more is written.
COutputWriter::Flush COutputWriter::FlushFor(std::FILE* out, bool bLineBuffered) {
  const int nFd = ::fileno(out);
  if (bLineBuffered || ::isatty(nFd) == 1) return Flush::kEachRecord;
  struct stat status {};
  if (::fstat(nFd, &status) == 0 && S_ISREG(status.st_mode)) return Flush::kWhenFull;
  return Flush::kEachFile;
}

void COutputWriter::Record(std::string_view bytes) {
  m_bRecorded = true;
  if (m_nErrno != 0) return;
  m_strPending.append(bytes);
  if (m_bReversed) {
    m_ends.push_back(m_strPending.size());
    return;
  }
  if (m_flush == Flush::kEachRecord || m_strPending.size() >= kBlock) WritePending();
}

void COutputWriter::FileOver() {
  if (!m_bReversed && m_flush == Flush::kEachFile && !m_strPending.empty()) WritePending();
}

int COutputWriter::Finish() {
  if (m_bReversed && m_nErrno == 0) {
    // The records last first, in blocks.
    std::string strRecords;
    strRecords.swap(m_strPending);
    for (std::size_t k = m_ends.size(); k-- > 0 && m_nErrno == 0;) {
      // Record k begins where record k-1 ended: with ends 5 and 9, bytes 5 to 9 go out first, then
      // 0 to 5.
      const std::size_t nBegin = k == 0 ? 0 : m_ends[k - 1];
      m_strPending.append(strRecords, nBegin, m_ends[k] - nBegin);
      if (m_strPending.size() >= kBlock) WritePending();
    }
    m_ends.clear();
  }
  if (m_nErrno == 0) WritePending();
  return m_nErrno;
}

void COutputWriter::WritePending() {
  if (m_nErrno != 0) return;
  // Cleared so that an errno left by an earlier call cannot pass for the reason of this failure.
  errno = 0;
  const bool bWritten =
      std::fwrite(m_strPending.data(), 1, m_strPending.size(), m_out) == m_strPending.size() && std::fflush(m_out) == 0;
  m_strPending.clear();
  if (bWritten) return;
  m_nErrno = errno != 0 ? errno : EIO;
  // Nothing more can be shown: the rest of the run is not worth reading.
  m_runStop.request_stop();
}

}  // namespace wendax
