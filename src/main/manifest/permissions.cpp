#include "main/manifest/permissions.h"

#include <algorithm>
#include <string>

namespace vltr::shell {
namespace {

std::string permission_name(std::string_view command) {
  std::string name(command);
  std::replace(name.begin(), name.end(), '_', '-');
  return name;
}

const Permission* find_permission(const AppManifest& manifest, std::string_view id) {
  for (const Permission& p : manifest.permission_set)
    if (p.id == id) return &p;
  return nullptr;
}

}  // namespace

std::vector<Permission> bridge_permission_set() {
  std::vector<Permission> set;
  for (const std::string_view command : BRIDGE_COMMANDS) {
    set.push_back({"allow-" + permission_name(command), std::string(command), true});
    set.push_back({"deny-" + permission_name(command), std::string(command), false});
  }
  return set;
}

bool is_command_granted(const AppManifest& manifest, std::string_view window, std::string_view origin,
                        std::string_view command) {
  bool allowed = false;
  for (const Grant& grant : manifest.grants) {
    if (grant.window != window || grant.origin != origin) continue;
    for (const std::string& id : grant.permissions) {
      const Permission* p = find_permission(manifest, id);
      if (!p || p->command != command) continue;
      if (!p->allows) return false;  // a deny always wins
      allowed = true;
    }
  }
  return allowed;
}

}  // namespace vltr::shell
