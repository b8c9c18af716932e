#pragma once
// Which commands the page may call: the program's permission set and the check every call passes.

#include <string_view>
#include <vector>

#include "main/manifest/manifest.h"

namespace vltr::shell {

// For each command of the bridge's table (bridge/command_table.h) one permission that allows it ("allow-ks-load") and
// one that denies it ("deny-ks-load").
std::vector<Permission> bridge_permission_set();

// True when the grant of this window for pages of this origin allows the command and nothing granted
// denies it. Any other call is refused before a handler runs.
bool is_command_granted(const AppManifest& manifest, std::string_view window, std::string_view origin,
                        std::string_view command);

}  // namespace vltr::shell
