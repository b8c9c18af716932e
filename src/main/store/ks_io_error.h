#pragma once
// The text by which every file-system failure of the keystore commands reaches the page.

#include <string>
#include <system_error>

#include "base/result.h"

namespace vltr::shell {

// "E_KS_IO: " followed by the system's message and its numeric code.
std::string ks_io_error(const std::error_code& error);

inline Error ks_io(const std::error_code& error) {
  return vltr::error(ks_io_error(error));
}

}  // namespace vltr::shell
