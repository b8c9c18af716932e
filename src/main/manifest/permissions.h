#pragma once
// Which commands the page may call: the program's permission set and the check every call passes.

#include <array>
#include <string_view>
#include <vector>

#include "main/manifest/manifest.h"

namespace vltr::shell {

// The commands the page may call, by name. The bridge's table (bridge/command_table.h) gives each of them,
// in this order, its body.
inline constexpr std::array<std::string_view, 8> BRIDGE_COMMANDS = {
    "ks_load",     "ks_save",      "ks_delete",        "save_backup",
    "copy_secret", "clear_secret", "update_available", "update_install",
};

// For each of the bridge's commands one permission that allows it ("allow-ks-load") and one that denies it
// ("deny-ks-load").
std::vector<Permission> bridge_permission_set();

// True when the grant of this window for pages of this origin allows the command and nothing granted
// denies it. Any other call is refused before a handler runs.
bool is_command_granted(const AppManifest& manifest, std::string_view window, std::string_view origin,
                        std::string_view command);

}  // namespace vltr::shell
