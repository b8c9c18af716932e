#include "signer/api/keystore_address.h"

#include <optional>
#include <string>

#include "signer/json/json.h"
#include "signer/unicode/utf8_char.h"

namespace vltr::api {
namespace {

// The characters that fold to each letter of "address": its two ASCII cases, and for "s" also U+017F
// (long s), whose simple case folding is "s".
bool folds_to(char32_t c, char letter) {
  if (c == static_cast<char32_t>(letter) || c == static_cast<char32_t>(letter - 'a' + 'A')) return true;
  return letter == 's' && c == 0x017F;
}

bool is_address_name(std::string_view name) {
  for (const char letter : std::string_view("address")) {
    if (name.empty()) return false;
    const unicode::Utf8Char next = unicode::first_char(name);
    if (!folds_to(next.c, letter)) return false;
    name.remove_prefix(next.length);
  }
  return name.empty();
}

bool ascii_equal_fold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The stated address text; nothing when the text cannot be read for it. A null member leaves what an
// earlier one stated; a member of another kind makes the reading fail.
std::optional<std::string> stated_address(std::string_view keystore) {
  Result<json::Value> document = json::parse(keystore);
  if (!document || document->kind != json::Kind::object) return std::nullopt;
  std::string stated;
  for (const json::Member& member : document->members) {
    if (!is_address_name(member.name)) continue;
    if (member.value.kind == json::Kind::string) {
      stated = member.value.text;
    } else if (member.value.kind != json::Kind::null) {
      return std::nullopt;
    }
  }
  return stated;
}

}  // namespace

bool KeystoreAddressMatches(std::string_view keystore, const Address& address) {
  const std::optional<std::string> stated = stated_address(keystore);
  if (!stated || stated->empty()) return true;
  std::string_view digits = *stated;
  if (digits.starts_with("0x")) digits.remove_prefix(2);
  if (digits.starts_with("Q")) digits.remove_prefix(1);
  return ascii_equal_fold(digits, to_hex(address.bytes));
}

}  // namespace vltr::api
