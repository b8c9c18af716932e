#pragma once
// Writing the JSON of envelope values into wiping buffers: a value may be a recovery phrase.

#include <string_view>

#include "base/wipe.h"

namespace vltr::api {

// Appends `text` as a JSON string (escaped as signer/json/json.h's writer does).
void append_json_string(SecretBytes& out, std::string_view text);

SecretBytes json_string(std::string_view text);
SecretBytes json_bool(bool value);
inline SecretBytes json_null() {
  return {'n', 'u', 'l', 'l'};
}

}  // namespace vltr::api
