/*
 * Packs a launch into NUL-ended fields and unpacks them in the same order: directory /x with
 * arguments a and b travels as /x, a, b, each followed by its NUL.
 */
#include "main/instance/handover_message.h"

#include <utility>

namespace vltr::shell {

std::string encode_handover(const Handover& handover) {
  std::string bytes = handover.cwd + '\0';
  for (const std::string& arg : handover.args) bytes += arg + '\0';
  return bytes;
}

std::optional<Handover> decode_handover(std::string_view bytes) {
  // With a NUL guaranteed at the end, each find below succeeds and end + 1 never passes the end.
  if (bytes.empty() || bytes.back() != '\0') return std::nullopt;
  Handover handover;
  bool first = true;
  while (!bytes.empty()) {
    const auto end = bytes.find('\0');
    std::string field(bytes.substr(0, end));
    if (first)
      handover.cwd = std::move(field);
    else
      handover.args.push_back(std::move(field));
    first = false;
    bytes.remove_prefix(end + 1);
  }
  return handover;
}

}  // namespace vltr::shell
