#pragma once
// A hit: one line that scored above the threshold.
//
// A hit travels as one type from the engine to its readers: the searchers
// tell it to a sink (CSearchSink::OnHit), a HitBatch hands out the hits it
// keeps as it (HitBatch::HitOf), and the printer shows it (AppendHit). It
// names bytes it does not own, the searcher's line or a batch's texts: it is
// valid for the call it is given to, and whoever keeps hits copies what it
// keeps, into batches, or one by one into SearchHit. Its score is a number:
// the text is made only where it is shown (FormatScoreText).
//
// A hit has two line numbers. nLine counts reads, as the search numbers its
// lines: a line longer than 511 bytes is several reads, each numbered (a
// 1,200-byte line is three), and nLine is what is shown, sorted and
// printed. nFileLine is the line an editor shows it on, counting line feeds;
// it is what opening the file at the hit needs. The two are equal until the
// first line longer than 511 bytes, and always equal with --whole-lines.
// A hit read back from tab-separated output, which has no file line, has
// nFileLine 0. A read after the first of a long line begins 511 bytes into
// its file line for each read before it: nLineOffset, 0 for most hits.

#include <cstdint>
#include <string>
#include <string_view>

#include "hits/hit_record.h"
#include "match/score_text.h"

namespace wendax {

struct Hit {
  std::string_view strFile;       // the file name exactly as the search received it
  std::int64_t nLine = 0;         // line number in the file, counting reads from 1
  std::int64_t nFileLine = 0;     // the line as an editor counts it: line feeds before it, plus 1; 0 if unknown
  std::uint64_t nLineOffset = 0;  // where strText begins in that line, in bytes
  int nScore = 0;                 // the score in hundredths (ScoreInHundredths)
  double dScore = 0.0;            // the score as computed
  std::string_view strText;       // the line as it was scored (prepared)
};

// A hit that owns its bytes, for those that keep hits one by one: the
// result list's record of it, its score and its line.
struct SearchHit {
  HitRecord record;               // file name as searched, line number, nScore
  std::int64_t nFileLine = 0;     // the line as an editor counts it (Hit::nFileLine)
  std::uint64_t nLineOffset = 0;  // where strText begins in that line (Hit::nLineOffset)
  double dScore = 0.0;            // the score as computed
  std::string strText;            // the line as it was scored (prepared)

  SearchHit() = default;
  explicit SearchHit(const Hit& hit)
      : record{hit.nLine, hit.nScore, std::string(hit.strFile)},
        nFileLine(hit.nFileLine),
        nLineOffset(hit.nLineOffset),
        dScore(hit.dScore),
        strText(hit.strText) {}
  // The hit it keeps, as readers of hits take it.
  operator Hit() const {
    return Hit{record.strFile, record.nLine, nFileLine, nLineOffset, record.nScore, dScore, strText};
  }
};

}  // namespace wendax
