#pragma once
// Standard Base64 with padding, for the fuzz harnesses that turn their raw input into the published text
// forms of keys and signatures.

#include <sodium.h>

#include <string>
#include <string_view>

namespace vltr::updater::fuzzing {

inline std::string base64(std::string_view bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

}  // namespace vltr::updater::fuzzing
