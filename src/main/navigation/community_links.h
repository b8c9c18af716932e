#pragma once
// The five community pages of the page footer ("X", "Facebook", "Facebook group", "Instagram",
// "Discord", in that order). The footer is built from the same setting, so the two always hold the same
// five addresses: a link the list does not hold never leaves the window.

#include "main/build_settings.h"

namespace vltr::shell {

inline constexpr auto& community_links = build::COMMUNITY_LINKS;

}  // namespace vltr::shell
