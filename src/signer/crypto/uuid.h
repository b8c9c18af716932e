#pragma once
// Random UUIDs, version 4 (RFC 9562), and their 36-character lower-case text.

#include <array>
#include <cstdint>
#include <string>

#include "signer/result.h"

namespace vltr {

using Uuid = std::array<std::uint8_t, 16>;

Result<Uuid> new_uuid_v4();
std::string uuid_text(const Uuid& uuid);

}  // namespace vltr
