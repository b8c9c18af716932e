/*
 * Builds an ABI from JSON text in three passes: parse the first value, read each array item into
 * an Entry, then add the entries in order. The passes set which failure is reported: a syntax
 * error first, then a wrong JSON shape or argument type, then a refused entry. The ABI is built in
 * a local, so a failure hands out no partial result. Keys that no branch knows are skipped, and a
 * repeated text or flag key keeps its last non-null value.
 */
#include <optional>

#include "signer/abi/abi.h"
#include "signer/json/json.h"

namespace vltr::abi {
namespace {

using json::Kind;

// Keys match without regard to letter case, the way ABI texts written by hand expect: ASCII letters
// fold, and so do the two characters whose simple case folding gives an ASCII letter (U+017F long s
// and U+212A Kelvin sign).
bool key_is(std::string_view key, std::string_view lower) {
  std::size_t i = 0;
  for (char want : lower) {
    if (i >= key.size()) return false;
    // The long s takes two bytes in UTF-8 and stands for one wanted letter, so i moves by two: a
    // 16-byte key that starts with it can match the 15 letters of statemutability.
    if (key.compare(i, 2, "\xC5\xBF") == 0 && want == 's') {
      i += 2;
    } else if (key.compare(i, 3, "\xE2\x84\xAA") == 0 && want == 'k') {
      i += 3;
    } else {
      char c = key[i++];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != want) return false;
    }
  }
  // Bytes left over mean a longer key: names does not match name.
  return i == key.size();
}

vltr::Error wrong_type(std::string_view key, std::string_view want) {
  return vltr::error("json: value of \"" + std::string(key) + "\" is not " + std::string(want));
}

// A JSON null leaves the field as it was.
Status read_text(const json::Value& v, std::string_view key, std::string& out) {
  if (v.kind == Kind::string)
    out = v.text;
  else if (v.kind != Kind::null)
    return wrong_type(key, "a string");
  return {};
}

Status read_flag(const json::Value& v, std::string_view key, bool& out) {
  if (v.kind == Kind::boolean)
    out = v.boolean;
  else if (v.kind != Kind::null)
    return wrong_type(key, "a boolean");
  return {};
}

// Reads one argument description, calling itself for the components of a tuple. A null leaves out
// as it was, which for a new item means an empty type.
Status read_marshaling(const json::Value& v, ArgumentMarshaling& out) {
  if (v.kind == Kind::null) return {};
  if (v.kind != Kind::object) return vltr::error("json: an argument is not an object");
  for (const json::Member& m : v.members) {
    Status s;
    if (key_is(m.name, "name")) {
      s = read_text(m.value, m.name, out.Name);
    } else if (key_is(m.name, "type")) {
      s = read_text(m.value, m.name, out.Type);
    } else if (key_is(m.name, "internaltype")) {
      s = read_text(m.value, m.name, out.InternalType);
    } else if (key_is(m.name, "indexed")) {
      s = read_flag(m.value, m.name, out.Indexed);
    } else if (key_is(m.name, "components")) {
      // A repeated key starts the list again instead of adding to it.
      out.Components.clear();
      if (m.value.kind == Kind::array) {
        for (const json::Value& item : m.value.items) {
          // The item is filled in place; the nested call grows only the item's own Components, so
          // the reference from back() stays valid.
          out.Components.emplace_back();
          if (Status c = read_marshaling(item, out.Components.back()); !c) return c;
        }
      } else if (m.value.kind != Kind::null) {
        s = wrong_type(m.name, "an array");
      }
    }
    if (!s) return s;
  }
  return {};
}

Result<Arguments> read_arguments(const json::Value& v, std::string_view key) {
  Arguments args;
  if (v.kind == Kind::null) return args;
  if (v.kind != Kind::array) return wrong_type(key, "an array");
  for (const json::Value& item : v.items) {
    ArgumentMarshaling m;
    if (Status s = read_marshaling(item, m); !s) return vltr::error("argument json err: " + s.error());
    // NewType's own error goes out bare, while a JSON shape error above gets the argument prefix.
    Result<Type> type = NewType(m.Type, m.InternalType, m.Components);
    if (!type) return type.take_error();
    args.items.push_back(Argument{m.Name, std::move(*type), m.Indexed});
  }
  return args;
}

struct Entry {
  std::string type;
  std::string name;
  Arguments inputs;
  Arguments outputs;
  std::string state_mutability;
  bool anonymous = false;
};

Result<Entry> read_entry(const json::Value& v) {
  Entry e;
  // A null entry passes this stage with an empty type and is refused in add_entry.
  if (v.kind == Kind::null) return e;
  if (v.kind != Kind::object) return vltr::error("json: an abi entry is not an object");
  for (const json::Member& m : v.members) {
    Status s;
    if (key_is(m.name, "type")) {
      s = read_text(m.value, m.name, e.type);
    } else if (key_is(m.name, "name")) {
      s = read_text(m.value, m.name, e.name);
    } else if (key_is(m.name, "statemutability")) {
      s = read_text(m.value, m.name, e.state_mutability);
    } else if (key_is(m.name, "anonymous")) {
      s = read_flag(m.value, m.name, e.anonymous);
    } else if (key_is(m.name, "inputs") || key_is(m.name, "outputs")) {
      // Converted at once rather than after the loop, so the first failure in document order is
      // the one reported: with outputs written before inputs, a bad output type wins.
      Result<Arguments> args = read_arguments(m.value, m.name);
      if (!args) return args.take_error();
      (key_is(m.name, "inputs") ? e.inputs : e.outputs) = std::move(*args);
    }
    if (!s) return s.take_error();
  }
  return e;
}

// Numbers repeated method and event names apart (transfer, transfer0, ...) across one ABI.
struct EntryNames {
  NameNumbering methods;
  NameNumbering events;
};

Status add_entry(ABI& abi, EntryNames& names, Entry e) {
  if (e.type == "constructor") {
    // A later constructor replaces an earlier one, unlike fallback and receive, which may appear
    // once.
    abi.Constructor = NewMethod("", "", FunctionType::Constructor, e.state_mutability, std::move(e.inputs), {});
  } else if (e.type == "function") {
    // The lookup tells Resolve which names are taken. The result is the map key; e.name goes along
    // as the raw name.
    std::string name =
        names.methods.Resolve(e.name, [&](std::string_view n) { return abi.Methods.count(std::string(n)) > 0; });
    abi.Methods[name] =
        NewMethod(name, e.name, FunctionType::Function, e.state_mutability, std::move(e.inputs), std::move(e.outputs));
  } else if (e.type == "fallback") {
    if (abi.has_fallback) return vltr::error("only single fallback is allowed");
    abi.Fallback = NewMethod("", "", FunctionType::Fallback, e.state_mutability, {}, {});
    abi.has_fallback = true;
  } else if (e.type == "receive") {
    // The repeat is tested before the mutability, so a second receive that is not payable reports
    // the repeat.
    if (abi.has_receive) return vltr::error("only single receive is allowed");
    if (e.state_mutability != "payable") return vltr::error("the statemutability of receive can only be payable");
    abi.Receive = NewMethod("", "", FunctionType::Receive, e.state_mutability, {}, {});
    abi.has_receive = true;
  } else if (e.type == "event") {
    std::string name =
        names.events.Resolve(e.name, [&](std::string_view n) { return abi.Events.count(std::string(n)) > 0; });
    abi.Events[name] = NewEvent(name, e.name, e.anonymous, std::move(e.inputs));
  } else if (e.type == "error") {
    // Keyed by the name as written, with no numbering: a later error of the same name replaces the
    // earlier.
    abi.Errors[e.name] = NewError(e.name, std::move(e.inputs));
  } else {
    return vltr::error("abi: could not recognize type " + e.type + " of field " + e.name);
  }
  return {};
}

}  // namespace

Result<ABI> JSON(std::string_view text) {
  Result<json::Value> doc = json::parse_first(text);
  if (!doc) return doc.take_error();
  ABI abi;
  // A null document is an ABI with no entries, not a failure.
  if (doc->kind == Kind::null) return abi;
  if (doc->kind != Kind::array) return vltr::error("json: an abi is not an array of objects");
  // Every entry is read, and so every argument type checked, before any entry is added.
  std::vector<Entry> entries;
  for (const json::Value& item : doc->items) {
    Result<Entry> e = read_entry(item);
    if (!e) return e.take_error();
    entries.push_back(std::move(*e));
  }
  EntryNames names;
  for (Entry& e : entries) {
    if (Status s = add_entry(abi, names, std::move(e)); !s) return s.take_error();
  }
  return abi;
}

}  // namespace vltr::abi
