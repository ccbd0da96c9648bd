#pragma once
// COutputWriter: writes wendax-cli's output while the search runs, as
// records (a hit's line, a file's name), so that a reader sees the first
// lines at once and a reader that stops (`| head`) ends the run.
//
// When each record is written out depends on where the output goes: at once
// to a terminal or with --line-buffered; at the end of each file that gave
// some into a pipe, so that a reader waits for no more than one file; in
// large blocks into a regular file. Reversed, it keeps every record and
// writes them, last first, when it finishes (--sortr path). The first write
// that fails asks the run to stop; nothing is written after it.

#include <cstdio>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace wendax {

class COutputWriter {
 public:
  enum class Flush {
    kEachRecord,  // a terminal, or --line-buffered
    kEachFile,    // a pipe or another reader that waits
    kWhenFull,    // a regular file: in blocks
  };

  COutputWriter(std::FILE* out, Flush flush, bool bReversed, std::stop_source runStop)
      : m_out(out), m_flush(flush), m_bReversed(bReversed), m_runStop(std::move(runStop)) {}
  COutputWriter(const COutputWriter&) = delete;
  COutputWriter& operator=(const COutputWriter&) = delete;

  // How output to `out` is flushed: `bLineBuffered`, or as its kind of file
  // asks.
  static Flush FlushFor(std::FILE* out, bool bLineBuffered);

  // Appends one record; `bytes` hold it whole, with its end.
  void Record(std::string_view bytes);
  // The records of a file are all given.
  void FileOver();
  // Writes what is left and flushes; returns the errno of the first write
  // that failed, or 0.
  int Finish();

  // Whether a record was given.
  bool Recorded() const { return m_bRecorded; }

 private:
  void WritePending();

  static constexpr std::size_t kBlock = 64 * 1024;

  std::FILE* m_out;
  Flush m_flush;
  bool m_bReversed;
  std::stop_source m_runStop;
  std::string m_strPending;         // records not yet written, or all of them when reversed
  std::vector<std::size_t> m_ends;  // when reversed: where each record ends
  bool m_bRecorded = false;
  int m_nErrno = 0;
};

}  // namespace wendax
