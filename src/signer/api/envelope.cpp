/*
 * Splices the value in as ready JSON, but escapes the error as a string.
 */
#include "signer/api/envelope.h"

#include "signer/api/json_out.h"
#include "signer/api/secret_text.h"

namespace vltr::api {

SecretBytes Envelope(const Result<SecretBytes>& value) {
  SecretBytes out;
  if (!value) {
    append(out, R"({"ok":false,"error":)");
    append_json_string(out, value.error());
  } else {
    // The prefix and closing brace add 20 bytes, so 32 spare bytes avoid a reallocation.
    out.reserve(value->size() + 32);
    append(out, R"({"ok":true,"value":)");
    out.insert(out.end(), value->begin(), value->end());
  }
  out.push_back('}');
  return out;
}

}  // namespace vltr::api
