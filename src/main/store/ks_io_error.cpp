/*
 * Joins the error's message and decimal value into one line of text.
 */
#include "main/store/ks_io_error.h"

namespace vltr::shell {

std::string ks_io_error(const std::error_code& error) {
  return "E_KS_IO: " + error.message() + " (os error " + std::to_string(error.value()) + ")";
}

}  // namespace vltr::shell
