#pragma once
// The JSON number grammar, shared by the reader and the conversions.

#include <cstddef>
#include <string_view>

namespace vltr::json {

// The length of the JSON number at the start of `text`, taking every byte that can continue it; 0 when
// `text` does not begin with one or it breaks off where the grammar needs more ("-", "1.", "1e+").
std::size_t number_length(std::string_view text);

}  // namespace vltr::json
