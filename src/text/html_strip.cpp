// StripHtmlTags: the byte-by-byte tag filter for HTML files.

#include "text/html_strip.h"

namespace wendax {

void StripHtmlTags(std::string& line, bool& bInTag) {
  if (line.empty()) return;
  std::string stripped;
  stripped.reserve(line.size() + 1);
  for (const char ch : line) {
    if (ch == '<') bInTag = true;
    if (!bInTag && ch != '\n' && ch != '\r') stripped.push_back(ch);
    if (ch == '>') {
      stripped.push_back(' ');
      bInTag = false;
    }
  }
  line.swap(stripped);
}

}  // namespace wendax
