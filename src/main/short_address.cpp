/*
 * Joins the two ends of an address, cut by bytes.
 */
#include "main/short_address.h"

#include <algorithm>

namespace vltr::shell {

std::string short_address(std::string_view normalised) {
  // Uncapped, 3 - 8 would wrap for a three-byte input and substr would throw.
  const std::size_t tail = std::min<std::size_t>(8, normalised.size());
  std::string out = "Q";
  out += normalised.substr(0, 10);
  out += "\xE2\x80\xA6";  // U+2026
  out += normalised.substr(normalised.size() - tail);
  return out;
}

}  // namespace vltr::shell
