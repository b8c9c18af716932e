/*
 * Turns ABI data made of 64-byte words into a list of Value trees, one per non-indexed argument.
 * Unpack settles empty input, and UnpackValues walks the argument heads, handing each position to
 * unpackAt. That function checks the room at its position, then reads the value in place or
 * follows an offset, and reaches nested types through the list and tuple readers, which call it
 * again. Offsets count from the start of the block passed down, which changes with the nesting.
 * One Budget is shared by the whole decode, and the first failure ends it.
 */
#include <algorithm>
#include <limits>

#include "signer/abi/arguments.h"

namespace vltr::abi {
namespace {

constexpr std::uint64_t kU64Max = std::numeric_limits<std::uint64_t>::max();

// Saturation keeps an overflowing position at the top of the range, where the room check in
// unpackAt refuses it; wrapping round could land inside the data.
std::uint64_t sat_add(std::uint64_t a, std::uint64_t b) {
  return a > kU64Max - b ? kU64Max : a + b;
}
std::uint64_t sat_mul(std::uint64_t a, std::uint64_t b) {
  return a != 0 && b > kU64Max / a ? kU64Max : a * b;
}

std::string dec(std::uint64_t n) {
  return std::to_string(n);
}

// Decimal sum of two decimal texts: a total can exceed what one word holds.
std::string add_decimal(const std::string& a, const std::string& b) {
  std::string out;
  int carry = 0;
  // The carry test adds a leading digit when one is left over: "99" and "1" give 0, 0, then 1,
  // reversed to "100".
  for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry != 0; ++i) {
    const int da = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
    const int db = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
    const int s = da + db + carry;
    out.push_back(static_cast<char>('0' + s % 10));
    carry = s / 10;
  }
  std::reverse(out.begin(), out.end());
  return out;
}

Error too_short(std::size_t have, const std::string& need) {
  return error("abi: data too short: " + dec(have) + " bytes, need " + need);
}
Error offset_past_end(const std::string& offset, std::size_t have) {
  return error("abi: offset " + offset + " points past the end of the data (" + dec(have) + " bytes)");
}

// Aliased offsets let a few words stand for one list many times over (N offsets to one list of N
// offsets to one list of N words), so one decode gets work in proportion to its input: a unit per
// value produced and per 64 bytes copied. Canonical data needs at most one value per nesting level
// for each word it holds, plus the zero-sized values an argument list may name; twice that is allowed.
class Budget {
 public:
  // For 640 bytes and two arguments the base is 10 + 1 + 2 = 13, multiplied by 2 * (kMaxTypeDepth
  // + 1).
  Budget(std::size_t data_size, std::size_t arguments)
      : left_(sat_mul(2 * (kMaxTypeDepth + 1), sat_add(data_size / kWordSize + 1, arguments))) {}
  Status spend(std::uint64_t units) {
    if (units > left_) return error("abi: data expands beyond what its length allows");
    left_ -= units;
    return {};
  }

 private:
  std::uint64_t left_;
};

Uint512 word_at(ByteView block, std::uint64_t p) {
  return Uint512::from_be(block.subspan(static_cast<std::size_t>(p), kWordSize));
}

// The start is a byte position in the block; the length counts bytes for strings and byte arrays
// but elements for slices.
struct Span {
  std::uint64_t start;
  std::uint64_t length;
};

// The decimal text of a sum whose carry out of 512 bits is given separately.
std::string decimal_of(const Uint512& wrapped, bool carry) {
  if (!carry) return wrapped.to_decimal();
  // 2^512 itself does not fit in a Uint512, so the lost carry is put back as twice 2^511.
  const std::string half = Uint512::bit(511).to_decimal();
  return add_decimal(add_decimal(wrapped.to_decimal(), half), half);
}

// Follows the offset at p to a length word and gives the place of what comes after it. With offset
// 64 and length 5, end is 128 and total is 133, so a block of at least 133 bytes yields start 128
// and length 5. Both sums are made in 512 bits and narrowed only after the comparison with the
// block size.
Result<Span> lengthPrefixPointsTo(std::uint64_t p, ByteView block) {
  bool carry = false;
  const Uint512 end = word_at(block, p).plus(Uint512::from_u64(kWordSize), &carry);
  if (carry || end > Uint512::from_u64(block.size())) return offset_past_end(decimal_of(end, carry), block.size());
  const std::uint64_t start = end.low_u64();
  // The bound on end just checked puts the whole length word, at end - 64, inside the block.
  const Uint512 total = word_at(block, start - kWordSize).plus(end, &carry);
  if (carry || total >= Uint512::bit(63)) return error("abi: length larger than int64: " + decimal_of(total, carry));
  if (total > Uint512::from_u64(block.size())) return too_short(block.size(), total.to_decimal());
  return Span{start, total.low_u64() - start};
}

Result<Value> unpackAt(std::uint64_t p, const Type& type, ByteView block, Budget& budget);

// `count` elements, each at its head offset from the start of `block`.
Result<std::vector<Value>> forEachUnpack(const Type& type, ByteView block, std::uint64_t count, Budget& budget) {
  // This limit comes before the reserve, so a count from the data cannot ask for more items than
  // the block has words: 640 bytes allow ten. It holds also for elements that take no bytes.
  if (count > block.size() / kWordSize) {
    Uint512 need = Uint512::from_u64(count);
    for (int i = 0; i < 6; ++i) need = need.plus(need);  // 64 × count
    return error("abi: " + need.to_decimal() + " bytes of elements run past the end of the data (" + dec(block.size()) +
                 " bytes)");
  }
  const std::uint64_t head = getTypeSize(*type.Elem);
  std::vector<Value> items;
  items.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t j = 0; j < count; ++j) {
    // Each element gets the same block, so an offset found in its head counts from the first
    // element's head.
    Result<Value> item = unpackAt(sat_mul(j, head), *type.Elem, block, budget);
    if (!item) return item.take_error();
    items.push_back(std::move(*item));
  }
  return items;
}

Result<Value> forTupleUnpack(const Type& type, ByteView block, Budget& budget) {
  Record record;
  std::uint64_t p = 0;
  for (std::size_t i = 0; i < type.TupleElems.size(); ++i) {
    Result<Value> field = unpackAt(p, type.TupleElems[i], block, budget);
    if (!field) return field;
    record.fields.push_back(Field{type.TupleType[i], std::move(*field)});
    p = sat_add(p, getTypeSize(type.TupleElems[i]));
  }
  return Value{std::move(record)};
}

Result<Value> readBool(ByteView word) {
  const bool zeros = std::all_of(word.begin(), word.end() - 1, [](std::uint8_t b) { return b == 0; });
  if (!zeros || word.back() > 1) return error("abi: improperly encoded boolean value");
  return Value{word.back() == 1};
}

Value readFunctionType(ByteView block, std::size_t p) {
  FunctionRef f{};
  std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(p), kWordSize, f.begin());
  // The last four bytes of the second word, at p + 124, follow the 64 address bytes to fill the
  // 68-byte array.
  std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(p + 2 * kWordSize - 4), 4, f.begin() + kWordSize);
  return Value{f};
}

Result<Value> unpackAt(std::uint64_t p, const Type& type, ByteView block, Budget& budget) {
  // Each value costs a unit before it is read, so repeated offsets to the same data run out of
  // budget even when the values are empty.
  if (Status spent = budget.spend(1); !spent) return spent.take_error();
  const std::uint64_t need = type.T == TypeKind::Function ? 2 * kWordSize : kWordSize;
  // p is compared first, since block.size() - p would wrap for a larger p. Passing this check puts
  // the word taken below, and both words of a function value, inside the block.
  if (p > block.size() || block.size() - p < need) {
    return too_short(block.size(), add_decimal(dec(p), dec(need)));
  }
  const std::size_t at = static_cast<std::size_t>(p);
  const ByteView word = block.subspan(at, kWordSize);
  Span span{0, 0};
  if (type.T == TypeKind::String || type.T == TypeKind::Bytes || type.T == TypeKind::Slice) {
    Result<Span> points = lengthPrefixPointsTo(p, block);
    if (!points) return points.take_error();
    span = *points;
  }
  const auto from = [&](std::uint64_t start) { return block.subspan(static_cast<std::size_t>(start)); };
  switch (type.T) {
    case TypeKind::Tuple: {
      // A static tuple lies in place at p; a dynamic one has an offset there, and its fields then
      // count from the tuple's own start.
      if (!isDynamicType(type)) return forTupleUnpack(type, from(p), budget);
      const Uint512 start = Uint512::from_be(word);
      if (start > Uint512::from_u64(block.size())) return offset_past_end(start.to_decimal(), block.size());
      return forTupleUnpack(type, from(start.low_u64()), budget);
    }
    case TypeKind::Slice: {
      Result<std::vector<Value>> items = forEachUnpack(type, from(span.start), span.length, budget);
      if (!items) return items.take_error();
      return Value{List{std::move(*items)}};
    }
    case TypeKind::Array: {
      std::uint64_t start = p;
      if (isDynamicType(*type.Elem)) {
        start = Uint512::from_be(word.subspan(kWordSize - 8)).low_u64();
        if (start > block.size()) {
          return error("abi: array offset " + dec(start) + " points past the end of the data (" + dec(block.size()) +
                       " bytes)");
        }
      }
      Result<std::vector<Value>> items = forEachUnpack(type, from(start), type.Size, budget);
      if (!items) return items.take_error();
      return Value{Array{std::move(*items)}};
    }
    case TypeKind::String:
    case TypeKind::Bytes: {
      // Copying is charged by whole words: 200 bytes cost 3 units on top of the one for the value,
      // and fewer than 64 bytes cost nothing more.
      if (Status spent = budget.spend(span.length / kWordSize); !spent) return spent.take_error();
      const ByteView body = block.subspan(static_cast<std::size_t>(span.start), static_cast<std::size_t>(span.length));
      if (type.T == TypeKind::Bytes) return Value{Bytes(body.begin(), body.end())};
      return Value{std::string(body.begin(), body.end())};
    }
    case TypeKind::Int:
    case TypeKind::Uint: return ReadInteger(type, word);
    case TypeKind::Bool: return readBool(word);
    case TypeKind::Address: {
      Address a;
      std::copy(word.begin(), word.end(), a.bytes.begin());
      return Value{a};
    }
    case TypeKind::FixedBytes: return ReadFixedBytes(type, word);
    case TypeKind::Function: return readFunctionType(block, at);
  }
  return error("abi: unknown type kind");
}

template <class T>
Result<Value> read_fixed(const BigInt& v, const char* name) {
  // Taking 0 minus the minimum in unsigned arithmetic avoids the signed overflow of negating it.
  // For int8 the limit is 128 below zero and 127 above, so magnitude 128 becomes -128 with the
  // sign set and is refused without it.
  const Uint512 limit = Uint512::from_u64(v.negative ? 0 - static_cast<std::uint64_t>(std::numeric_limits<T>::min())
                                                     : static_cast<std::uint64_t>(std::numeric_limits<T>::max()));
  if (v.magnitude > limit) return error(std::string("abi: improperly encoded ") + name + " value");
  const std::uint64_t m = v.magnitude.low_u64();
  return Value{static_cast<T>(v.negative ? 0 - m : m)};
}

}  // namespace

Result<Value> ReadInteger(const Type& type, ByteView word) {
  Uint512 v = Uint512::from_be(word);
  if (type.T == TypeKind::Uint) {
    switch (type.Size) {
      case 8: return read_fixed<std::uint8_t>(BigInt{false, v}, "uint8");
      case 16: return read_fixed<std::uint16_t>(BigInt{false, v}, "uint16");
      case 32: return read_fixed<std::uint32_t>(BigInt{false, v}, "uint32");
      case 64: return read_fixed<std::uint64_t>(BigInt{false, v}, "uint64");
      default: return Value{BigInt{false, v}};
    }
  }
  const bool negative = v.test_bit(511);
  // The magnitude of -2^511 is 2^511, which negation leaves unchanged and the unsigned type can
  // hold.
  const BigInt n{negative, negative ? v.negated() : v};
  switch (type.Size) {
    case 8: return read_fixed<std::int8_t>(n, "int8");
    case 16: return read_fixed<std::int16_t>(n, "int16");
    case 32: return read_fixed<std::int32_t>(n, "int32");
    case 64: return read_fixed<std::int64_t>(n, "int64");
    default: return Value{n};
  }
}

Value ReadFixedBytes(const Type& type, ByteView word) {
  return Value{FixedBytes{Bytes(word.begin(), word.begin() + static_cast<std::ptrdiff_t>(type.Size))}};
}

Result<std::vector<Value>> Arguments::UnpackValues(ByteView data) const {
  const std::vector<Argument> args = NonIndexed();
  Budget budget(data.size(), args.size());
  std::vector<Value> values;
  std::uint64_t p = 0;
  for (const Argument& arg : args) {
    // The full data is passed each time, so top-level offsets count from its first byte.
    Result<Value> v = unpackAt(p, arg.Type, data, budget);
    if (!v) return v.take_error();
    values.push_back(std::move(*v));
    p = sat_add(p, getTypeSize(arg.Type));
  }
  return values;
}

Result<std::vector<Value>> Arguments::Unpack(ByteView data) const {
  if (data.empty()) {
    if (!NonIndexed().empty())
      return error("abi: attempting to unmarshal an empty string while arguments are expected");
    return std::vector<Value>{};
  }
  return UnpackValues(data);
}

}  // namespace vltr::abi
