#pragma once
// What the main window does with an address: it shows only the page's own origin, never opens a second
// window, and lets an address leave for the system browser only when it is an HTTPS page of the maker's
// web domain or one of the community links.

#include <functional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace vltr::shell {

// Hands the full address to the system's default browser.
using OpenUrl = std::function<Status(const std::string& address)>;

// True when the text, without its trailing "/" characters, is one of the community links.
bool is_community_link(std::string_view address);

// Opens the address with open_url when the policy allows it; otherwise does nothing.
void open_external_link(const OpenUrl& open_url, const std::string& address);

// The navigation verdict: true (load) only for the page's own origin without port or user name.
// Before refusing, the address is handed to open_external_link.
bool on_main_navigation(const OpenUrl& open_url, const std::string& address);

// Hands the address to open_external_link; the new window itself is always refused.
void on_main_new_window(const OpenUrl& open_url, const std::string& address);

}  // namespace vltr::shell
