#include "main/commands/dialog_texts.h"

#include <gtest/gtest.h>

namespace vltr::shell {
namespace {

// The near misses matter here: a region suffix, upper case, an empty string and no value at all
// each have to end in English.
TEST(DialogTexts, OnlyExactlyViSelectsVietnamese) {
  const struct {
    std::optional<std::string> lang;
    DialogLanguage language;
  } cases[] = {{"vi", DialogLanguage::vietnamese},      {"vi-VN", DialogLanguage::english},
               {"VI", DialogLanguage::english},         {"en", DialogLanguage::english},
               {std::nullopt, DialogLanguage::english}, {"", DialogLanguage::english}};
  // value_or gives the failure message something to print for the row without a lang.
  for (const auto& c : cases) EXPECT_EQ(dialog_language(c.lang), c.language) << c.lang.value_or("(none)");
}

TEST(DialogTexts, ReplaceDialogInBothLanguages) {
  const ConfirmDialog en = replace_dialog(DialogLanguage::english, "OLD", "NEW");
  EXPECT_EQ(en.title, "Replace the wallet on this computer?");
  // Two different labels make a swap of the old and the new wallet show up as a failure.
  EXPECT_EQ(en.message,
            "This computer has wallet OLD.\nSaving will REPLACE it with wallet NEW.\n\nOnly continue if you just "
            "created or imported a wallet yourself. The old wallet file is kept in the app data folder.");
  EXPECT_EQ(en.ok_label, "Replace");
  EXPECT_EQ(en.cancel_label, "Cancel");

  const ConfirmDialog vi = replace_dialog(DialogLanguage::vietnamese, "OLD", "NEW");
  EXPECT_EQ(vi.title, "Thay v\u00ed tr\u00ean m\u00e1y n\u00e0y?");
  // The escapes are split over several literals, which the compiler joins into one text with no
  // separator.
  EXPECT_EQ(
      vi.message,
      "M\u00e1y n\u00e0y \u0111ang c\u00f3 v\u00ed OLD.\nL\u01b0u s\u1ebd THAY b\u1eb1ng v\u00ed NEW.\n\nCh\u1ec9 "
      "\u0111\u1ed3ng \u00fd n\u1ebfu ch\u00ednh b\u1ea1n v\u1eeba t\u1ea1o ho\u1eb7c nh\u1eadp v\u00ed. T\u1ec7p "
      "v\u00ed c\u0169 v\u1eabn \u0111\u01b0\u1ee3c gi\u1eef l\u1ea1i trong th\u01b0 m\u1ee5c d\u1eef li\u1ec7u "
      "c\u1ee7a \u1ee9ng d\u1ee5ng.");
  EXPECT_EQ(vi.ok_label, "Thay v\u00ed");
  EXPECT_EQ(vi.cancel_label, "H\u1ee7y");
}

// An empty label is what ks_delete passes when the stored text fails its check, so the dialog has
// to work without one.
TEST(DialogTexts, RemoveDialogInBothLanguagesAlsoWithAnEmptyLabel) {
  const ConfirmDialog en = remove_dialog(DialogLanguage::english, "");
  EXPECT_EQ(en.title, "Remove wallet from this computer?");
  // The two spaces after "Wallet" are expected: they stood around the label.
  EXPECT_EQ(en.message,
            "Wallet  will be removed from the app. Only do this if you have the recovery phrase or a backup file.");
  EXPECT_EQ(en.ok_label, "Remove");
  EXPECT_EQ(en.cancel_label, "Cancel");

  const ConfirmDialog vi = remove_dialog(DialogLanguage::vietnamese, "L");
  EXPECT_EQ(vi.title, "X\u00f3a v\u00ed kh\u1ecfi m\u00e1y n\u00e0y?");
  EXPECT_EQ(
      vi.message,
      "V\u00ed L s\u1ebd b\u1ecb g\u1ee1 kh\u1ecfi \u1ee9ng d\u1ee5ng. Ch\u1ec9 l\u00e0m khi b\u1ea1n \u0111\u00e3 "
      "c\u00f3 c\u1ee5m t\u1eeb kh\u00f4i ph\u1ee5c ho\u1eb7c t\u1ec7p sao l\u01b0u.");
  EXPECT_EQ(vi.ok_label, "X\u00f3a v\u00ed");
  EXPECT_EQ(vi.cancel_label, "H\u1ee7y");
}

TEST(DialogTexts, OldWalletLabel) {
  // The check's value is the full address text, here 128 equal digits, and the label is made from
  // it.
  const Result<std::string> readable = std::string(128, 'a');
  const Result<std::string> unreadable = error("E_KS_INVALID");
  // The short form puts "Q" in front and keeps the first and last digits around an ellipsis.
  const std::string short_form = "Qaaaaaaaaaa\u2026aaaaaaaa";
  EXPECT_EQ(old_wallet_label(DialogLanguage::english, readable), short_form);
  EXPECT_EQ(old_wallet_label(DialogLanguage::vietnamese, readable), short_form);
  // The error code E_KS_INVALID does not appear in the label, whatever the language.
  EXPECT_EQ(old_wallet_label(DialogLanguage::english, unreadable), "(the existing wallet file cannot be read)");
  EXPECT_EQ(old_wallet_label_vi(unreadable),
            "(t\u1ec7p v\u00ed hi\u1ec7n c\u00f3 kh\u00f4ng \u0111\u1ecdc \u0111\u01b0\u1ee3c)");
}

}  // namespace
}  // namespace vltr::shell
