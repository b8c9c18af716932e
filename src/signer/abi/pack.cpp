/*
 * Turns values into their encoded bytes by walking the type and the value side by side. Pack hands
 * the argument list to pack_sequence, which lays out heads and tails and calls pack for each part;
 * pack checks the value, then either returns to pack_sequence for lists, arrays and tuples or
 * encodes a single element. The first error ends the walk and is passed up unchanged.
 */
#include <algorithm>
#include <iterator>
#include <type_traits>

#include "signer/abi/arguments.h"

namespace vltr::abi {
namespace {

Error kind_mismatch(ValueKind got, ValueKind want) {
  return error("abi: cannot use " + std::string(kind_name(got)) + " as type " + std::string(kind_name(want)) +
               " as argument");
}

// Treats lists and arrays alike, which lets either serve for the other's type. The pointer borrows
// from the value and is null for any other kind.
const std::vector<Value>* items_of(const Value& value) {
  if (const auto* list = std::get_if<List>(&value.v)) return &list->items;
  if (const auto* array = std::get_if<Array>(&value.v)) return &array->items;
  return nullptr;
}

Status typeCheck(const Type& type, const Value& value) {
  const ValueKind want = type.GetType();
  if (type.T == TypeKind::Slice || type.T == TypeKind::Array) {
    const std::vector<Value>* items = items_of(value);
    // A fixed array also needs its exact count: one element for uint8[2] is refused, while a list
    // type takes any number.
    if (items == nullptr || (type.T == TypeKind::Array && items->size() != type.Size)) {
      return kind_mismatch(value.kind(), want);
    }
    return {};  // each element is checked when it is packed
  }
  if (value.kind() != want) return kind_mismatch(value.kind(), want);
  // The kind says nothing about the length, and packElement would otherwise silently pad or cut
  // the bytes to a full word.
  if (type.T == TypeKind::FixedBytes && std::get<FixedBytes>(value.v).bytes.size() != type.Size) {
    return kind_mismatch(value.kind(), want);
  }
  return {};
}

void append(Bytes& out, ByteView bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

Word packNum(std::uint64_t n) {
  return Uint512::from_u64(n).to_be();
}

Bytes packBytesSlice(ByteView bytes) {
  Bytes out;
  append(out, packNum(bytes.size()));
  append(out, bytes);
  // The outer modulo turns a padding of 64 into 0. Three bytes get 61 zeros, 64 bytes get none,
  // and an empty string stays a lone length word.
  out.resize(out.size() + (kWordSize - bytes.size() % kWordSize) % kWordSize, 0);
  return out;
}

BigInt as_big(const Value& value) {
  return std::visit(
      [](const auto& x) -> BigInt {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, BigInt>) {
          return x;
        } else if constexpr (std::is_integral_v<X> && std::is_signed_v<X>) {
          const bool negative = x < 0;
          // The cast sign-extends and the unsigned subtraction undoes the sign: -128 gives 128,
          // and INT64_MIN gives 2^63 without signed overflow.
          const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(x) : static_cast<std::uint64_t>(x);
          return BigInt{negative, Uint512::from_u64(magnitude)};
        } else if constexpr (std::is_integral_v<X> && !std::is_same_v<X, bool>) {
          return BigInt{false, Uint512::from_u64(x)};
        } else {
          // The visitor needs a result for each alternative, so bool and the non-numeric kinds
          // give zero; typeCheck has compared the kinds before this is called.
          return BigInt{};
        }
      },
      value.v);
}

// Declared ahead because pack and pack_sequence call each other.
Result<Bytes> pack(const Type& type, const Value& value);

// Heads in place (an offset word for each dynamic part), then the dynamic parts in order.
Result<Bytes> pack_sequence(const std::vector<const Type*>& types, const std::vector<const Value*>& values) {
  std::uint64_t offset = 0;
  // The first tail starts after all heads, so their total size must be known before any offset is
  // written.
  for (const Type* t : types) offset += getTypeSize(*t);
  Bytes head;
  Bytes tail;
  for (std::size_t i = 0; i < types.size(); ++i) {
    Result<Bytes> enc = pack(*types[i], *values[i]);
    if (!enc) return enc;
    if (isDynamicType(*types[i])) {
      append(head, packNum(offset));
      // Moves on to where the next tail will start. For the strings "a" and "b" the offsets are
      // 128 and then 256, as each string takes 128 bytes.
      offset += enc->size();
      append(tail, *enc);
    } else {
      append(head, *enc);
    }
  }
  append(head, tail);
  return head;
}

// Relies on typeCheck having passed, since std::get throws on a value of another kind.
Result<Bytes> packElement(const Type& type, const Value& value) {
  switch (type.T) {
    case TypeKind::Int:
    case TypeKind::Uint: {
      const BigInt n = as_big(value);
      // Without this test, -1 would be encoded as the largest unsigned number.
      if (n.negative && type.T == TypeKind::Uint) {
        return error("abi: negatively-signed value cannot be packed into uint parameter");
      }
      const Word w = U512Bytes(n);
      return Bytes(w.begin(), w.end());
    }
    case TypeKind::Bool: {
      Bytes out(kWordSize, 0);
      out.back() = std::get<bool>(value.v) ? 1 : 0;
      return out;
    }
    case TypeKind::String: return packBytesSlice(as_bytes(std::get<std::string>(value.v)));
    case TypeKind::Address: {
      const auto& bytes = std::get<Address>(value.v).bytes;
      return Bytes(bytes.begin(), bytes.end());
    }
    case TypeKind::FixedBytes: {
      // Fixed bytes are aligned left with zeros behind them, the opposite of numbers.
      Bytes out = std::get<FixedBytes>(value.v).bytes;
      out.resize(kWordSize, 0);
      return out;
    }
    case TypeKind::Bytes: return packBytesSlice(std::get<Bytes>(value.v));
    case TypeKind::Function: {
      const FunctionRef& f = std::get<FunctionRef>(value.v);
      Bytes out(f.begin(), f.begin() + kWordSize);
      // Zeros up to byte 124 leave the last four bytes of the value at the right end of the second
      // word.
      out.resize(2 * kWordSize - 4, 0);
      out.insert(out.end(), f.end() - 4, f.end());
      return out;
    }
    case TypeKind::Slice:
    case TypeKind::Array:
    case TypeKind::Tuple: break;  // composite: packed by `pack`
  }
  return Bytes{};
}

Result<Bytes> pack(const Type& type, const Value& value) {
  if (Status checked = typeCheck(type, value); !checked) return checked.take_error();
  if (type.T == TypeKind::Slice || type.T == TypeKind::Array) {
    const std::vector<Value>& items = *items_of(value);
    const std::vector<const Type*> types(items.size(), type.Elem.get());
    std::vector<const Value*> values;
    for (const Value& item : items) values.push_back(&item);
    Result<Bytes> body = pack_sequence(types, values);
    // An array's count is part of its type, so only lists are given a count word. Because it is
    // put in front afterwards, offsets inside a list count from the word after it.
    if (!body || type.T == TypeKind::Array) return body;
    Bytes out;
    append(out, packNum(items.size()));
    append(out, *body);
    return out;
  }
  if (type.T == TypeKind::Tuple) {
    const Record& record = std::get<Record>(value.v);
    std::vector<const Type*> types;
    std::vector<const Value*> values;
    // The type decides the order, whatever order the record has, and record fields that the type
    // does not name are ignored.
    for (std::size_t i = 0; i < type.TupleElems.size(); ++i) {
      const Value* field = record.find(type.TupleType[i]);
      if (field == nullptr) return error("field " + type.TupleRawNames[i] + " for tuple not found in the given struct");
      types.push_back(&type.TupleElems[i]);
      values.push_back(field);
    }
    return pack_sequence(types, values);
  }
  return packElement(type, value);
}

}  // namespace

Word U512Bytes(const BigInt& value) {
  // Negating modulo 2^512 gives two's complement across the full word, so int8 and int256 encode
  // -1 identically.
  return value.negative ? value.magnitude.negated().to_be() : value.magnitude.to_be();
}

Bytes PaddedBigBytes(const Uint512& value, std::size_t n) {
  const Word w = value.to_be();
  // For zero nothing is found, the digits are empty, and the result is n zero bytes.
  const auto first = std::find_if(w.begin(), w.end(), [](std::uint8_t b) { return b != 0; });
  Bytes digits(first, w.end());
  // Returning here also keeps the subtraction below from wrapping around.
  if (digits.size() >= n) return digits;
  Bytes out(n - digits.size(), 0);
  append(out, digits);
  return out;
}

Result<Bytes> Arguments::Pack(const std::vector<Value>& values) const {
  if (values.size() != items.size()) {
    return error("argument count mismatch: got " + std::to_string(values.size()) + " for " +
                 std::to_string(items.size()));
  }
  std::vector<const Type*> types;
  std::vector<const Value*> refs;
  for (std::size_t i = 0; i < items.size(); ++i) {
    types.push_back(&items[i].Type);
    // The pointers refer to the caller's values and this object's types, neither of which changes
    // while packing.
    refs.push_back(&values[i]);
  }
  return pack_sequence(types, refs);
}

std::vector<Argument> Arguments::NonIndexed() const {
  std::vector<Argument> out;
  std::copy_if(items.begin(), items.end(), std::back_inserter(out), [](const Argument& a) { return !a.Indexed; });
  return out;
}

}  // namespace vltr::abi
