#pragma once
// CFuzzyMatcher: how similar is a line to the search text?
//
// The search text (the pattern) is normalised once: bytes below 0x30, the
// characters ':' to '?', '[' and ']' become blanks, ASCII letters and the six
// upper-case umlauts of code pages 437 and 1252 become lower case; every
// other byte stays. A line is scored by building its "scored text" (the
// line's first byte unchanged, then the whole normalised line) and asking,
// for every window of the pattern of 3 bytes and of a second size (5 bytes
// for patterns of 7 bytes or more, else 2), whether it occurs anywhere in
// the scored text. A window whose second-last byte is a blank and whose first
// byte is not is skipped, so windows as a rule do not span a blank. Each
// counted window weighs its size:
//
//   score = (3 F3 + m Fm) / (3 K3 + m Km) * 100
//
// with K the counted and F the found windows of each size. Word order,
// position and repetition in the line do not matter. A line that is empty or
// longer than kMaxScoredLineLength scores 0.0 (ScoreAnyLength and
// IsHitAnyLength score the longer ones too, by the same formula); a pattern
// shorter than two bytes counts no window, and every score is then
// not-a-number, which no threshold is below.
//
// Everything is bytes; nothing depends on the locale.
//
// Score computes this per line from windows prepared once per pattern (see
// CWindowScorer); ReferenceScore computes it the plain way, one substring
// search per window (CountHits), and is what the fast way is tested against.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "match/window_scorer.h"
#include "read/read_batch.h"

namespace wendax {

// What a threshold asks of a line, worked out once per run: a line is a hit
// when its score is strictly above the threshold.
struct HitRule {
  int nMinFoundWeight = 0;  // the least found weight whose score is above it
  bool bZeroIsHit = false;  // whether 0.0, the score of unscored lines, is above it
};

class CFuzzyMatcher {
 public:
  // The longest line that is scored; the scored text of such a line and its
  // terminating NUL fill a 255-byte buffer.
  static constexpr std::size_t kMaxScoredLineLength = CWindowScorer::kMaxLineLength;

  CFuzzyMatcher() = default;
  ~CFuzzyMatcher() = default;
  CFuzzyMatcher(const CFuzzyMatcher&) = delete;
  CFuzzyMatcher& operator=(const CFuzzyMatcher&) = delete;

  // Forgets the pattern.
  void Clear();

  // Takes `search` (up to its first NUL byte, if any) as the pattern.
  // Without bVectorScans, lines are scored by the table walk alone, as a
  // check on the vector code (see CWindowScorer).
  void SetPattern(std::string_view search, bool bVectorScans = true);

  // The score of `line` (up to its first NUL byte) in percent, 0.0 to 100.0,
  // or not-a-number when the pattern counts no window.
  double Score(std::string_view line) const;

  // The same score computed the plain way, with CountHits.
  double ReferenceScore(std::string_view line) const;

  // The rule for `dThreshold`, for IsHit.
  HitRule MakeHitRule(double dThreshold) const;

  // Whether `line` scores strictly above the rule's threshold; if so,
  // `dScore` receives the score (exactly Score's). Lines that are clearly
  // below it cost less than a Score.
  bool IsHit(std::string_view line, const HitRule& rule, double& dScore) const;

  // IsHit for a line known to hold no NUL byte, as the reader hands them out.
  bool IsHitWithoutNul(std::string_view line, const HitRule& rule, double& dScore) const;

  // Score for a line (up to its first NUL byte) of any length: a line of up
  // to kMaxScoredLineLength bytes scores exactly as with Score, a longer one
  // by the same formula over its whole scored text, computed the plain way.
  double ScoreAnyLength(std::string_view line) const;

  // IsHitWithoutNul for a line of any length, scored as ScoreAnyLength
  // does; `strScored` is room for a long line's scored text, reused from
  // call to call.
  bool IsHitAnyLength(std::string_view line, const HitRule& rule, double& dScore, std::string& strScored) const;

  // A read of a batch that is a hit, and its score.
  struct BatchHit {
    std::size_t nRead = 0;  // its index in the batch
    double dScore = 0.0;
  };

  // The hits among the reads of `batch` (none holds a NUL), in order, into
  // `hits`: exactly the reads IsHitWithoutNul calls hits, with its scores.
  // Where the pattern's form allows, the windows are found for many reads
  // at once.
  void FindHits(const ReadBatch& batch, const HitRule& rule, std::vector<BatchHit>& hits) const;

  // The tables by which a reader is to mark the pairs of what it reads
  // for FindHits (CTextReader::SetPairMarkTables); null when the pattern's
  // form takes none. Valid until the pattern changes.
  const PairMarkTables* PairMarks() const { return m_scorer.PairMarks(); }

  // The rule by which a reader may pass over the reads that cannot be hits
  // of `rule` by the pairs PairMarks marks in them
  // (CTextReader::SetPassOverRule); false when no read may be passed over.
  bool MakePassOverRule(const HitRule& rule, PassOverRule& passOver) const {
    return PairMarks() != nullptr && !rule.bZeroIsHit && m_scorer.MakePassOverRule(rule.nMinFoundWeight, passOver);
  }

  const std::string& Pattern() const { return m_strPattern; }
  int PatternLength() const { return m_nPatternLen; }
  int GramSize1() const { return m_nGramSize1; }
  int GramSize2() const { return m_nGramSize2; }

  // The byte that normalisation maps `byte` to; never NUL for a non-NUL byte.
  static unsigned char NormaliseByte(unsigned char byte);

  // Writes the normalised `input` (up to its first NUL) to `output`, which
  // may be `input` itself, followed by a NUL; returns the bytes written
  // without the NUL. `output` must hold input's length plus one.
  static int Normalise(char* output, const char* input);

  // n times the number of counted windows of size n of `pattern` (length
  // nPatternLen) that occur in `scored`; `nCounted` receives n times the
  // number of counted windows. Windows are searched with a plain substring
  // search, as the reference for any faster scorer.
  static int CountHits(const char* scored, const char* pattern, int nPatternLen, int n, int& nCounted);

  // What the count makes of the window of size n at a position of the
  // pattern.
  enum class WindowUse {
    kCounted,     // counted, and searched for
    kSpansBlank,  // its second-last byte is a blank and its first is not
    kPassedOver,  // passed over with a kSpansBlank window before it
  };

  // Calls fnWindow(nStart, use) for each window of size n of `pattern`
  // (length nPatternLen), in the order of their starts: the windows that
  // CountHits counts, and the ones it leaves out.
  template <class Visit>
  static void VisitWindows(const char* pattern, int nPatternLen, int n, Visit fnWindow) {
    const int nWindows = nPatternLen - n + 1;
    for (int i = 0; i < nWindows;) {
      const char* pWindow = pattern + i;
      // A window whose second-last byte is a blank, while its first is not,
      // would span a word boundary: skip it, and go on with the window that
      // begins at that blank (for n = 2 this never holds).
      if (pWindow[n - 2] == ' ' && pWindow[0] != ' ') {
        const int nNext = i + (n - 2);
        fnWindow(i, WindowUse::kSpansBlank);
        for (int k = i + 1; k < nNext && k < nWindows; ++k) fnWindow(k, WindowUse::kPassedOver);
        i = nNext;
        continue;
      }
      fnWindow(i, WindowUse::kCounted);
      ++i;
    }
  }

  // The scored text of `line` (which holds no NUL): its first byte as it
  // is, then the whole line normalised.
  static void BuildScoredText(std::string_view line, std::string& strScored);

  // The score of a found weight out of a counted weight, divided exactly as
  // the plain algorithm divides: not-a-number when nothing is counted.
  static double ScoreOfWeights(int nFoundWeight, int nCountedWeight) {
    return static_cast<double>(nFoundWeight) / static_cast<double>(nCountedWeight) * 100.0;
  }

 private:
  // The score of a found weight, exactly as the plain algorithm divides.
  double ScoreOfWeight(int nFoundWeight) const;

  // The found weight of a line longer than kMaxScoredLineLength, with
  // CountHits over its scored text, built in `strScored`.
  int LongLineWeight(std::string_view line, std::string& strScored) const;

  std::string m_strPattern;  // the normalised pattern
  int m_nPatternLen = 0;
  int m_nGramSize1 = 3;
  int m_nGramSize2 = 2;
  CWindowScorer m_scorer;  // the pattern's windows as tables
};

}  // namespace wendax
