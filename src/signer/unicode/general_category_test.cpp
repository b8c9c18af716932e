/*
 * The expected categories are written out by hand and compared with the table lookup, then the
 * group predicates are checked at the borders of their ranges. The code points include both ends
 * of long runs and neighbours on either side of a block boundary.
 */
#include "signer/unicode/general_category.h"

#include <gtest/gtest.h>

namespace vltr::unicode {
namespace {

using GC = GeneralCategory;

TEST(GeneralCategory, KnownCodePoints) {
  struct Case {
    char32_t c;
    GC category;
  };
  // Blocks hold 2,048 code points, so U+DFFF is the last offset of block 27 and U+E000 the first
  // of block 28. A wrong shift or mask would show there. The two values above U+10FFFF must be
  // answered before the block index is used, as 0x110000 would select block 544, one beyond the
  // last.
  const Case cases[] = {
      {0x0000, GC::Cc},
      {0x001F, GC::Cc},
      {0x0020, GC::Zs},
      {0x0021, GC::Po},
      {0x0024, GC::Sc},
      {0x0028, GC::Ps},
      {0x0029, GC::Pe},
      {0x002B, GC::Sm},
      {0x002D, GC::Pd},
      {0x0030, GC::Nd},
      {0x0041, GC::Lu},
      {0x005E, GC::Sk},
      {0x005F, GC::Pc},
      {0x0061, GC::Ll},
      {0x007F, GC::Cc},
      {0x00A0, GC::Zs},
      {0x00A6, GC::So},
      {0x00AB, GC::Pi},
      {0x00AD, GC::Cf},
      {0x00B2, GC::No},
      {0x00BB, GC::Pf},
      {0x01C5, GC::Lt},
      {0x02B0, GC::Lm},
      {0x0301, GC::Mn},
      {0x0378, GC::Cn},
      {0x0903, GC::Mc},
      {0x20DD, GC::Me},
      {0x16EE, GC::Nl},
      {0x1160, GC::Lo},
      {0x200B, GC::Cf},
      {0x2028, GC::Zl},
      {0x2029, GC::Zp},
      {0x202E, GC::Cf},
      {0x3164, GC::Lo},
      {0xFFA0, GC::Lo},
      {0xFFFD, GC::So},
      {0xFFFF, GC::Cn},
      {0xD800, GC::Cs},
      {0xDFFF, GC::Cs},
      {0xE000, GC::Co},
      // Inside ranges that the database gives by their first and last code points only.
      {0x4E00, GC::Lo},
      {0x9FFF, GC::Lo},
      {0xAC00, GC::Lo},
      {0xD7A3, GC::Lo},
      {0x20000, GC::Lo},
      {0xF8FF, GC::Co},
      {0xF0000, GC::Co},
      {0x10FFFD, GC::Co},
      {0x10FFFE, GC::Cn},
      {0x10FFFF, GC::Cn},
      // Assigned in Unicode 15.0.
      {0x1E030, GC::Lm},
      {0x31350, GC::Lo},
      {0x0CF3, GC::Mc},
      {0x110000, GC::Cn},
      {0xFFFFFFFF, GC::Cn},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(general_category(c.c), c.category) << std::hex << static_cast<unsigned>(c.c);
  }
}

// The predicates compare enumerator order, so moving or inserting a category can change a group.
// Mn directly follows Lo, and Pc directly follows No.
TEST(GeneralCategory, GroupsCoverTheirCategories) {
  EXPECT_TRUE(is_letter(GC::Lt));
  EXPECT_FALSE(is_letter(GC::Mn));
  EXPECT_TRUE(is_mark(GC::Me));
  EXPECT_TRUE(is_number(GC::Nl));
  EXPECT_FALSE(is_number(GC::Pc));
  EXPECT_TRUE(is_punctuation(GC::Pc));
  EXPECT_TRUE(is_punctuation(GC::Po));
  EXPECT_TRUE(is_symbol(GC::So));
  EXPECT_FALSE(is_symbol(GC::Zs));
}

}  // namespace
}  // namespace vltr::unicode
