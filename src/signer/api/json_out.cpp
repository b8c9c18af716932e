#include "signer/api/json_out.h"

#include <string>

#include "signer/api/secret_text.h"
#include "signer/json/json.h"

namespace vltr::api {

void append_json_string(SecretBytes& out, std::string_view text) {
  std::string quoted;
  // Room for the quotes and a few escapes, so that the common case never leaves a grown-out copy behind.
  quoted.reserve(text.size() + 16);
  json::append_string(quoted, text);
  append(out, quoted);
  secure_wipe(quoted.data(), quoted.capacity());
}

SecretBytes json_string(std::string_view text) {
  SecretBytes out;
  out.reserve(text.size() + 2);
  append_json_string(out, text);
  return out;
}

SecretBytes json_bool(bool value) {
  return secret_text(value ? "true" : "false");
}

}  // namespace vltr::api
