#pragma once
// The five community pages of the page footer ("X", "Facebook", "Facebook group", "Instagram",
// "Discord", in that order). The footer and this list must hold the same five addresses: a link the
// list does not hold never leaves the window.

#include <array>
#include <string_view>

namespace vltr::shell {

inline constexpr std::array<std::string_view, 5> community_links{
    "https://x.com/veltranoma",
    "https://www.facebook.com/veltranoma",
    "https://www.facebook.com/groups/veltranoma",
    "https://www.instagram.com/veltranoma",
    "https://discord.gg/veltranoma",
};

}  // namespace vltr::shell
