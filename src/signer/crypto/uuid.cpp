#include "signer/crypto/uuid.h"

#include "signer/crypto/bytes.h"
#include "signer/crypto/random.h"

namespace vltr {

Result<Uuid> new_uuid_v4() {
  Uuid uuid;
  if (Status filled = random_fill(uuid); !filled) return filled.take_error();
  uuid[6] = static_cast<std::uint8_t>((uuid[6] & 0x0F) | 0x40);  // version 4
  uuid[8] = static_cast<std::uint8_t>((uuid[8] & 0x3F) | 0x80);  // RFC variant
  return uuid;
}

std::string uuid_text(const Uuid& uuid) {
  const std::string hex = to_hex(uuid);
  return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' + hex.substr(16, 4) + '-' +
         hex.substr(20);
}

}  // namespace vltr
