#pragma once
// Texts that may spell a secret (passwords, phrases, envelopes that carry a phrase) are kept as UTF-8 in a
// wiping byte buffer; a vector has no inline small-string storage that could escape the wipe.

#include <string_view>

#include "base/wipe.h"

namespace vltr::api {

inline std::string_view view_of(const SecretBytes& text) {
  return {reinterpret_cast<const char*>(text.data()), text.size()};
}

inline void append(SecretBytes& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

inline SecretBytes secret_text(std::string_view text) {
  SecretBytes out;
  append(out, text);
  return out;
}

}  // namespace vltr::api
