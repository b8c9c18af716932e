#include "main/keystore_check.h"

#include <nlohmann/json.hpp>

#include "base/utf8.h"

namespace vltr::shell {

namespace {

// The address text without its decorations: every leading "0x", then every leading "Q", in lower case.
std::string undecorated(std::string_view address) {
  while (address.starts_with("0x")) address.remove_prefix(2);
  while (address.starts_with("Q")) address.remove_prefix(1);
  std::string digits(address);
  for (char& c : digits) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return digits;
}

bool is_normalised_address(std::string_view digits) {
  if (digits.size() != 128) return false;
  for (const char c : digits) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

Result<std::string> check_keystore_json(std::string_view text) {
  if (text.size() > MAX_KEYSTORE_BYTES) return error("E_KS_TOO_BIG");
  // A text that is not UTF-8 is not a JSON text; refusing it here keeps such bytes out of the replies
  // the shell sends to the page. A byte-order mark is no JSON white space either (the library would skip it).
  if (!is_utf8(text) || text.starts_with("\xEF\xBB\xBF")) return error("E_KS_INVALID");
  // Of a repeated name the last value counts, as the library keeps it.
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!root.is_object()) return error("E_KS_INVALID");
  const auto crypto = root.find("crypto");
  const auto address = root.find("address");
  if (crypto == root.end() || !crypto->is_object()) return error("E_KS_INVALID");
  if (address == root.end() || !address->is_string()) return error("E_KS_INVALID");
  std::string digits = undecorated(address->get_ref<const std::string&>());
  if (!is_normalised_address(digits)) return error("E_KS_INVALID");
  return digits;
}

}  // namespace vltr::shell
