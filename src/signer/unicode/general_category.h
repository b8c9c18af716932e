#pragma once
// The Unicode general category of a code point, for filtering and quoting text that contracts supply.

#include <cstdint>

namespace vltr::unicode {

// Values are those the generated table stores; Cn (unassigned) is 0.
enum class GeneralCategory : std::uint8_t {
  Cn,
  Lu,
  Ll,
  Lt,
  Lm,
  Lo,
  Mn,
  Mc,
  Me,
  Nd,
  Nl,
  No,
  Pc,
  Pd,
  Ps,
  Pe,
  Pi,
  Pf,
  Po,
  Sm,
  Sc,
  Sk,
  So,
  Zs,
  Zl,
  Zp,
  Cc,
  Cf,
  Cs,
  Co,
};

// Code points above U+10FFFF are unassigned.
GeneralCategory general_category(char32_t c);

bool is_letter(GeneralCategory category);
bool is_mark(GeneralCategory category);
bool is_number(GeneralCategory category);
bool is_punctuation(GeneralCategory category);
bool is_symbol(GeneralCategory category);

}  // namespace vltr::unicode
