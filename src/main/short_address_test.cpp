/*
 * Checks the short form of an address that went through the keystore check, and of inputs too
 * short for two separate ends.
 */
#include "main/short_address.h"

#include <gtest/gtest.h>

#include <string>

#include "main/keystore_check.h"

namespace vltr::shell {
namespace {

TEST(ShortAddress, NamesTheStoredWallet) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string address = "Q";
  // Bytes 0 to 63 as two upper-case digits each: 63 is 0x3F and gives "3F".
  for (int b = 0; b < 64; ++b) address += {hex[b >> 4], hex[b & 0xF]};
  const Result<std::string> normalised =
      check_keystore_json(R"({"address":")" + address + R"(","crypto":{}})");
  ASSERT_TRUE(normalised.ok()) << normalised.error();
  const std::string short_form = short_address(normalised.value());
  // The literal is split because a hex escape takes every hex digit that follows, so "\xA6" would
  // swallow "3c3d3e3f".
  EXPECT_EQ(short_form, "Q0001020304\xE2\x80\xA6" "3c3d3e3f");
  EXPECT_EQ(short_form.size(), 22u);
}

TEST(ShortAddress, ShortInputsStayInside) {
  const struct {
    std::string input;
    std::string short_form;
  } cases[] = {
      {"0123456789abcdefgh", "Q0123456789\xE2\x80\xA6" "abcdefgh"},
      {"0123456789", "Q0123456789\xE2\x80\xA6" "23456789"},
      {"abc", "Qabc\xE2\x80\xA6" "abc"},
      {"", "Q\xE2\x80\xA6"},
  };
  for (const auto& c : cases) EXPECT_EQ(short_address(c.input), c.short_form) << c.input;
}

}  // namespace
}  // namespace vltr::shell
