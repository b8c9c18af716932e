#pragma once
// The document tree the JSON reader builds: plain data, read directly by callers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vltr::json {

enum class Kind : std::uint8_t { null, boolean, number, string, array, object };

struct Member;

struct Value {
  Kind kind = Kind::null;
  bool boolean = false;         // Kind::boolean
  std::string text;             // Kind::string: the decoded UTF-8 text; Kind::number: the literal as written
  std::vector<Value> items;     // Kind::array, in document order
  std::vector<Member> members;  // Kind::object, in document order, repeated names all kept

  // The value of the last member called exactly `name` (letter case counts), or null when this is not
  // an object or has no such member.
  const Value* last_member(std::string_view name) const;
};

struct Member {
  std::string name;  // decoded like any string
  Value value;
};

}  // namespace vltr::json
