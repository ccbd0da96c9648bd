#pragma once
// CGlobPattern: a wildcard pattern in the syntax of gitignore files, matched
// against a path whose directories are separated by '/'.
//
//   ?        one byte, not '/'
//   *        any run of bytes without a '/'
//   [...]    one byte of a set, not '/': bytes, ranges "a-z", classes such
//            as "[:alpha:]" (ASCII), negated by a leading '!' or '^'; a ']'
//            right after the '[' (or the negation) is a member
//   \x       the byte x itself
//   **/      at the start or after a '/': no directory or any directories
//   /**      at the end: everything below
//   **       alone: everything; anywhere else "**" is "*"
//
// A pattern that cannot match as written (an unclosed '[', an unknown
// "[:class:]", a '\' at its end) matches nothing, as git's matcher treats it.
//
// Matching takes time linear in the text times the pattern's length, however
// many stars the pattern holds: the pattern is a small automaton whose
// states are followed all at once, never one guess after another, and runs
// of "**/" count as one. The common forms (no wildcard, "*" and a plain
// suffix, a plain prefix) are compared directly.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wendax {

class CGlobPattern {
 public:
  // With `bIgnoreCase`, ASCII letters match in either case.
  explicit CGlobPattern(std::string_view pattern, bool bIgnoreCase = false);

  bool Matches(std::string_view text) const;

  // Whether the pattern holds a wildcard at all: without one it matches its
  // own text only.
  bool HasWildcard() const { return m_kind != Kind::kLiteral; }

 private:
  enum class Kind : std::uint8_t { kNever, kLiteral, kStarSuffix, kGeneral };
  enum class Step : std::uint8_t {
    kByte,        // one byte, m_byte
    kAnyByte,     // one byte but '/'
    kSet,         // one byte of a set but '/'
    kStar,        // any run without '/'
    kEverything,  // any run
    kDirsStart,   // enters kDirs or skips it
    kDirs,        // any run that ends with '/'
  };
  struct Token {
    Step step;
    unsigned char byte = 0;
    std::uint32_t nSet = 0;  // index into m_sets
  };
  struct ByteSet {
    std::uint64_t bits[4] = {};
    bool Has(unsigned char byte) const { return (bits[byte / 64] >> (byte % 64) & 1) != 0; }
    void Add(unsigned char byte) { bits[byte / 64] |= std::uint64_t{1} << (byte % 64); }
  };

  bool Parse(std::string_view pattern);
  bool ParseSet(std::string_view pattern, std::size_t& i);
  bool EndsWithDirs() const;
  bool Equal(unsigned char a, unsigned char b) const;
  bool RunAutomaton(std::string_view text) const;

  Kind m_kind = Kind::kNever;
  bool m_bIgnoreCase;
  std::string m_strLiteral;  // kLiteral: the text; kStarSuffix: the suffix; kGeneral: the plain prefix
  std::vector<Token> m_tokens;
  std::vector<ByteSet> m_sets;
};

}  // namespace wendax
