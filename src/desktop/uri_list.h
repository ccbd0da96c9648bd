#pragma once
// "text/uri-list" data (RFC 2483): one URI a line, lines beginning with '#'
// being comments. Read from a drop, a "file:" URI of this host becomes the
// bytes of its local path, percent escapes decoded to bytes so that names
// that are not UTF-8 arrive unchanged; any other URI is kept as its text, a
// name that names no local file. Written for a copy, a local path becomes
// its "file:" URI.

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

// The "file:" URI of the absolute path `path` (bytes), as a "text/uri-list"
// line names a file: "file://" and the path, with every byte but the
// unreserved ones (RFC 3986) and '/' percent-encoded, so that a name that
// is not UTF-8 keeps its bytes exactly. LocalPathOfFileUri reads it back.
std::string FileUriOfPath(std::string_view path);

// The name of this host as gethostname(2) reports it; empty when unknown.
std::string LocalHostName();

}  // namespace wendax
