#pragma once
// Argument lists and their encoding in 64-byte words: static values in place, dynamic values behind an
// offset counted from the start of the enclosing block, lengths before byte strings and lists.

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "signer/abi/type.h"
#include "signer/abi/uint512.h"
#include "signer/abi/value.h"
#include "signer/crypto/bytes.h"

namespace vltr::abi {

struct Argument {
  std::string Name;
  abi::Type Type;
  bool Indexed = false;  // an event argument that is not in the event's data
};

struct Arguments {
  std::vector<Argument> items;

  std::vector<Argument> NonIndexed() const;
  // Every argument takes a value, indexed or not.
  Result<Bytes> Pack(const std::vector<Value>& values) const;
  // Decodes the non-indexed arguments; bytes after the last value are ignored.
  Result<std::vector<Value>> Unpack(ByteView data) const;
  Result<std::vector<Value>> UnpackValues(ByteView data) const;
};

// The integer modulo 2^512, big-endian in one word.
Word U512Bytes(const BigInt& value);
// Big-endian bytes of `value` left-padded with zeros to n bytes; a longer number is returned whole.
Bytes PaddedBigBytes(const Uint512& value, std::size_t n);

Result<Value> ReadInteger(const Type& type, ByteView word);
Value ReadFixedBytes(const Type& type, ByteView word);

}  // namespace vltr::abi
