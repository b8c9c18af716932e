#include "main/commands/backup_name.h"

namespace vltr::shell {

namespace {

bool is_kept(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}

}  // namespace

std::string suggested_backup_name(std::string_view name) {
  // Bytes of characters beyond ASCII are all 0x80 or above, so walking bytes drops them whole.
  std::string kept;
  for (const char c : name) {
    if (kept.size() == BACKUP_NAME_MAX) break;
    if (is_kept(c)) kept += c;
  }
  const std::size_t first = kept.find_first_not_of('.');
  kept.erase(0, first == std::string::npos ? kept.size() : first);
  if (kept.size() > 5 && kept.ends_with(".json")) return kept;
  return DEFAULT_BACKUP_NAME;
}

}  // namespace vltr::shell
