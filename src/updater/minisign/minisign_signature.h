#pragma once
// A release signature as it is published: Base64 of the four-line minisign signature file.
//   untrusted comment: <anything>
//   <Base64 of the algorithm ("ED" or "Ed"), the 8-byte key id and the 64-byte signature>
//   trusted comment: <text>
//   <Base64 of the 64-byte global signature over the signature and the trusted comment's text>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace vltr::updater {

// What the signature was made over: "ED" signs the BLAKE2b-512 hash of the data, the older "Ed" the data
// itself.
enum class SignedData { prehashed, whole };

struct MinisignSignature {
  SignedData signed_data = SignedData::prehashed;
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;  // after "trusted comment: "
  std::array<std::uint8_t, 64> global_signature{};
};

// A signature file is a few hundred bytes; a release manifest holds nothing longer.
inline constexpr std::size_t MAX_SIGNATURE_TEXT_BYTES = 4096;

// The signature, or an error text that begins "signature: ".
Result<MinisignSignature> read_minisign_signature(std::string_view text);

}  // namespace vltr::updater
