#include "signer/tx/rlp.h"

namespace vltr::rlp {
namespace {

constexpr std::uint8_t kStringOffset = 0x80;
constexpr std::uint8_t kListOffset = 0xC0;
constexpr std::uint64_t kMaxShortLength = 55;

// The short form up to 55, else the long form with the length's own big-endian bytes. The length is a
// 64-bit value whatever the width of size_t, so the header is right in the 32-bit wasm build too.
void append_header(Bytes& out, std::uint8_t offset, std::uint64_t length) {
  if (length <= kMaxShortLength) {
    out.push_back(static_cast<std::uint8_t>(offset + length));
    return;
  }
  int length_bytes = 0;
  for (std::uint64_t rest = length; rest != 0; rest >>= 8) ++length_bytes;
  out.push_back(static_cast<std::uint8_t>(offset + kMaxShortLength + length_bytes));
  for (int i = length_bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
}

}  // namespace

void AppendString(Bytes& out, ByteView bytes) {
  if (bytes.size() == 1 && bytes[0] < kStringOffset) {
    out.push_back(bytes[0]);
    return;
  }
  append_header(out, kStringOffset, bytes.size());
  out.insert(out.end(), bytes.begin(), bytes.end());
}

void AppendUint(Bytes& out, std::uint64_t value) {
  AppendUint(out, Uint256::FromUint64(value));
}

void AppendUint(Bytes& out, const Uint256& value) {
  AppendString(out, value.MinimalBigEndian());
}

void AppendListHeader(Bytes& out, std::uint64_t payload_size) {
  append_header(out, kListOffset, payload_size);
}

void AppendList(Bytes& out, ByteView payload) {
  AppendListHeader(out, payload.size());
  out.insert(out.end(), payload.begin(), payload.end());
}

}  // namespace vltr::rlp
