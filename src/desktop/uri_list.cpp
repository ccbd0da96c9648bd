// Reading "text/uri-list" data into dropped names, and local paths as the
// URIs of such data.

#include "desktop/uri_list.h"

#include <unistd.h>

#include <climits>

#include "text/ascii_case.h"

namespace wendax {

namespace {

// Returns -1 for a character that is no hex digit, which PercentDecode tests before it uses the
// value.
int HexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// `text` with each "%XX" turned into the byte XX; a '%' without two hex
// digits after it stays as it is.
std::string PercentDecode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t n = 0; n < text.size(); ++n) {
    // The bound n + 2 keeps both digits inside the text, so a cut-off "%4" at the end is copied
    // literally.
    if (text[n] == '%' && n + 2 < text.size() && HexValue(text[n + 1]) >= 0 && HexValue(text[n + 2]) >= 0) {
      // "%C3" gives 12 * 16 + 3 = 195, stored as that single byte whatever encoding the name has.
      decoded.push_back(static_cast<char>(HexValue(text[n + 1]) * 16 + HexValue(text[n + 2])));
      // Passes over the digits so that nothing is decoded twice: "%2541" becomes "%41", not "A".
      n += 2;
    } else {
      decoded.push_back(text[n]);
    }
  }
  return decoded;
}

// RFC 3986's unreserved characters, which a URI holds as they are.
bool IsUnreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-' ||
         byte == '.' || byte == '_' || byte == '~';
}

// A carriage return is trimmed only at the end, where a line that ended in CR LF still has one
// after the split at the line feed.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

std::string FileUriOfPath(std::string_view path) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string strUri = "file://";
  for (const char ch : path) {
    // Unsigned, so that a byte above 0x7F gives a table index from 0 to 15 when shifted.
    const auto byte = static_cast<unsigned char>(ch);
    if (IsUnreserved(byte) || byte == '/') {
      strUri.push_back(ch);
    } else {
      strUri.push_back('%');
      strUri.push_back(kHexDigits[byte >> 4]);
      strUri.push_back(kHexDigits[byte & 0x0F]);
    }
  }
  return strUri;
}

std::optional<std::string> LocalPathOfFileUri(std::string_view strUri, std::string_view strHostName) {
  constexpr std::string_view kScheme = "file:";
  if (strUri.size() < kScheme.size() || !EqualsIgnoringAsciiCase(strUri.substr(0, kScheme.size()), kScheme)) {
    return std::nullopt;
  }
  std::string_view rest = strUri.substr(kScheme.size());
  // A query or a fragment ends the path; inside a path '?' and '#' are escaped.
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const std::size_t nSlash = rest.find('/');
    if (nSlash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, nSlash);
    // With an empty strHostName, as LocalHostName returns on failure, only an empty host and
    // "localhost" count as local.
    if (!host.empty() && !EqualsIgnoringAsciiCase(host, "localhost") &&
        (strHostName.empty() || !EqualsIgnoringAsciiCase(host, strHostName))) {
      return std::nullopt;
    }
    // The slash stays, as the first character of the path.
    rest.remove_prefix(nSlash);
  }
  if (rest.empty() || rest.front() != '/') return std::nullopt;
  // Decoded only after the URI is cut up, so that an escaped "%23" or "%3F" becomes part of the
  // name and does not end the path.
  std::string strPath = PercentDecode(rest);
  // "%00" decodes to a NUL, at which a C string would end, naming a different file.
  if (strPath.find('\0') != std::string::npos) return std::nullopt;
  return strPath;
}

std::vector<std::string> DroppedNamesOfUriList(std::string_view strUriList, std::string_view strHostName) {
  std::vector<std::string> names;
  while (!strUriList.empty()) {
    const std::size_t nEnd = strUriList.find('\n');
    const std::string_view line = TrimBlanks(strUriList.substr(0, nEnd));
    // The last line may lack a line feed. npos + 1 would wrap to 0, remove nothing and loop
    // forever, so the whole rest is removed instead.
    strUriList.remove_prefix(nEnd == std::string_view::npos ? strUriList.size() : nEnd + 1);
    if (line.empty() || line.front() == '#') continue;
    std::optional<std::string> path = LocalPathOfFileUri(line, strHostName);
    // A "file:" URI that is refused, such as one of another host, also stays as its undecoded
    // text.
    names.push_back(path ? std::move(*path) : std::string(line));
  }
  return names;
}

std::string LocalHostName() {
  // gethostname may leave a cut-off name without a terminator; the zeroed last byte, which the
  // call is not told of, ends the string.
  char szName[HOST_NAME_MAX + 1] = {};
  if (::gethostname(szName, sizeof szName - 1) != 0) return std::string();
  return std::string(szName);
}

}  // namespace wendax
