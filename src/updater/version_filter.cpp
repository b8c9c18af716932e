/*
 * Walks the text dot by dot, refusing at the first bad part.
 */
#include "updater/version_filter.h"

namespace vltr::updater {

bool passes_version_filter(std::string_view version) {
  int parts = 0;
  while (true) {
    const std::size_t dot = version.find('.');
    const std::string_view part = version.substr(0, dot);
    // For "1.2." the third pass finds an empty part and refuses it here.
    if (part.empty() || part.size() > 5) return false;
    for (const char c : part)
      if (c < '0' || c > '9') return false;
    ++parts;
    if (dot == std::string_view::npos) return parts == 3;
    if (parts == 3) return false;
    version.remove_prefix(dot + 1);
  }
}

}  // namespace vltr::updater
