/*
 * Copies a parsed keystore document into encryptedKeyJSONV1 by table. The document, crypto and
 * cipherparams each have a list of Field entries that pair a member name with a function checking
 * the value's kind and writing to a referenced target. read_object walks the members in document
 * order and calls the matching entry, which for a nested object calls read_object again. The first
 * failure ends the read, and what was stored before it stays in the output.
 */
#include "signer/keystore/keystore_fields.h"

#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "signer/json/json.h"

namespace vltr {
namespace {

using json::Kind;
using json::Value;

// The function holds references to its targets, so a Field must not outlive the structure it
// fills.
struct Field {
  std::string_view name;
  std::function<Status(const Value&)> read;
};

// Two passes, so an exact match later in the list beats an earlier one that differs in case. The
// result points into `fields`.
const Field* find_field(const std::vector<Field>& fields, std::string_view name) {
  for (const Field& field : fields) {
    if (field.name == name) return &field;
  }
  for (const Field& field : fields) {
    if (equal_ignoring_ascii_case(field.name, name)) return &field;
  }
  return nullptr;
}

Error type_error(std::string_view field, std::string_view expected) {
  return error("json: keystore member " + std::string(field) + " must be " + std::string(expected));
}

// Reads the members of an object (or nothing, for null) into the given fields.
Status read_object(const Value& value, std::string_view what, const std::vector<Field>& fields) {
  if (value.kind == Kind::null) return {};
  if (value.kind != Kind::object) return type_error(what, "an object");
  for (const json::Member& member : value.members) {
    const Field* field = find_field(fields, member.name);
    if (field == nullptr) continue;
    if (Status read = field->read(member.value); !read) return read;
  }
  return {};
}

// The lambda keeps `name` as a view, so its characters must outlive the Field; the callers here
// pass literals.
Field text_field(std::string_view name, std::string& out) {
  return {name, [name, &out](const Value& value) -> Status {
            if (value.kind == Kind::null) return {};
            if (value.kind != Kind::string) return type_error(name, "a string");
            out = value.text;
            return {};
          }};
}

Field version_field(std::int64_t& out) {
  return {"version", [&out](const Value& value) -> Status {
            if (value.kind == Kind::null) return {};
            if (value.kind != Kind::number) return type_error("version", "a number");
            // The literal must be an integer as written: 1.0 is refused although its value is
            // whole.
            Result<std::int64_t> number = json::to_int64(value.text);
            if (!number) return type_error("version", "an integer");
            out = number.value();
            return {};
          }};
}

// Numbers among the KDF parameters are double-precision values wherever they sit, so a literal beyond
// that range fails the read even in a member nobody uses. Walked with a stack of its own: the nesting
// is the document's.
Status check_numbers_are_doubles(const Value& value) {
  // Holds pointers into `value`, so nothing is copied and the tree must stay unchanged during the
  // walk.
  std::vector<const Value*> pending = {&value};
  while (!pending.empty()) {
    const Value* next = pending.back();
    pending.pop_back();
    if (next->kind == Kind::number) {
      if (Result<double> number = json::to_double(next->text); !number) return number.take_error();
    }
    for (const Value& item : next->items) pending.push_back(&item);
    for (const json::Member& member : next->members) pending.push_back(&member.value);
  }
  return {};
}

Field kdf_params_field(std::map<std::string, Value>& out) {
  return {"kdfparams", [&out](const Value& value) -> Status {
            if (value.kind == Kind::null) {
              out.clear();
              return {};
            }
            if (value.kind != Kind::object) return type_error("kdfparams", "an object");
            for (const json::Member& member : value.members) {
              // Checked before storing, so a number out of range fails the read even when a later
              // member of the same name would replace it.
              if (Status numbers = check_numbers_are_doubles(member.value); !numbers) return numbers;
              // Names are kept as written and getKDFKey looks them up exactly: "Salt" does not
              // count as "salt". A second kdfparams object adds to the map or overwrites name by
              // name.
              out[member.name] = member.value;
            }
            return {};
          }};
}

Field crypto_field(CryptoJSON& crypto) {
  return {"crypto", [&crypto](const Value& value) -> Status {
            const std::vector<Field> fields = {
                text_field("cipher", crypto.Cipher),
                text_field("ciphertext", crypto.CipherText),
                {"cipherparams",
                 [&crypto](const Value& params) {
                   return read_object(params, "cipherparams", {text_field("iv", crypto.CipherParams.IV)});
                 }},
                text_field("kdf", crypto.KDF),
                kdf_params_field(crypto.KDFParams),
            };
            return read_object(value, "crypto", fields);
          }};
}

}  // namespace

Status read_keystore_fields(const Value& document, encryptedKeyJSONV1& out) {
  const std::vector<Field> fields = {
      text_field("address", out.Address),
      crypto_field(out.Crypto),
      text_field("id", out.Id),
      version_field(out.Version),
  };
  return read_object(document, "keystore", fields);
}

}  // namespace vltr
