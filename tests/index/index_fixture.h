#pragma once
// What the index's tests share: trees of files that hold every kind of read
// the reader tells apart, and the log of everything a search tells its
// sink, so that a search with the index can be compared with one without.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "index/file_indexer.h"
#include "run/search_index.h"
#include "run/search_run.h"
#include "support/temp_dir.h"

namespace wendax::testing {

// Everything a search tells its sink, in order, as lines of text.
class CLoggingSink final : public CSearchSink {
 public:
  void OnHit(const Hit& hit) override {
    scores.push_back(hit.dScore);
    log.push_back("hit " + std::string(hit.strFile) + ":" + std::to_string(hit.nLine) + ":" +
                  std::to_string(hit.nFileLine) + ":" + std::to_string(hit.nLineOffset) + " " +
                  std::to_string(hit.nScore) + " " + std::to_string(hit.dScore) + " [" + std::string(hit.strText) +
                  "]");
  }
  void OnProgress(int nRows, int nFiles) override {
    log.push_back("progress " + std::to_string(nRows) + "/" + std::to_string(nFiles));
  }
  void OnUnreadable(const std::string& strFile, int nErrno) override {
    log.push_back("unreadable " + strFile + " " + std::to_string(nErrno));
  }
  void OnNotRegularFile(const std::string& strFile) override { log.push_back("not regular " + strFile); }
  void OnFileSearched(const std::string& strFile, const FileReadCounts& counts) override {
    // The counts are those of a whole read, whether the index spared bytes.
    log.push_back("searched " + strFile + " " + std::to_string(counts.nLines) + " " + std::to_string(counts.nBytes));
    if (counts.bFromIndex) ++nFromIndex;
    nBytesSpared += counts.nBytesSpared;
  }
  void OnBinaryFileSkipped(const std::string& strFile) override { log.push_back("binary " + strFile); }
  void OnPathRowWalked(const std::string& strPath, const PathRowWalk& walk) override {
    log.push_back("walked " + strPath + " " + std::to_string(walk.nFiles) + " " + std::to_string(walk.nTypedFiles));
  }
  void OnPassedOver(const std::string& strFile, PassedOver why) override {
    log.push_back("passed over " + strFile + (why == PassedOver::kDanglingLink ? " dangling" : " special"));
  }
  void OnDirectoryError(const std::string& strPath, int nErrno) override {
    log.push_back("directory error " + strPath + " " + std::to_string(nErrno));
  }

  std::vector<std::string> log;
  std::vector<double> scores;  // of the hits, in order
  int nFromIndex = 0;
  std::uint64_t nBytesSpared = 0;
};

// A line of words near the texts searched for, now and then with what
// makes the reader or the preparation work: CR LF, a lone CR, a NUL, an
// HTML tag that spans lines, DOS umlauts, capitals, punctuation; and now
// and then a line longer than a read or than the scorer takes.
inline std::string RandomLine(std::mt19937& random) {
  static const char* const kWords[] = {"hello",  "world",   "Linus",    "Torvalds", "memory", "allocation", "failed",
                                       "HELLO,", "wrld",    "torv",     "alloc",    "fail",   "<b>",        "</p>",
                                       "<a",     "href=x>", "\x84rger", "\x8E",     "a,b",    "return"};
  std::string strLine;
  const unsigned nKind = random() % 40;
  const std::size_t nWords = nKind < 4 ? 70 + random() % 80 : 1 + random() % 7;
  for (std::size_t i = 0; i < nWords; ++i) {
    strLine += kWords[random() % std::size(kWords)];
    strLine += random() % 5 == 0 ? "." : " ";
  }
  if (nKind == 1) strLine += '\r';             // a lone CR within the line
  if (nKind == 2) strLine.insert(2, 1, '\0');  // text ends at a NUL
  if (nKind == 3) strLine += std::string(520, 'x');
  return strLine;
}

// A file of random lines, ended by LF, CR LF or nothing, now and then
// with a 0x1A that ends its text.
inline std::string RandomText(std::mt19937& random, std::size_t nLines) {
  std::string strText;
  for (std::size_t i = 0; i < nLines; ++i) {
    strText += RandomLine(random);
    const unsigned nEnd = random() % 8;
    if (i + 1 < nLines || nEnd < 6) strText += nEnd == 0 ? "\r\n" : "\n";
  }
  if (random() % 15 == 0) strText.insert(strText.size() / 2, 1, '\x1A');
  return strText;
}

// The text as UTF-16 with a byte order mark (its bytes taken as Latin-1).
inline std::string AsUtf16(const std::string& strText) {
  std::string strOut = "\xFF\xFE";
  for (const char ch : strText) {
    strOut += ch;
    strOut += '\0';
  }
  return strOut;
}

// A tree of files of every type: text, HTML, other names, empty files,
// binary ones, UTF-16 ones, a file of many lines, a link and a FIFO.
inline void MakeRandomTree(const CTempDir& dir, std::mt19937& random, int nFiles) {
  static const char* const kNames[] = {".txt", ".htm", ".html", ".c", ".TXT"};
  for (int i = 0; i < nFiles; ++i) {
    const std::string strName = "d" + std::to_string(i % 3) + "/f" + std::to_string(i) + kNames[random() % 5];
    const unsigned nKind = random() % 12;
    std::string strText = RandomText(random, nKind == 0 ? 300 + random() % 300 : random() % 60);
    if (nKind == 1) strText.clear();
    if (nKind == 2) strText = AsUtf16(strText);
    if (nKind == 3) strText.insert(0, 1, '\0');  // binary to the probe
    dir.WriteFile(strName, strText);
  }
  ASSERT_EQ(::symlink("f0.txt", (dir / "d0/link.txt").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir / "d1/pipe.txt").c_str(), 0644), 0);
}

// A search text: a piece of a line of the tree's kind, or words of it.
inline std::string RandomSearchText(std::mt19937& random) {
  std::string strLine = RandomLine(random);
  strLine.erase(std::remove(strLine.begin(), strLine.end(), '\0'), strLine.end());
  const std::size_t nLength = std::min<std::size_t>(strLine.size(), 1 + random() % 40);
  const std::size_t nStart = random() % (strLine.size() - nLength + 1);
  return strLine.substr(nStart, nLength);
}

// Waits until every file below `dir` can be believed by the index (see
// TrustedFromNs): the clock has gone past the step in which it was last
// changed. Files read sooner are read again by the next update, and read
// whole by searches meanwhile.
inline void WaitUntilTrusted(const CTempDir& dir) {
  std::int64_t nTrustedFrom = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
    struct stat status {};
    if (::lstat(entry.path().c_str(), &status) == 0)
      nTrustedFrom = std::max(nTrustedFrom, TrustedFromNs(IdentityOf(status)));
  }
  for (;;) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec >= nTrustedFrom) return;
    std::this_thread::yield();
  }
}

// The log of a search of `rows` for `strText`, with the index under
// strIndexBase when that is given (and usable).
inline CLoggingSink SearchLog(const std::vector<SearchListRow>& rows, const std::string& strText, SearchOptions options,
                              const std::string& strIndexBase, CIndexedSearch::Status* pStatus = nullptr) {
  LoadedIndex loaded;
  if (!strIndexBase.empty()) loaded = LoadSearchIndex(strIndexBase, strText, rows, options);
  if (pStatus != nullptr) *pStatus = loaded.status;
  options.pIndex = loaded.pIndex.get();
  CLoggingSink sink;
  RunSearch(strText, rows, options, sink);
  return sink;
}

}  // namespace wendax::testing
