#pragma once
// The names carried by a drop of "text/uri-list" data (RFC 2483): one URI a
// line, lines beginning with '#' being comments. A "file:" URI of this host
// becomes the bytes of its local path, percent escapes decoded to bytes so
// that names that are not UTF-8 arrive unchanged; any other URI is kept as
// its text, a name that names no local file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendax {

// The local path of `strUri` when it is a "file:" URI whose host is empty,
// "localhost" or `strHostName` and whose decoded path is absolute and holds
// no NUL byte; nothing otherwise.
std::optional<std::string> LocalPathOfFileUri(std::string_view strUri, std::string_view strHostName);

// The names of the URIs in `strUriList`, in their order: local paths for
// local files, the URI's text for everything else.
std::vector<std::string> DroppedNamesOfUriList(std::string_view strUriList, std::string_view strHostName);

// The name of this host as gethostname(2) reports it; empty when unknown.
std::string LocalHostName();

}  // namespace wendax
