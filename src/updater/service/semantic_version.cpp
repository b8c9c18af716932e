/*
 * Parses a semantic version by cutting off the build part, then the pre-release part, and reading
 * three numbers from what is left. Pre-release identifiers stay as texts, and the comparison
 * relies on the parser having refused empty ones and numeric ones with leading zeros. Build
 * identifiers are checked for form and then dropped.
 */
#include "updater/service/semantic_version.h"

#include <algorithm>
#include <limits>

namespace vltr::updater {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Plain ASCII ranges, so the bytes of a non-ASCII letter fail whether char is signed or not.
bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}

// True for an empty text, so callers must rule that out themselves.
bool all_digits(std::string_view text) {
  for (const char c : text)
    if (!is_digit(c)) return false;
  return true;
}

// A numeric part: "0", or digits without a leading zero, that fits in 64 bits.
std::optional<std::uint64_t> number(std::string_view text) {
  if (text.empty() || !all_digits(text) || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, as unsigned overflow would wrap silently. With value
    // 1844674407370955161, a digit 5 just fits and gives the 64-bit maximum; a digit 6 lowers the
    // bound to 1844674407370955160 and is refused.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Splits text at every dot; each piece must be a non-empty run of letters, digits and hyphens.
std::optional<std::vector<std::string>> identifiers(std::string_view text) {
  std::vector<std::string> out;
  while (true) {
    const std::size_t dot = text.find('.');
    const std::string_view piece = text.substr(0, dot);
    // Catches an empty text, two dots in a row and a trailing dot: after "a." the remaining text
    // is empty and yields an empty piece.
    if (piece.empty()) return std::nullopt;
    for (const char c : piece)
      if (!is_identifier_char(c)) return std::nullopt;
    out.emplace_back(piece);
    if (dot == std::string_view::npos) return out;
    text.remove_prefix(dot + 1);
  }
}

// Numeric identifiers are compared as texts, so they may exceed 64 bits.
std::strong_ordering compare_identifiers(const std::string& a, const std::string& b) {
  const bool a_numeric = all_digits(a);
  const bool b_numeric = all_digits(b);
  if (a_numeric && b_numeric) {
    // Without leading zeros, the longer number is the larger one.
    if (a.size() != b.size()) return a.size() <=> b.size();
    // At equal length, text order is number order.
    return a.compare(b) <=> 0;
  }
  if (a_numeric != b_numeric) return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::optional<SemanticVersion> parse_semantic_version(std::string_view text) {
  std::string_view core = text;
  std::string_view pre_release;
  std::string_view build;
  // The flags tell "1.2.3-" from "1.2.3": the view is empty in both, but only the first must be
  // refused.
  bool has_pre_release = false;
  bool has_build = false;
  // The build part goes first because it may contain hyphens; in "1.0.0+a-b" the hyphen would
  // otherwise start a pre-release. A second plus stays in build and fails there.
  if (const std::size_t plus = core.find('+'); plus != std::string_view::npos) {
    build = core.substr(plus + 1);
    core = core.substr(0, plus);
    has_build = true;
  }
  // Cuts at the first hyphen only, so later ones remain part of the identifiers.
  if (const std::size_t hyphen = core.find('-'); hyphen != std::string_view::npos) {
    pre_release = core.substr(hyphen + 1);
    core = core.substr(0, hyphen);
    has_pre_release = true;
  }

  SemanticVersion version;
  std::uint64_t* const parts[] = {&version.major, &version.minor, &version.patch};
  for (int i = 0; i < 3; ++i) {
    const std::size_t dot = i < 2 ? core.find('.') : std::string_view::npos;
    if (i < 2 && dot == std::string_view::npos) return std::nullopt;
    const auto value = number(core.substr(0, dot));
    if (!value) return std::nullopt;
    *parts[i] = *value;
    core = i < 2 ? core.substr(dot + 1) : std::string_view();
  }
  if (has_pre_release) {
    auto pieces = identifiers(pre_release);
    if (!pieces) return std::nullopt;
    // Only all-digit identifiers are held to this: "01" is refused, "0a" passes.
    for (const std::string& piece : *pieces)
      if (all_digits(piece) && piece.size() > 1 && piece[0] == '0') return std::nullopt;
    version.pre_release = std::move(*pieces);
  }
  if (has_build && !identifiers(build)) return std::nullopt;
  return version;
}

std::strong_ordering operator<=>(const SemanticVersion& a, const SemanticVersion& b) {
  if (const auto c = a.major <=> b.major; c != 0) return c;
  if (const auto c = a.minor <=> b.minor; c != 0) return c;
  if (const auto c = a.patch <=> b.patch; c != 0) return c;
  // A release is above its pre-releases.
  const bool a_release = a.pre_release.empty();
  const bool b_release = b.pre_release.empty();
  // false orders below true, so the side with no pre-release is greater, and two releases are
  // equal.
  if (a_release || b_release) return a_release <=> b_release;
  const std::size_t common = std::min(a.pre_release.size(), b.pre_release.size());
  for (std::size_t i = 0; i < common; ++i)
    if (const auto c = compare_identifiers(a.pre_release[i], b.pre_release[i]); c != 0) return c;
  // All shared identifiers are equal here, so the longer list wins: "alpha" is below "alpha.1".
  return a.pre_release.size() <=> b.pre_release.size();
}

}  // namespace vltr::updater
