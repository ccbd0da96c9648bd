#pragma once
// CLinePreparer: a read of a file made into the line that is scored, by the
// file's type: text converted from the DOS code page when OemConvert is on
// (unless the file is converted from UTF-16, which is no DOS text), HTML
// stripped of its tags, with the tag state carried from read to read. The
// search and the index prepare lines by this one rule, so that the index
// holds the windows of exactly the lines the search scores.

#include <string>
#include <string_view>

namespace wendax {

class CLinePreparer {
 public:
  // Starts a file of `nType` (a FILETYPE_* code), whose reads are converted
  // from DOS when bOemConvert; the tag state starts as `bInTag` (false at a
  // file's start, or the state where a block of the file begins).
  void Start(int nType, bool bOemConvert, bool bInTag = false) {
    m_nType = nType;
    m_bOemConvert = bOemConvert;
    m_bInTag = bInTag;
  }

  // Whether reads are prepared in a copy (else they are scored as read).
  // `bTranscoded`: the file is read from UTF-16.
  bool IsPrepared(bool bTranscoded) const;

  // `read` prepared, valid until the next call; `read` itself when it
  // needs no preparation.
  std::string_view Prepare(std::string_view read, bool bTranscoded);

  // Whether an HTML tag is open after the reads prepared so far.
  bool InTag() const { return m_bInTag; }

 private:
  int m_nType = 1;
  bool m_bOemConvert = false;
  bool m_bInTag = false;
  std::string m_strLine;  // reused for every prepared read
};

}  // namespace wendax
