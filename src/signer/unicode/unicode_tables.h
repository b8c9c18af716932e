#pragma once
// The tables generated at build time from the Unicode Character Database (Unicode 15); see
// tools/unicode/generate-tables.mjs. Read them through general_category.h and white_space.h.

#include <cstddef>
#include <cstdint>

namespace vltr::unicode {

// Runs of equal general category, in code point order, in blocks of 2^kCategoryBlockBits code points:
// (first code point's offset in its block << 5) | category. Sixteen bits a run, where a whole code point
// would take 32, halve the table that the module carries.
inline constexpr unsigned kCategoryBlockBits = 11;
extern const std::uint16_t kCategoryRuns[];
// For every block, and one past the last, the index of the first run that starts in it.
extern const std::uint16_t kCategoryBlockStarts[];

// The code points with the White_Space property, ascending.
extern const char32_t kWhiteSpace[];
extern const std::size_t kWhiteSpaceCount;

}  // namespace vltr::unicode
