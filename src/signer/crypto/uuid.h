#pragma once
// Random UUIDs, version 4 (RFC 9562), and their 36-character lower-case text.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace vltr {

using Uuid = std::array<std::uint8_t, 16>;

Result<Uuid> new_uuid_v4();
std::string uuid_text(const Uuid& uuid);

// Reads the four customary forms: 36 characters with hyphens at 8, 13, 18 and 23; the same inside any
// two enclosing characters (38); after "urn:uuid:" in any letter case (45); or 32 bare digits. Digits
// may be of either case; version and variant bits are not checked.
Result<Uuid> parse_uuid(std::string_view text);

}  // namespace vltr
