#pragma once
// Stripping HTML tags from the lines of a file, one line at a time. A tag may
// span lines, so whether the text is inside a tag carries from one line to
// the next; a new file starts outside a tag.

#include <string>

namespace wendax {

// Replaces each tag, from its '<' to its '>', by one blank; drops line feeds
// and carriage returns outside tags; a '>' outside a tag stays and is followed
// by a blank. Character entities are not decoded. An empty line changes
// nothing, the flag included.
void StripHtmlTags(std::string& line, bool& bInTag);

}  // namespace wendax
