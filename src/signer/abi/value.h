#pragma once
// Decoded contract values, one alternative per value kind (see ValueKind); encoding accepts the same.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "signer/abi/type.h"
#include "signer/abi/uint512.h"
#include "signer/crypto/bytes.h"
#include "signer/wallet/address.h"

namespace vltr::abi {

struct Value;

// An integer of a size other than 8, 16, 32 or 64 bits. Decoding gives values from -2^511 to
// 2^512 - 1; encoding writes any value modulo 2^512.
struct BigInt {
  bool negative = false;
  Uint512 magnitude;
  bool operator==(const BigInt&) const = default;
};

struct List {
  std::vector<Value> items;
};
struct Array {
  std::vector<Value> items;
};
struct Field;
struct Record {
  std::vector<Field> fields;  // in component order, under the tuple's field names
  const Value* find(std::string_view name) const;
};
struct FixedBytes {
  Bytes bytes;
  bool operator==(const FixedBytes&) const = default;
};
using FunctionRef = std::array<std::uint8_t, 68>;  // the address, then the selector

struct Value {
  // Alternatives in ValueKind order, so that `v.index()` is its kind.
  std::variant<std::int8_t, std::int16_t, std::int32_t, std::int64_t, std::uint8_t, std::uint16_t, std::uint32_t,
               std::uint64_t, BigInt, bool, std::string, List, Array, Record, Address, FixedBytes, Bytes, FunctionRef>
      v;

  ValueKind kind() const { return static_cast<ValueKind>(v.index()); }
  bool operator==(const Value& other) const;
};

struct Field {
  std::string name;
  Value value;
};

inline bool operator==(const List& a, const List& b) {
  return a.items == b.items;
}
inline bool operator==(const Array& a, const Array& b) {
  return a.items == b.items;
}
inline bool operator==(const Field& a, const Field& b) {
  return a.name == b.name && a.value == b.value;
}
inline bool operator==(const Record& a, const Record& b) {
  return a.fields == b.fields;
}
inline bool Value::operator==(const Value& other) const {
  return v == other.v;
}

inline const Value* Record::find(std::string_view name) const {
  for (const Field& f : fields) {
    if (f.name == name) return &f.value;
  }
  return nullptr;
}

}  // namespace vltr::abi
