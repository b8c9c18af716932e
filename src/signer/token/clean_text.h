#pragma once
// The filter for token names before they are shown: only visible letters, digits, punctuation, symbols
// and the plain space survive, at most 32 bytes of them.

#include <string>
#include <string_view>

namespace vltr::token {

constexpr std::size_t kMaxCleanTextBytes = 32;

std::string cleanText(std::string_view text);

}  // namespace vltr::token
