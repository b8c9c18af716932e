#pragma once
// RLP, the recursive length prefix encoding, by its published definition (encoding only: the module
// writes transactions and never reads them back).
//   a single byte below 0x80      that byte
//   a byte string of 0 to 55      0x80 + length, then the bytes
//   a longer byte string          0xB7 + n, the length in n big-endian bytes, then the bytes
//   a list with 0 to 55 bytes of  0xC0 + payload length, then the items' encodings
//   items (the payload)
//   a longer list                 0xF7 + n, the payload length in n big-endian bytes, then the payload
// Integers are byte strings of their big-endian value without leading zero bytes; zero is the empty
// string (0x80).

#include <cstdint>

#include "signer/crypto/bytes.h"
#include "signer/tx/uint256.h"

namespace vltr::rlp {

void AppendString(Bytes& out, ByteView bytes);
void AppendUint(Bytes& out, std::uint64_t value);
void AppendUint(Bytes& out, const Uint256& value);
// The header of a list whose items' encodings take `payload_size` bytes; the items follow it.
void AppendListHeader(Bytes& out, std::uint64_t payload_size);
// A list from the concatenated encodings of its items.
void AppendList(Bytes& out, ByteView payload);

}  // namespace vltr::rlp
