#pragma once
// Base64 (RFC 4648, with padding): the exact bytes of names and lines in
// wendax-cli's JSON output.

#include <optional>
#include <string>
#include <string_view>

namespace wendax {

// `bytes` in base64, appended to `out`.
void AppendBase64(std::string& out, std::string_view bytes);

// The bytes of the base64 text `text`, or nothing when it is not base64.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace wendax
