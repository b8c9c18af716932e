#pragma once
// The page's one origin: the shell serves the embedded files from this custom scheme and host, and
// nowhere else (there is no HTTP form of it).

#include <string_view>

namespace vltr::shell {

inline constexpr std::string_view PAGE_SCHEME = "vltr";
inline constexpr std::string_view PAGE_HOST = "localhost";
inline constexpr std::string_view PAGE_ORIGIN = "vltr://localhost";

}  // namespace vltr::shell
