// Matching gitignore-syntax wildcards by following all states at once.

#include "text/glob_pattern.h"

#include <algorithm>
#include <bit>
#include <memory>

#include "text/ascii_case.h"

namespace wendax {

namespace {

// The named classes of a set, over ASCII.
bool InNamedClass(std::string_view name, unsigned char c, bool& bKnown) {
  const bool bUpper = c >= 'A' && c <= 'Z';
  const bool bLower = c >= 'a' && c <= 'z';
  const bool bDigit = c >= '0' && c <= '9';
  const bool bGraph = c >= 0x21 && c <= 0x7E;
  // Set ahead of the tests so that false for a known class means "not in it"; the end of the
  // function alone reports an unknown name. Bytes above 0x7F are in none of the classes.
  bKnown = true;
  if (name == "alnum") return bUpper || bLower || bDigit;
  if (name == "alpha") return bUpper || bLower;
  if (name == "blank") return c == ' ' || c == '\t';
  if (name == "cntrl") return c < 0x20 || c == 0x7F;
  if (name == "digit") return bDigit;
  if (name == "graph") return bGraph;
  if (name == "lower") return bLower;
  if (name == "print") return bGraph || c == ' ';
  if (name == "punct") return bGraph && !(bUpper || bLower || bDigit);
  if (name == "space") return c == ' ' || (c >= '\t' && c <= '\r');
  if (name == "upper") return bUpper;
  if (name == "xdigit") return bDigit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  bKnown = false;
  return false;
}

// The automaton's set of states, one bit each: held in place for patterns
// of up to 511 tokens, on the heap beyond.
class CStates {
 public:
  // Rounds up to whole words: 512 states take 8 words and stay in place, 513 take 9 and go to the
  // heap. m_inPlace starts uninitialized, so Clear is needed before the first Set.
  explicit CStates(std::size_t nStates) : m_nWords((nStates + 63) / 64) {
    if (m_nWords > kInPlace) m_pHeap = std::make_unique<std::uint64_t[]>(m_nWords);
    Clear();
  }
  std::uint64_t* Words() { return m_pHeap ? m_pHeap.get() : m_inPlace; }
  const std::uint64_t* Words() const { return m_pHeap ? m_pHeap.get() : m_inPlace; }
  std::size_t Count() const { return m_nWords; }
  void Clear() { std::fill(Words(), Words() + m_nWords, std::uint64_t{0}); }
  void Set(std::size_t i) { Words()[i / 64] |= std::uint64_t{1} << (i % 64); }
  bool Test(std::size_t i) const { return (Words()[i / 64] >> (i % 64) & 1) != 0; }
  bool Empty() const {
    return std::all_of(Words(), Words() + m_nWords, [](std::uint64_t nWord) { return nWord == 0; });
  }

 private:
  static constexpr std::size_t kInPlace = 8;
  std::size_t m_nWords;
  std::uint64_t m_inPlace[kInPlace];
  std::unique_ptr<std::uint64_t[]> m_pHeap;
};

}  // namespace

CGlobPattern::CGlobPattern(std::string_view pattern, bool bIgnoreCase) : m_bIgnoreCase(bIgnoreCase) {
  // Parse may fail with some tokens already stored; they are dropped, and a malformed pattern
  // matches nothing.
  if (!Parse(pattern)) {
    m_kind = Kind::kNever;
    m_tokens.clear();
    return;
  }
  const auto isByte = [](const Token& token) { return token.step == Step::kByte; };
  const auto bytesOf = [](auto first, auto last) {
    std::string strBytes;
    for (auto it = first; it != last; ++it) strBytes.push_back(static_cast<char>(it->byte));
    return strBytes;
  };
  // True for an empty pattern too, which thus becomes a literal matching just the empty text. The
  // next test can therefore call front() on m_tokens.
  if (std::all_of(m_tokens.begin(), m_tokens.end(), isByte)) {
    m_kind = Kind::kLiteral;
    m_strLiteral = bytesOf(m_tokens.begin(), m_tokens.end());
  } else if (m_tokens.front().step == Step::kStar && std::all_of(m_tokens.begin() + 1, m_tokens.end(), isByte)) {
    m_kind = Kind::kStarSuffix;
    m_strLiteral = bytesOf(m_tokens.begin() + 1, m_tokens.end());
  } else {
    m_kind = Kind::kGeneral;
    m_strLiteral = bytesOf(m_tokens.begin(), std::find_if_not(m_tokens.begin(), m_tokens.end(), isByte));
  }
}

bool CGlobPattern::EndsWithDirs() const { return !m_tokens.empty() && m_tokens.back().step == Step::kDirs; }

bool CGlobPattern::Parse(std::string_view pattern) {
  std::size_t i = 0;
  while (i < pattern.size()) {
    const auto c = static_cast<unsigned char>(pattern[i]);
    if (c == '\\') {
      if (i + 1 == pattern.size()) return false;  // quotes nothing
      m_tokens.push_back({Step::kByte, static_cast<unsigned char>(pattern[i + 1])});
      i += 2;
    } else if (c == '?') {
      m_tokens.push_back({Step::kAnyByte});
      ++i;
    } else if (c == '[') {
      if (!ParseSet(pattern, i)) return false;
    } else if (c == '*') {
      std::size_t nEnd = i;
      while (nEnd < pattern.size() && pattern[nEnd] == '*') ++nEnd;
      // Two stars or more stand for directories only between slashes, or
      // at the pattern's ends.
      const bool bDirStars = nEnd - i >= 2 && (i == 0 || pattern[i - 1] == '/');
      const std::string_view rest = pattern.substr(nEnd);
      if (bDirStars && rest.empty()) {
        if (EndsWithDirs()) m_tokens.resize(m_tokens.size() - 2);  // "**/**" is "**"
        m_tokens.push_back({Step::kEverything});
        i = nEnd;
      } else if (bDirStars && (rest.front() == '/' || rest.substr(0, 2) == "\\/")) {
        if (!EndsWithDirs()) {  // "**/**/" is "**/"
          m_tokens.push_back({Step::kDirsStart});
          m_tokens.push_back({Step::kDirs});
        }
        // The slash belongs to the directory step and is skipped here, one byte for "/" or two for
        // its quoted form.
        i = nEnd + (rest.front() == '/' ? 1 : 2);
      } else {
        m_tokens.push_back({Step::kStar});
        i = nEnd;
      }
    } else {
      m_tokens.push_back({Step::kByte, c});
      ++i;
    }
  }
  return true;
}

bool CGlobPattern::ParseSet(std::string_view pattern, std::size_t& i) {
  ByteSet set;
  std::size_t j = i + 1;
  const bool bNegated = j < pattern.size() && (pattern[j] == '!' || pattern[j] == '^');
  if (bNegated) ++j;
  int nPrevious = -1;  // the byte before, which may begin a range
  for (bool bFirst = true;; bFirst = false) {
    if (j >= pattern.size()) return false;  // no closing ']'
    auto c = static_cast<unsigned char>(pattern[j]);
    // A ']' in first place, also right after '!' or '^', is a member: "[]a]" holds ']' and 'a'.
    if (c == ']' && !bFirst) break;
    if (c == '\\') {
      if (++j >= pattern.size()) return false;
      c = static_cast<unsigned char>(pattern[j++]);
      set.Add(c);
      nPrevious = c;
    } else if (c == '-' && nPrevious >= 0 && j + 1 < pattern.size() && pattern[j + 1] != ']') {
      auto last = static_cast<unsigned char>(pattern[j + 1]);
      j += 2;
      if (last == '\\') {
        if (j >= pattern.size()) return false;
        last = static_cast<unsigned char>(pattern[j++]);
      }
      // The counter is an int because an unsigned char could never pass an end of 255. A reversed
      // range adds nothing here: "[c-a]" holds just the 'c' added before.
      for (int b = nPrevious; b <= last; ++b) set.Add(static_cast<unsigned char>(b));
      // The end of a range cannot begin another: "[a-c-e]" is a to c, '-' and 'e'.
      nPrevious = -1;
    } else if (c == '[' && j + 1 < pattern.size() && pattern[j + 1] == ':') {
      const std::size_t nClose = pattern.find(']', j + 2);
      if (nClose == std::string_view::npos) return false;
      // The first test keeps the opening ':' from also serving as the closing one: in "[[:]" the
      // ']' directly follows it, so the set holds '[' and ':'.
      if (nClose < j + 3 || pattern[nClose - 1] != ':') {  // no "[:name:]": a plain '['
        set.Add(c);
        nPrevious = c;
        ++j;
        continue;
      }
      const std::string_view name = pattern.substr(j + 2, nClose - 1 - (j + 2));
      for (int b = 0; b < 256; ++b) {
        bool bKnown = false;
        if (InNamedClass(name, static_cast<unsigned char>(b), bKnown)) set.Add(static_cast<unsigned char>(b));
        // An unknown class name, the empty one included, makes the whole pattern invalid at the
        // first byte tried.
        if (!bKnown) return false;
      }
      nPrevious = -1;
      j = nClose + 1;
    } else {
      set.Add(c);
      nPrevious = c;
      ++j;
    }
  }
  // Must precede the negation. For "[!a]" without case, {a} grows to {a, A} and then both are
  // excluded; folding afterwards would find 'A' in the complement and bring 'a' back.
  if (m_bIgnoreCase) {
    for (int b = 'a'; b <= 'z'; ++b) {
      const auto lower = static_cast<unsigned char>(b);
      const auto upper = static_cast<unsigned char>(b - 'a' + 'A');
      if (set.Has(lower) || set.Has(upper)) {
        set.Add(lower);
        set.Add(upper);
      }
    }
  }
  if (bNegated) {
    for (std::uint64_t& nBits : set.bits) nBits = ~nBits;
  }
  // Cleared last, because a negation would otherwise let '/' in; a set never matches a slash, even
  // one written in it.
  set.bits['/' / 64] &= ~(std::uint64_t{1} << ('/' % 64));
  m_sets.push_back(set);
  m_tokens.push_back({Step::kSet, 0, static_cast<std::uint32_t>(m_sets.size() - 1)});
  i = j + 1;
  return true;
}

bool CGlobPattern::Equal(unsigned char a, unsigned char b) const {
  return a == b || (m_bIgnoreCase && LowerAscii(a) == LowerAscii(b));
}

bool CGlobPattern::Matches(std::string_view text) const {
  const auto equal = [this](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [this](char x, char y) {
             return Equal(static_cast<unsigned char>(x), static_cast<unsigned char>(y));
           });
  };
  switch (m_kind) {
    case Kind::kNever: return false;
    case Kind::kLiteral: return equal(text, m_strLiteral);
    case Kind::kStarSuffix: {
      if (text.size() < m_strLiteral.size()) return false;
      const std::size_t nStar = text.size() - m_strLiteral.size();
      // The star must not cover a slash: against "*.txt", the text "a/b.txt" leaves "a/b" for the
      // star and fails.
      return text.substr(0, nStar).find('/') == std::string_view::npos && equal(text.substr(nStar), m_strLiteral);
    }
    case Kind::kGeneral:
      return text.size() >= m_strLiteral.size() && equal(text.substr(0, m_strLiteral.size()), m_strLiteral) &&
             RunAutomaton(text);
  }
  return false;
}

bool CGlobPattern::RunAutomaton(std::string_view text) const {
  // State s: the tokens before s have matched the text so far. State
  // m_tokens.size(): the whole pattern has.
  const std::size_t nFinal = m_tokens.size();
  // Two sets are swapped after each byte, so nothing is allocated per byte. Following the states
  // side by side bounds the work by text length times tokens, with no backtracking over several
  // stars.
  CStates first(nFinal + 1);
  CStates second(nFinal + 1);
  CStates* pStates = &first;
  CStates* pNext = &second;
  // Adds the states reached without taking a byte: past a star, or into and
  // past the directories of "**/". They lie after the state they leave
  // from, so one sweep upwards reaches them all.
  const auto close = [&](CStates& reached) {
    std::uint64_t* pWords = reached.Words();
    for (std::size_t nWord = 0; nWord < reached.Count(); ++nWord) {
      for (std::uint64_t nBits = pWords[nWord]; nBits != 0;) {
        const std::size_t s = nWord * 64 + static_cast<std::size_t>(std::countr_zero(nBits));
        // The final state has no token to look up and is the highest one, so nothing follows it.
        if (s >= nFinal) break;
        const Step step = m_tokens[s].step;
        if (step == Step::kStar || step == Step::kEverything || step == Step::kDirsStart) reached.Set(s + 1);
        if (step == Step::kDirsStart) reached.Set(s + 2);
        // Bits above s, including any set just now.
        nBits = (s % 64 == 63) ? 0 : pWords[nWord] & (~std::uint64_t{0} << (s % 64 + 1));
      }
    }
  };
  const std::size_t nPrefix = m_strLiteral.size();  // matched already
  // Each prefix byte is one token, so the prefix length is also the number of the state reached.
  pStates->Set(nPrefix);
  close(*pStates);
  for (const char ch : text.substr(nPrefix)) {
    const auto c = static_cast<unsigned char>(ch);
    CStates& next = *pNext;
    next.Clear();
    const std::uint64_t* pWords = pStates->Words();
    for (std::size_t nWord = 0; nWord < pStates->Count(); ++nWord) {
      // Clears the lowest set bit each round. The current set does not change here, as new states
      // go to `next`.
      for (std::uint64_t nBits = pWords[nWord]; nBits != 0; nBits &= nBits - 1) {
        const std::size_t s = nWord * 64 + static_cast<std::size_t>(std::countr_zero(nBits));
        if (s >= nFinal) break;
        const Token& token = m_tokens[s];
        switch (token.step) {
          case Step::kByte:
            if (Equal(c, token.byte)) next.Set(s + 1);
            break;
          case Step::kAnyByte:
            if (c != '/') next.Set(s + 1);
            break;
          case Step::kSet:
            if (m_sets[token.nSet].Has(c)) next.Set(s + 1);
            break;
          case Step::kStar:
            if (c != '/') next.Set(s);
            break;
          case Step::kEverything: next.Set(s); break;
          case Step::kDirs:
            // Stays for any byte, slashes included, so several directories can be taken; each '/'
            // also offers a way on to the token after.
            next.Set(s);
            if (c == '/') next.Set(s + 1);
            break;
          case Step::kDirsStart: break;
        }
      }
    }
    // With no state left, further bytes cannot bring one back.
    if (next.Empty()) return false;
    close(next);
    std::swap(pStates, pNext);
  }
  // Asked only after the last byte: a final state reached earlier takes no further byte and drops
  // out, so a match must cover the whole text.
  return pStates->Test(nFinal);
}

}  // namespace wendax
