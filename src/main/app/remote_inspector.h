#pragma once
// WebKit opens a remote inspector in any program whose environment names a server address for it, and a
// client of that address runs script in the program's pages, the wallet's page with its unlocked key
// among them; any local user can reach such an address. The program removes those settings before any
// GTK or WebKit call (its web processes inherit the environment as it is then).

#include <array>

namespace vltr::shell {

inline constexpr std::array<const char*, 2> REMOTE_INSPECTOR_VARIABLES = {"WEBKIT_INSPECTOR_SERVER",
                                                                          "WEBKIT_INSPECTOR_HTTP_SERVER"};

// Removes REMOTE_INSPECTOR_VARIABLES from the environment. Call first in main, while no other thread runs.
void close_remote_inspector();

}  // namespace vltr::shell
