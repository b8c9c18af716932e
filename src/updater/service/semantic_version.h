#pragma once
// Semantic versions (semver.org, 2.0.0): which release is newer than the running program.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vltr::updater {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // its dot-separated identifiers; empty for a release
  // Build metadata is read but kept nowhere: it does not take part in precedence.
};

// The version the text states in full (MAJOR.MINOR.PATCH, then optionally "-" and the pre-release
// identifiers and "+" and the build identifiers); nothing for any other text, a number that does not fit
// in 64 bits included.
std::optional<SemanticVersion> parse_semantic_version(std::string_view text);

// Precedence: the three numbers in order, then a pre-release below its release, then the pre-release
// identifiers one by one (numeric ones by value and below alphanumeric ones, those in ASCII order) and
// finally the longer list above its prefix.
std::strong_ordering operator<=>(const SemanticVersion& a, const SemanticVersion& b);

}  // namespace vltr::updater
