#pragma once
// Standard Base64 with padding (RFC 4648, section 4), the form the update key and the release
// signatures are published in.

#include <optional>
#include <string>
#include <string_view>

namespace vltr::updater {

// The bytes the text encodes; nothing for any text that is not strictly that form (no line breaks, no
// missing padding, no other characters).
std::optional<std::string> decode_base64(std::string_view text);

}  // namespace vltr::updater
