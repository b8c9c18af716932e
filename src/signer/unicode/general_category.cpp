#include "signer/unicode/general_category.h"

#include <algorithm>

#include "signer/unicode/unicode_tables.h"

namespace vltr::unicode {

GeneralCategory general_category(char32_t c) {
  if (c > 0x10FFFF) return GeneralCategory::Cn;
  const std::size_t block = c >> kCategoryBlockBits;
  const std::uint16_t* const begin = kCategoryRuns + kCategoryBlockStarts[block];
  const std::uint16_t* const end = kCategoryRuns + kCategoryBlockStarts[block + 1];
  const char32_t offset = c & ((1u << kCategoryBlockBits) - 1);
  // The first run of the block starting after c; the run before it holds c, whether it starts in this
  // block or an earlier one (the table's first run starts at 0).
  const std::uint16_t* const next =
      std::upper_bound(begin, end, offset, [](char32_t point, std::uint16_t run) { return point < (run >> 5u); });
  return static_cast<GeneralCategory>(next[-1] & 0x1F);
}

bool is_letter(GeneralCategory category) {
  return category >= GeneralCategory::Lu && category <= GeneralCategory::Lo;
}
bool is_mark(GeneralCategory category) {
  return category >= GeneralCategory::Mn && category <= GeneralCategory::Me;
}
bool is_number(GeneralCategory category) {
  return category >= GeneralCategory::Nd && category <= GeneralCategory::No;
}
bool is_punctuation(GeneralCategory category) {
  return category >= GeneralCategory::Pc && category <= GeneralCategory::Po;
}
bool is_symbol(GeneralCategory category) {
  return category >= GeneralCategory::Sm && category <= GeneralCategory::So;
}

}  // namespace vltr::unicode
