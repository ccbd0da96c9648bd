#pragma once
// The table of masks and names that shows the mask matcher's rules: each
// row is what matching the name against the mask gives. The matcher's own
// tests and the tests of the fuzz target's reference matcher both use it.

namespace wendax::test_tables {

struct MaskExample {
  const char* pszMask;
  const char* pszName;
  int nExpected;
};

inline constexpr MaskExample kMaskExamples[] = {
    {"*.*", "readme.txt", 1},
    {"*.*", "README", 1},
    {"*.*", "a.b.c", 1},
    {"*.*", ".profile", 1},
    {"*.*", "a.", 0},
    {"*.*", "", 0},
    {"*.txt", "a.txt", 1},
    {"*.txt", "a.TXT", 1},
    {"*.TXT", "a.txt", 1},
    {"*.txt", "a.bak.txt", 1},
    {"*.txt", "a.txt.bak", 0},
    {"*.txt", "a.text", 0},
    {"*.txt", "a.tx", 0},
    {"*.txt", "txt", 0},
    {"*.txt", ".txt", 1},
    {"*.htm", "index.htm", 1},
    {"*.htm", "index.html", 0},
    {"*.html", "index.html", 1},
    {"*.htm*", "index.html", 1},
    {"*.htm*", "index.htm", 0},
    {"*.tx?", "a.txt", 1},
    {"*.tx?", "a.tx", 0},
    {"*.tx?", "a.txta", 0},
    {"*.t*t", "a.txt", 1},
    {"*.t*", "README", 0},
    {"a*.*", "abc", 1},
    {"abc.*", "abc", 0},
    {"a.b.*", "a.b.c", 1},
    {"a.b", "a.b.c", 0},
    {"a?c.txt", "abc.txt", 1},
    {"a?c.txt", "ac.txt", 0},
    {"a?c.txt", "abc.txt.txt", 1},
    {"a*z.txt", "abc.txt", 1},
    {"abc?", "abc", 0},
    {"??", "a.b", 1},
    {"?.*", "a", 0},
    {"*", "a", 1},
    {"*", "x.y", 1},
    {"*", "README", 0},
    {"*", "readme.txt", 0},
    {"read", "read", 1},
    {"read", "readme", 0},
    {"read", "readme.txt", 1},
    {"read", "read.me.longext", 0},
    {"re*", "red", 1},
    {"re*", "re", 0},
    {"re*", "readme", 0},
    {"re*", "readme.txt", 1},
    {"re*", "readme.text", 0},
    {"*.", "abc", 0},
    {"*.", "abc.txt", 0},
    {"*.", "a.", 1},
    {"", "abc", 0},
    {"", "abc.", 1},
    {"", "", 1},
};

}  // namespace wendax::test_tables
