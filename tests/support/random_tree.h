#pragma once
// Random text and random trees, for the tests that compare a search on
// several threads with the search on one.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>

#include "support/temp_dir.h"

namespace wendax::testing {

// Lines of words, some close to "hello world", with CR LF and lone CRs,
// and lines longer than a read.
inline std::string Text(std::mt19937& random, std::size_t nSize) {
  static const char* const kWords[] = {"hello", "world", "help", "yellow", "word", "HELLO,", "wold", "lo", "w"};
  std::string text;
  while (text.size() < nSize) {
    const std::size_t nWords = random() % 100 == 0 ? 150 : 1 + random() % 8;
    for (std::size_t i = 0; i < nWords; ++i) text += std::string(kWords[random() % 9]) + " ";
    const unsigned nEnd = random() % 10;
    text += nEnd == 0 ? "\r\n" : nEnd == 1 ? "\r \n" : "\n";
  }
  return text;
}

// Makes random trees in `dir`: directories a few levels deep, one of them
// now and then wide, some empty or holding only subdirectories, hidden
// ones, files of every type the search tells apart (now and then one of
// nLargeSize bytes, large enough to be split, or one beginning with a dot),
// links to files, dangling links, links back up the tree and to a sibling,
// FIFOs; and, with bUnreadable, directories that cannot be opened, listed
// or entered and files that cannot be read (which bind only a user other
// than root).
class CRandomTree {
 public:
  CRandomTree(const CTempDir& dir, std::mt19937& random, std::size_t nLargeSize, bool bUnreadable = false)
      : m_dir(dir), m_random(random), m_nLargeSize(nLargeSize), m_bUnreadable(bUnreadable) {}

  void Make(const std::string& strRelative, int nDepth, int nMaxDepth) {
    m_dir.MakeDir(strRelative);
    const std::string strPath = m_dir / strRelative;
    const unsigned nKind = Next(10);
    const unsigned nFiles = nKind == 0 ? 70 : nKind < 3 ? 0 : Next(7);
    static const char* const kExtensions[] = {".txt", ".htm", ".html", ".c", "", ".TXT", ".txt.bak"};
    for (unsigned i = 0; i < nFiles; ++i) {
      const std::string strName =
          (Next(15) == 0 ? "." : "") + std::string("f") + std::to_string(i) + kExtensions[Next(7)];
      const std::size_t nSize = Next(30) == 0 ? m_nLargeSize : Next(1500);
      const std::string strFile = m_dir.WriteFile(strRelative + "/" + strName, Text(m_random, nSize));
      if (m_bUnreadable && Next(25) == 0) {
        ASSERT_EQ(::chmod(strFile.c_str(), 0), 0);
      }
    }
    if (Next(10) == 0) Link("../", strPath + "/up" + std::to_string(nDepth));  // back up the tree
    if (Next(12) == 0) Link(m_dir.Path(), strPath + "/top");                   // to the root, absolute
    if (nFiles > 0 && Next(6) == 0) Link("f0.txt", strPath + "/linked.txt");   // to a file, or dangling
    if (Next(15) == 0) Link("nowhere", strPath + "/dangling.txt");
    if (Next(20) == 0) {
      ASSERT_EQ(::mkfifo((strPath + "/pipe.txt").c_str(), 0644), 0);
    }
    if (nDepth >= nMaxDepth) return;
    const unsigned nSubdirs = Next(4);
    for (unsigned i = 0; i < nSubdirs; ++i) Make(strRelative + "/d" + std::to_string(i), nDepth + 1, nMaxDepth);
    if (nSubdirs > 1 && Next(4) == 0) Link("d0", strPath + "/sibling");
    if (Next(8) == 0) Make(strRelative + "/.hidden", nDepth + 1, nMaxDepth);
    if (m_bUnreadable && nDepth > 0 && Next(6) == 0) {
      // Not to be opened at all, not to be listed, or not to be entered.
      static const mode_t kModes[] = {0, 0311, 0644};
      ASSERT_EQ(::chmod(strPath.c_str(), kModes[Next(3)]), 0);
    }
  }

 private:
  unsigned Next(unsigned nBound) { return static_cast<unsigned>(m_random() % nBound); }
  static void Link(const std::string& strTarget, const std::string& strLink) {
    ASSERT_EQ(::symlink(strTarget.c_str(), strLink.c_str()), 0) << strLink;
  }

  const CTempDir& m_dir;
  std::mt19937& m_random;
  std::size_t m_nLargeSize;
  bool m_bUnreadable;
};

// A chain of directories deeper than any walk goes, a file in each.
inline void MakeDeepChain(const CTempDir& dir, const std::string& strRelative, int nLevels) {
  std::string strPath = strRelative;
  for (int i = 0; i < nLevels; ++i) {
    strPath += "/l" + std::to_string(i);
    dir.WriteFile(strPath + "/hello.txt", "hello world " + std::to_string(i) + "\n");
  }
}

}  // namespace wendax::testing
