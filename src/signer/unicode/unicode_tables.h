#pragma once
// The tables generated at build time from the Unicode Character Database (Unicode 15); see
// tools/unicode/generate-tables.mjs. Read them through general_category.h and white_space.h.

#include <cstddef>
#include <cstdint>

namespace vltr::unicode {

// Runs of equal general category, in code point order: (first code point << 5) | category.
extern const std::uint32_t kCategoryRuns[];
extern const std::size_t kCategoryRunCount;

// The code points with the White_Space property, ascending.
extern const char32_t kWhiteSpace[];
extern const std::size_t kWhiteSpaceCount;

}  // namespace vltr::unicode
