/*
 * Turns a type text such as "uint256[2][]" into a Type tree and answers layout questions about it.
 * new_type checks brackets and depth, hands the text before the first bracket to new_base_type,
 * then wraps the result once per suffix. A tuple base goes on to new_tuple, which calls new_type
 * again for its components one level deeper, so parsing recurses only through tuples. Errors pass
 * up unchanged as Results. The layout functions recurse over the finished tree and rely on the
 * depth cap applied here.
 */
#include "signer/abi/type.h"

#include <algorithm>
#include <limits>
#include <set>

namespace vltr::abi {
namespace {

constexpr std::string_view kInvalidArgType = "invalid arg type in abi";

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// A plain decimal number that fits a signed 64-bit integer.
Result<std::uint64_t> parse_size(std::string_view text) {
  // all_of is true for an empty range, so without the first test an empty text would parse as 0.
  if (text.empty() || !std::all_of(text.begin(), text.end(), is_digit)) {
    return error("abi: error parsing variable size: not a decimal number: \"" + std::string(text) + "\"");
  }
  constexpr std::uint64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::uint64_t v = 0;
  for (char c : text) {
    const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    // Tests v * 10 + d <= kMax without overflowing. At v = 922337203685477580 a further 7 still
    // passes and gives exactly kMax, while an 8 lowers the bound by one and is refused.
    if (v > (kMax - d) / 10) {
      return error("abi: error parsing variable size: out of range: \"" + std::string(text) + "\"");
    }
    v = v * 10 + d;
  }
  return v;
}

// A text without a bracket comes back whole, so cutting more often than there are brackets changes
// nothing.
std::string_view cut_last_bracket(std::string_view s) {
  const std::size_t i = s.rfind('[');
  return i == std::string_view::npos ? s : s.substr(0, i);
}

// A field name must be usable as an identifier. Characters beyond ASCII are taken as letters, except
// U+FFFD, which marks a name whose first character could not be upper-cased.
bool is_valid_field_name(std::string_view name) {
  if (name.empty()) return false;
  const char first = name.front();
  // Plain char may be signed; without the cast a byte from 0x80 up could be negative and pass for
  // ASCII.
  const auto byte = static_cast<unsigned char>(first);
  if (byte < 0x80) {
    if (!is_ascii_letter(first) && first != '_') return false;
  } else if (name.substr(0, 3) == "\xEF\xBF\xBD") {
    return false;
  }
  for (std::size_t i = 1; i < name.size(); ++i) {
    const char c = name[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      // The marker can also sit inside a name, because ToCamelCase writes one for each piece after
      // an underscore that starts with a non-ASCII byte.
      if (name.substr(i, 3) == "\xEF\xBF\xBD") return false;
      continue;
    }
    if (!is_ascii_letter(c) && !is_digit(c) && c != '_') return false;
  }
  return true;
}

// Declared ahead because new_tuple and new_type call each other.
Result<Type> new_type(std::string_view t, std::string_view internal, const std::vector<ArgumentMarshaling>& components,
                      std::size_t depth);

// TupleElems, TupleRawNames and TupleType run in parallel: index i in each describes component i.
// The canonical text lists the element types without names, and no components at all give "()".
Result<Type> new_tuple(std::string_view internal, const std::vector<ArgumentMarshaling>& components,
                       std::size_t depth) {
  Type tuple;
  tuple.T = TypeKind::Tuple;
  std::string text = "(";
  // The field names so far, for the conflict check: a search of TupleType for every candidate name would
  // make many components of one name take time cubic in their count. Ordered, as NameNumbering's is.
  std::set<std::string, std::less<>> taken;
  NameNumbering numbering;
  for (std::size_t i = 0; i < components.size(); ++i) {
    const ArgumentMarshaling& c = components[i];
    Result<Type> elem = new_type(c.Type, c.InternalType, c.Components, depth + 1);
    if (!elem) return elem.take_error();
    // "a" and "A" both become "A" here, so conflicts are looked for among the converted names: the
    // second one ends up as "A0", while TupleRawNames keeps the original spelling.
    std::string field = ToCamelCase(c.Name);
    if (field.empty()) return error("abi: purely anonymous or underscored field is not supported");
    field = numbering.Resolve(field, [&](std::string_view name) { return taken.contains(name); });
    // Must happen before the next Resolve, which relies on every name it handed out being reported
    // as taken.
    taken.insert(field);
    if (!is_valid_field_name(field)) return error("field " + std::to_string(i) + " has invalid name");
    if (i > 0) text += ",";
    text += elem->String();
    tuple.TupleElems.push_back(std::move(*elem));
    tuple.TupleRawNames.push_back(c.Name);
    tuple.TupleType.push_back(std::move(field));
  }
  tuple.stringKind = text + ")";
  constexpr std::string_view kStruct = "struct ";
  if (internal.starts_with(kStruct)) {
    // "struct Lib.Pair" leaves "LibPair".
    for (char ch : internal.substr(kStruct.size())) {
      if (ch != '.') tuple.TupleRawName.push_back(ch);
    }
  }
  return tuple;
}

// A type text without brackets: a word, an optional size, and whatever surrounds them.
Result<Type> new_base_type(std::string_view t, std::string_view internal,
                           const std::vector<ArgumentMarshaling>& components, std::size_t depth) {
  const auto start = std::find_if(t.begin(), t.end(), is_ascii_letter);
  if (start == t.end()) return error("invalid type '" + std::string(t) + "'");
  auto word_end = std::find_if_not(start, t.end(), is_ascii_letter);
  auto match_end = std::find_if_not(word_end, t.end(), is_digit);
  // Takes in an "x" only when digits follow it. "fixed128x18" then has the size text "128x18",
  // which parse_size refuses, while "uint8x" keeps the size 8.
  if (match_end != word_end && match_end != t.end() && *match_end == 'x') {
    const auto frac_end = std::find_if_not(match_end + 1, t.end(), is_digit);
    if (frac_end != match_end + 1) match_end = frac_end;
  }
  const std::string_view word(&*start, static_cast<std::size_t>(word_end - start));
  const bool has_size = match_end != word_end;
  std::uint64_t size = 0;
  if (has_size) {
    // Runs before the word is looked at, so an oversized number fails even after a word that
    // ignores its size, such as "bool".
    Result<std::uint64_t> parsed = parse_size({&*word_end, static_cast<std::size_t>(match_end - word_end)});
    if (!parsed) return parsed.take_error();
    size = *parsed;
  }
  const Error unsupported = error("unsupported arg type: " + std::string(t));
  // Accepting these would leave Size at 0, the same as for "uint0".
  if (!has_size && (word == "int" || word == "uint")) return unsupported;

  Type type;
  type.stringKind = std::string(t);
  if (word == "int" || word == "uint") {
    type.T = word == "int" ? TypeKind::Int : TypeKind::Uint;
    type.Size = size;
  } else if (word == "bool") {
    type.T = TypeKind::Bool;
  } else if (word == "string") {
    type.T = TypeKind::String;
  } else if (word == "address") {
    type.T = TypeKind::Address;
    type.Size = 64;
  } else if (word == "bytes") {
    if (!has_size) {
      type.T = TypeKind::Bytes;
    } else if (size == 0 || size > 64) {
      // A fixed run of bytes must fit one 64-byte word: bytes1 to bytes64 pass, bytes0 and bytes65
      // do not.
      return unsupported;
    } else {
      type.T = TypeKind::FixedBytes;
      type.Size = size;
    }
  } else if (word == "function") {
    type.T = TypeKind::Function;
    type.Size = 68;
  } else if (word == "tuple") {
    // The tuple sets its own stringKind from its components, so the word "tuple" does not reach
    // the canonical text.
    return new_tuple(internal, components, depth);
  } else if (internal.starts_with("contract ")) {
    // An unknown word counts as an address when the internal type starts with "contract "
    // including the space; stringKind still holds the word as written.
    type.T = TypeKind::Address;
    type.Size = 64;
  } else {
    return unsupported;
  }
  return type;
}

// The element of "e[..]" is e itself, so a type with k suffixes is its base wrapped k times. Walking
// the suffixes in a loop (instead of recursing once per bracket) keeps deep texts from exhausting the
// stack; the depth cap then bounds every later walk over the type.
Result<Type> new_type(std::string_view t, std::string_view internal, const std::vector<ArgumentMarshaling>& components,
                      std::size_t depth) {
  std::vector<std::size_t> opens;
  std::size_t closes = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '[') opens.push_back(i);
    if (t[i] == ']') ++closes;
  }
  // From depth 0, 32 suffixes pass and 33 fail. Inside tuples the levels already used count
  // against the same cap.
  if (opens.size() != closes || depth + opens.size() > kMaxTypeDepth) return error(std::string(kInvalidArgType));
  // Every element text on the way down must have balanced brackets too.
  closes = 0;
  // Before opening bracket k exactly k brackets must have closed. That refuses "uint256]2[", where
  // one closes before the first opens, and "uint8[[]]", where none has closed before the second.
  // The index i never moves back, so the scan stays linear.
  for (std::size_t k = 0, i = 0; k < opens.size(); ++k) {
    for (; i < opens[k]; ++i) closes += t[i] == ']';
    if (closes != k) return error(std::string(kInvalidArgType));
  }
  if (opens.empty()) return new_base_type(t, internal, components, depth);

  std::string_view base_internal = internal;
  // The internal type carries the same suffixes, so one is cut per bracket pair: "struct
  // Lib.Pair[]" with "tuple[]" leaves "struct Lib.Pair".
  for (std::size_t k = 0; k < opens.size(); ++k) base_internal = cut_last_bracket(base_internal);
  // The wrappers are counted before they exist. For "tuple[][]" at depth 0 the tuple sits at depth
  // 2 and its components at 3.
  Result<Type> elem = new_base_type(t.substr(0, opens.front()), base_internal, components, depth + opens.size());
  if (!elem) return elem;
  Type current = std::move(*elem);
  // The leftmost suffix is the innermost: "uint256[2][]" first becomes an array of 2, then a list
  // of such arrays.
  for (std::size_t k = 0; k < opens.size(); ++k) {
    const std::size_t end = k + 1 < opens.size() ? opens[k + 1] : t.size();
    const std::string_view suffix = t.substr(opens[k], end - opens[k]);
    std::vector<std::string_view> runs;
    for (std::size_t i = 0; i < suffix.size();) {
      // Only runs of digits matter inside a suffix. "[3]" has one run and gives an array, "[x]"
      // has none and gives a list, "[1x2]" has two and is refused.
      if (!is_digit(suffix[i])) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < suffix.size() && is_digit(suffix[j])) ++j;
      runs.push_back(suffix.substr(i, j - i));
      i = j;
    }
    if (runs.size() > 1) return error("invalid formatting of array type");
    Type wrapped;
    if (runs.empty()) {
      wrapped.T = TypeKind::Slice;
    } else {
      Result<std::uint64_t> size = parse_size(runs.front());
      if (!size) return size.take_error();
      wrapped.T = TypeKind::Array;
      wrapped.Size = *size;
    }
    // Must come before the next line, which moves current away together with its text.
    wrapped.stringKind = current.String() + std::string(suffix);
    wrapped.Elem = std::make_shared<const Type>(std::move(current));
    current = std::move(wrapped);
  }
  return current;
}

}  // namespace

// The names follow the order of ValueKind, whose numeric value is the index. A new enumerator
// needs its name at the same position, or later kinds get the wrong one.
std::string_view kind_name(ValueKind kind) {
  static constexpr std::string_view kNames[] = {
      "int8", "int16",  "int32", "int64", "uint8", "uint16",  "uint32",      "uint64", "big integer",
      "bool", "string", "list",  "array", "tuple", "address", "fixed bytes", "bytes",  "function",
  };
  return kNames[static_cast<std::size_t>(kind)];
}

ValueKind Type::GetType() const {
  // Only these four widths have a native integer kind; uint7, uint0 and uint256 all become BigInt.
  const auto sized = [this](ValueKind k8, ValueKind k16, ValueKind k32, ValueKind k64) {
    switch (Size) {
      case 8: return k8;
      case 16: return k16;
      case 32: return k32;
      case 64: return k64;
      default: return ValueKind::BigInt;
    }
  };
  switch (T) {
    case TypeKind::Int: return sized(ValueKind::Int8, ValueKind::Int16, ValueKind::Int32, ValueKind::Int64);
    case TypeKind::Uint: return sized(ValueKind::Uint8, ValueKind::Uint16, ValueKind::Uint32, ValueKind::Uint64);
    case TypeKind::Bool: return ValueKind::Bool;
    case TypeKind::String: return ValueKind::String;
    case TypeKind::Slice: return ValueKind::List;
    case TypeKind::Array: return ValueKind::Array;
    case TypeKind::Tuple: return ValueKind::Record;
    case TypeKind::Address: return ValueKind::Address;
    case TypeKind::FixedBytes: return ValueKind::FixedBytes;
    case TypeKind::Bytes: return ValueKind::Bytes;
    case TypeKind::Function: return ValueKind::Function;
  }
  // The switch names every TypeKind, so this serves only a T outside the enumerators.
  return ValueKind::Bool;
}

Result<Type> NewType(std::string_view t, std::string_view internal_type,
                     const std::vector<ArgumentMarshaling>& components) {
  return new_type(t, internal_type, components, 0);
}

std::string ToCamelCase(std::string_view text) {
  std::string out;
  std::size_t start = 0;
  // The <= lets the last piece, and an empty text, take one pass; start then becomes size + 1 and
  // ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find('_', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(start, end - start);
    if (!piece.empty()) {
      const char first = piece.front();
      if (static_cast<unsigned char>(first) >= 0x80) {
        out += "\xEF\xBF\xBD";  // the lead byte of a wider character cannot be upper-cased on its own
      } else {
        out.push_back(first >= 'a' && first <= 'z' ? static_cast<char>(first - 'a' + 'A') : first);
      }
      out.append(piece.substr(1));
    }
    start = end + 1;
  }
  return out;
}

namespace {

// The raw name when free, else the raw name with the first free number from `number` on appended;
// `number` is left at the number used.
std::string first_free_name(std::string_view raw_name, const std::function<bool(std::string_view)>& taken,
                            std::uint64_t& number) {
  std::string name(raw_name);
  if (!taken(name)) return name;
  // With "A" and "A0" taken and number at 0, "A0" fails, number moves to 1 and "A1" is returned.
  for (;; ++number) {
    name = std::string(raw_name) + std::to_string(number);
    if (!taken(name)) return name;
  }
}

}  // namespace

// Starts from 0 on each call and keeps no state, unlike NameNumbering.
std::string ResolveNameConflict(std::string_view raw_name, const std::function<bool(std::string_view)>& taken) {
  std::uint64_t number = 0;
  return first_free_name(raw_name, taken, number);
}

std::string NameNumbering::Resolve(std::string_view raw_name, const std::function<bool(std::string_view)>& taken) {
  // A raw name seen for the first time starts at 0. The search advances the stored number itself
  // through this reference.
  std::uint64_t& number = next_number_[std::string(raw_name)];
  std::string name = first_free_name(raw_name, taken, number);
  // Steps past a number just used. When the raw name was free no number was spent, so "A" three
  // times gives "A", "A0", "A1".
  if (name != raw_name) ++number;
  return name;
}

bool isDynamicType(const Type& t) {
  switch (t.T) {
    case TypeKind::String:
    case TypeKind::Bytes:
    case TypeKind::Slice: return true;
    // An array is as dynamic as its element, whatever its Size. Elem must be set, as new_type does
    // for each array.
    case TypeKind::Array: return isDynamicType(*t.Elem);
    case TypeKind::Tuple: return std::any_of(t.TupleElems.begin(), t.TupleElems.end(), isDynamicType);
    default: return false;
  }
}

std::uint64_t getTypeSize(const Type& t) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  if (t.T == TypeKind::Function) return 128;
  // Comes before the array and tuple cases, so "string[2]" takes 64 bytes in the head rather than
  // 128.
  if (isDynamicType(t)) return 64;
  if (t.T == TypeKind::Array) {
    const std::uint64_t elem = getTypeSize(*t.Elem);
    // The zero test guards the division, since an element such as "uint8[0]" takes no bytes.
    // "uint8[3]" gives 3 * 64 = 192.
    return elem != 0 && t.Size > kMax / elem ? kMax : t.Size * elem;
  }
  if (t.T == TypeKind::Tuple) {
    std::uint64_t total = 0;
    for (const Type& e : t.TupleElems) {
      const std::uint64_t s = getTypeSize(e);
      // Compares against the room left, so the sum cannot wrap; once total reaches kMax it stays
      // there.
      total = s > kMax - total ? kMax : total + s;
    }
    return total;
  }
  return 64;
}

}  // namespace vltr::abi
