#pragma once
// Contract argument types: the type grammar, the canonical type text that signatures are built from,
// and the value kind that decoding produces for each type.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace vltr::abi {

// The nesting allowed in one type: array suffixes and tuple levels together. Real contracts stay far
// below it; deeper texts are refused so that neither parsing nor coding can recurse without bound.
constexpr std::size_t kMaxTypeDepth = 32;

enum class TypeKind : std::uint8_t {
  Int = 0,
  Uint = 1,
  Bool = 2,
  String = 3,
  Slice = 4,  // a list of any length
  Array = 5,  // an array of exactly Size elements
  Tuple = 6,
  Address = 7,
  FixedBytes = 8,
  Bytes = 9,
  Function = 12,
};

// What a value of a type is when decoded, and what encoding accepts for it.
enum class ValueKind : std::uint8_t {
  Int8,
  Int16,
  Int32,
  Int64,
  Uint8,
  Uint16,
  Uint32,
  Uint64,
  BigInt,
  Bool,
  String,
  List,
  Array,
  Record,
  Address,
  FixedBytes,
  Bytes,
  Function,
};

std::string_view kind_name(ValueKind kind);

// The JSON form of one argument.
struct ArgumentMarshaling {
  std::string Name;
  std::string Type;
  std::string InternalType;
  std::vector<ArgumentMarshaling> Components;
  bool Indexed = false;
};

struct Type {
  std::shared_ptr<const Type> Elem;  // lists and arrays
  std::uint64_t Size = 0;            // at most the largest signed 64-bit integer
  TypeKind T = TypeKind::Bool;
  std::string stringKind;
  std::string TupleRawName;
  std::vector<Type> TupleElems;
  std::vector<std::string> TupleRawNames;
  std::vector<std::string> TupleType;  // field names of a decoded tuple

  const std::string& String() const { return stringKind; }
  ValueKind GetType() const;
};

Result<Type> NewType(std::string_view t, std::string_view internal_type,
                     const std::vector<ArgumentMarshaling>& components);

std::string ToCamelCase(std::string_view text);
std::string ResolveNameConflict(std::string_view raw_name, const std::function<bool(std::string_view)>& taken);

// ResolveNameConflict for one collection whose names are only ever added (a tuple's fields, an ABI's
// methods or its events); the caller adds every name it is given. A number found taken stays taken, so
// each search for a raw name resumes after the number last handed out for it: many entries of one name
// then cost linear rather than quadratic time.
class NameNumbering {
 public:
  std::string Resolve(std::string_view raw_name, const std::function<bool(std::string_view)>& taken);

 private:
  // Ordered rather than hashed: the tree is in the module already, a hash table would add its own code.
  std::map<std::string, std::uint64_t, std::less<>> next_number_;
};

// Coding layout of a type.
bool isDynamicType(const Type& t);
// Bytes the type takes in its enclosing head; saturates instead of wrapping for absurd array sizes.
std::uint64_t getTypeSize(const Type& t);

}  // namespace vltr::abi
