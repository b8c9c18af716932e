// Feeds the module's JSON reader arbitrary text. Besides not crashing: `parse` and `parse_first` agree on
// every text `parse` accepts, every string comes out as well-formed UTF-8 and survives the string writer
// and a second reading unchanged, and an integer literal small enough for a double converts exactly.

#include <cstddef>
#include <cstdint>
#include <string>

#include "signer/json/json.h"
#include "signer/testing/fuzz_input.h"

namespace {

using vltr::fuzzing::require;
using namespace vltr::json;

bool same_tree(const Value& a, const Value& b) {
  if (a.kind != b.kind || a.boolean != b.boolean || a.text != b.text) return false;
  if (a.items.size() != b.items.size() || a.members.size() != b.members.size()) return false;
  for (std::size_t i = 0; i < a.items.size(); ++i) {
    if (!same_tree(a.items[i], b.items[i])) return false;
  }
  for (std::size_t i = 0; i < a.members.size(); ++i) {
    if (a.members[i].name != b.members[i].name || !same_tree(a.members[i].value, b.members[i].value)) return false;
  }
  return true;
}

void check_string(const std::string& text) {
  require(vltr::is_utf8(text), "a decoded string is well-formed UTF-8");
  std::string written;
  append_string(written, text);
  vltr::Result<Value> reread = parse(written);
  require(reread.ok() && reread->kind == Kind::string && reread->text == text,
          "a written string reads back as the same text");
}

constexpr std::int64_t kExactInDouble = std::int64_t{1} << 53;

void check_number(const std::string& literal) {
  const vltr::Result<double> real = to_double(literal);
  const vltr::Result<std::int64_t> integer = to_int64(literal);
  if (integer.ok() && *integer > -kExactInDouble && *integer < kExactInDouble) {
    require(real.ok() && *real == static_cast<double>(*integer), "a small integer literal converts exactly");
  }
}

void check_tree(const Value& v) {
  if (v.kind == Kind::string) check_string(v.text);
  if (v.kind == Kind::number) check_number(v.text);
  for (const Value& item : v.items) check_tree(item);
  for (const Member& m : v.members) {
    check_string(m.name);
    check_tree(m.value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = vltr::fuzzing::as_text(data, size);
  const vltr::Result<Value> whole = parse(text);
  const vltr::Result<Value> first = parse_first(text);
  if (whole.ok()) {
    require(first.ok() && same_tree(*whole, *first), "parse_first reads what parse reads");
    check_tree(*whole);
  } else if (first.ok()) {
    check_tree(*first);
  }
  return 0;
}
