/*
 * Tests whole texts against small ASCII sets by plain range comparisons, so no locale plays a part
 * and bytes of multi-byte characters fail.
 */
#include "signer/token/patterns.h"

#include <algorithm>

namespace vltr::token {
namespace {

bool is_ascii_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool matches_ident(std::string_view text) {
  const auto is_start = [](char c) { return is_ascii_letter(c) || c == '_' || c == '$'; };
  const auto is_rest = [&](char c) { return is_start(c) || is_ascii_digit(c); };
  // The emptiness test must come before front(), which needs a character.
  return !text.empty() && text.size() <= 64 && is_start(text.front()) &&
         std::all_of(text.begin() + 1, text.end(), is_rest);
}

bool matches_symbol(std::string_view text) {
  const auto allowed = [](char c) {
    return is_ascii_letter(c) || is_ascii_digit(c) || c == '.' || c == '_' || c == '-';
  };
  // all_of accepts an empty range, so emptiness is refused separately.
  return !text.empty() && text.size() <= 11 && std::all_of(text.begin(), text.end(), allowed);
}

}  // namespace vltr::token
