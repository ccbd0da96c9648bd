#pragma once
// What a run of wendax-cli met besides its hits: the messages about files
// on stderr (none with -s), whether anything failed (exit status 2), and
// the counts that --stats prints at the end.

#include <cstdint>
#include <cstdio>
#include <string>

#include "cli/messages.h"
#include "hits/search_sink.h"
#include "walk/walk_options.h"

namespace wendax {

class CRunReport {
 public:
  // Messages about files go to `err` unless bNoMessages.
  CRunReport(const MessageStream& err, bool bNoMessages) : m_err(err), m_bNoMessages(bNoMessages) {}

  // A file or directory that could not be read: the exit status becomes 2.
  void Failed(const std::string& strName, const std::string& strReason);
  // Something worth knowing about a file or directory, but no failure.
  void Notice(const std::string& strName, const std::string& strText);
  // The same, said as a whole: "wendax-cli: TEXT".
  void Note(const std::string& strText);

  // Counts.
  void FileSearched(const FileReadCounts& counts);
  void FileUnreadable() { ++m_nUnreadable; }
  void BinaryFileSkipped() { ++m_nBinary; }
  // A directory of a walk that could not be listed or entered: a failure,
  // but for a link back to a directory the walk stands in (-L), which is
  // not followed and said so.
  void DirectoryError(const std::string& strPath, int nErrno);
  // An entry of a walk passed over (a FIFO, a device, a socket, a link to
  // nothing): named, and counted as special.
  void PassedOver(const std::string& strPath, wendax::PassedOver why);
  void NotRegularFileSkipped() { ++m_nNotRegular; }
  void HitsFound(std::size_t nHits) { m_nHits += nHits; }
  void FilesHandedOver(int nFiles) { m_nHandedOver = static_cast<std::uint64_t>(nFiles); }

  // What the index did for the search, or why none served it (IndexUseText).
  void IndexUse(std::string strText) { m_strIndexUse = std::move(strText); }

  bool HadFailure() const { return m_bFailed; }

  // The --stats lines, on `err`, for a run that took dSeconds.
  void PrintStats(double dSeconds) const;

 private:
  MessageStream m_err;
  bool m_bNoMessages;
  bool m_bFailed = false;
  std::uint64_t m_nSearched = 0;
  std::uint64_t m_nUnreadable = 0;
  std::uint64_t m_nBinary = 0;
  std::uint64_t m_nSpecial = 0;     // passed over by the walks
  std::uint64_t m_nNotRegular = 0;  // handed over, but no regular file
  std::uint64_t m_nHandedOver = 0;
  std::uint64_t m_nLines = 0;
  std::uint64_t m_nBytes = 0;
  std::uint64_t m_nHits = 0;
  std::string m_strIndexUse;
  std::uint64_t m_nFromIndex = 0;    // files searched by the index's blocks
  std::uint64_t m_nFilesSpared = 0;  // of those, files not read at all
  std::uint64_t m_nBytesSpared = 0;
};

}  // namespace wendax
