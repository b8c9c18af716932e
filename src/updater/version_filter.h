#pragma once
// The form of version the program offers to install: three parts separated by dots, each of 1 to 5
// ASCII digits. A pre-release, build metadata, a missing or extra part and a longer number are refused.

#include <string_view>

namespace vltr::updater {

bool passes_version_filter(std::string_view version);

}  // namespace vltr::updater
