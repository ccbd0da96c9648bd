#pragma once
// CBackgroundSearch: a search run (RunSearch, the very call wendax-cli
// makes) on a thread of its own, for a caller that must stay free meanwhile:
// the dialog. The run walks the rows and searches the files there, on as
// many threads as its options say.
//
// The caller takes what the run has found whenever it likes (Take): the hits
// in batches, in the order found, and how many files were handed over. So
// that it need not ask in vain, a descriptor becomes readable when there is
// news it should not wait for: the run's first hits, a question about a path
// row whose directory cannot be opened (the run waits for Answer
// meanwhile), and the run's end.
//
// Stop ends the run at once for the caller: Take hands over nothing found
// from then on, a waiting question counts as answered No, and nobody waits
// for the run's threads, which end by themselves as soon as they notice (a
// file being read, at its next chunk; a read held up by a slow disk, when it
// returns).

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hits/search_sink.h"
#include "run/search_options.h"
#include "run/search_run.h"
#include "searchlist/path_entry.h"

namespace wendax {

class CBackgroundSearch {
 public:
  // The first files that could not be read are kept with their reasons;
  // the others are only counted.
  static constexpr std::size_t kMaxUnreadKept = 100;

  // A file handed over that could not be read: nErrno says why, 0 when it
  // is no regular file (a FIFO, a device, a directory), which is not read.
  struct UnreadFile {
    std::string strPath;
    int nErrno = 0;
  };

  struct News {
    std::vector<HitBatch> batches;  // the hits found since the last Take, in the order found
    int nFilesHandedOver = 0;       // files handed over so far
    int nFilesUnread = 0;           // of those, the files that could not be read, so far
    // The files that could not be read since the last Take, as far as the
    // first kMaxUnreadKept of the run go.
    std::vector<UnreadFile> unread;
    // A path row whose directory cannot be opened, told once: the run waits
    // for Answer.
    std::optional<std::string> strUnavailablePath;
    bool bOver = false;        // the run has ended; its last hits are in this news
    SearchRunSummary summary;  // the run's counts, once it is over
  };

  // Starts searching `rows` for `strSearch` with `options` (whose stop token
  // is replaced by this search's own).
  CBackgroundSearch(std::string strSearch, std::vector<SearchListRow> rows, SearchOptions options);
  // Stops the run; its thread is joined when it is over, else left to end
  // on its own.
  ~CBackgroundSearch();
  CBackgroundSearch(const CBackgroundSearch&) = delete;
  CBackgroundSearch& operator=(const CBackgroundSearch&) = delete;

  // Readable while there is news not to wait for; Take empties it. -1 when
  // the system gave no descriptor: then only asking finds the news.
  int WakeDescriptor() const;

  // Everything since the last Take.
  News Take();

  // The answer to the question about a path row: true goes on with the next
  // row, false ends the work on rows.
  void Answer(bool bGoOn);

  void Stop();

  // Whether the run's thread is done.
  bool IsOver() const;

 private:
  struct Shared;
  class CQueueSink;

  std::shared_ptr<Shared> m_pShared;  // also held by the run's thread
  std::thread m_thread;
};

}  // namespace wendax
