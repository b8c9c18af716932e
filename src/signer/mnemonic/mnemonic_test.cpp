/*
 * Checks the phrase coding in both directions, then the wallet functions built on it. Small byte
 * strings with known words pin the bit layout, the full list and pseudo-random bytes check the
 * round trip, and tables of bad phrases pin the exact error texts. The wallet tests share one
 * wallet made from a fixed seed, whose phrase is restored unchanged or altered in one respect at a
 * time.
 */
#include "signer/mnemonic/mnemonic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "signer/mnemonic/word_list.h"

namespace vltr {
namespace {

std::string text_of(const SecretBytes& phrase) { return std::string(as_text(phrase)); }
Bytes bytes_of(const SecretBytes& bytes) { return Bytes(bytes.begin(), bytes.end()); }

// Starts with one empty word and adds another at each space, so it counts as MnemonicToBin does:
// empty text gives one word, and a doubled space gives an empty word between.
std::vector<std::string> split_at_spaces(const std::string& text) {
  std::vector<std::string> words(1);
  for (char c : text) {
    if (c == ' ') {
      words.emplace_back();
    } else {
      words.back() += c;
    }
  }
  return words;
}

// Joins the first count words; count must not exceed words.size(), since the index is unchecked.
std::string join(const std::vector<std::string>& words, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += (i == 0 ? "" : " ") + words[i];
  return text;
}

// Built once on first use and shared, so the tests that compare addresses and phrases see the same
// wallet.
const MLDSA87Wallet& fixed_wallet() {
  static const MLDSA87Wallet wallet = [] {
    std::array<std::uint8_t, kSeedSize> seed{};
    for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(i * 29 + 7);
    return NewWalletFromSeed(seed).value();
  }();
  return wallet;
}

// Byte strings whose 12-bit pieces are known rows of the list, so that both nibble splits show.
TEST(Mnemonic, TwelveBitPiecesBothWays) {
  struct Case {
    Bytes bytes;
    std::string phrase;
  };
  // In 01 0F FE the middle byte gives its high nibble to the first word and its low nibble to the
  // second: 0x010 is "absorb", 0xFFE is "zone". The six-byte row shows that groups are joined by a
  // single space too.
  const Case cases[] = {
      {{}, ""},
      {{0x01, 0x00, 0x00}, "absorb aback"},
      {{0x00, 0x00, 0x01}, "aback abbey"},
      {{0x01, 0x0F, 0xFE}, "absorb zone"},
      {{0xFF, 0xE0, 0x02}, "zone abbot"},
      {{0xFF, 0xFF, 0xFF}, "zurich zurich"},
      {{0x01, 0x00, 0x00, 0xFF, 0xE0, 0x02}, "absorb aback zone abbot"},
  };
  for (const Case& c : cases) {
    Result<SecretBytes> phrase = BinToMnemonic(c.bytes);
    ASSERT_TRUE(phrase) << c.phrase;
    EXPECT_EQ(text_of(phrase.value()), c.phrase);
    if (c.bytes.empty()) continue;  // the empty text is one empty word, not no words
    Result<SecretBytes> bytes = MnemonicToBin(c.phrase);
    ASSERT_TRUE(bytes) << c.phrase << ": " << bytes.error();
    EXPECT_EQ(bytes_of(bytes.value()), c.bytes) << c.phrase;
  }
}

// The bytes of the values 0, 1, ..., 4095 in order spell the whole list.
TEST(Mnemonic, EveryWordInIndexOrder) {
  Bytes bytes;
  // Steps by two because a pair of words fills three bytes; the count is even, so y stays at or
  // below 4095.
  for (unsigned x = 0; x < kMnemonicWordCount; x += 2) {
    const unsigned y = x + 1;
    // The inverse packing, written out here apart from the module: x = 0x102 and y = 0x103 give 10
    // 21 03.
    bytes.insert(bytes.end(), {static_cast<std::uint8_t>(x >> 4), static_cast<std::uint8_t>((x & 0x0F) << 4 | y >> 8),
                               static_cast<std::uint8_t>(y & 0xFF)});
  }
  Result<SecretBytes> phrase = BinToMnemonic(bytes);
  ASSERT_TRUE(phrase);
  EXPECT_EQ(as_text(phrase.value()), mnemonic_word_list_text());

  // The list text is itself a valid phrase of 4,096 words, so decoding it looks up each word once.
  Result<SecretBytes> decoded = MnemonicToBin(mnemonic_word_list_text());
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(bytes_of(decoded.value()), bytes);
}

TEST(Mnemonic, RoundTripOfAnyMultipleOfThree) {
  // A fixed start value makes the bytes the same on each run, so a failure can be repeated.
  std::uint32_t state = 12345;
  for (std::size_t size = 0; size <= 66; size += 3) {
    Bytes bytes(size);
    for (std::uint8_t& b : bytes) {
      // Unsigned arithmetic wraps modulo 2^32, as this generator needs; the top byte is taken
      // because the low bits of such a sequence repeat after short periods.
      state = state * 1103515245u + 12345u;
      b = static_cast<std::uint8_t>(state >> 24);
    }
    Result<SecretBytes> phrase = BinToMnemonic(bytes);
    ASSERT_TRUE(phrase) << size;
    // Size 0 gives empty text, which the splitter counts as one word; 51 bytes give 34 words.
    EXPECT_EQ(split_at_spaces(text_of(phrase.value())).size(), size == 0 ? 1 : size / 3 * 2) << size;
    if (size == 0) continue;
    Result<SecretBytes> decoded = MnemonicToBin(as_text(phrase.value()));
    ASSERT_TRUE(decoded) << size << ": " << decoded.error();
    EXPECT_EQ(bytes_of(decoded.value()), bytes) << size;
  }
}

TEST(Mnemonic, BinToMnemonicRefusesPartialGroups) {
  // Both remainders of a division by 3 occur, with 50 and 52 lying on either side of the 51 bytes
  // of an extended seed.
  for (std::size_t size : {1u, 2u, 4u, 5u, 50u, 52u}) {
    Result<SecretBytes> phrase = BinToMnemonic(Bytes(size));
    ASSERT_FALSE(phrase) << size;
    EXPECT_EQ(phrase.error(), "byte count needs to be a multiple of 3") << size;
  }
}

// Without the normalisation of typed input, every single space separates and words match exactly.
TEST(Mnemonic, MnemonicToBinRefusals) {
  struct Case {
    std::string phrase;
    std::string error;
  };
  // The count is checked before any word is looked up, so odd rows report the count even when they
  // also hold an empty word. A tab does not separate: "aback<tab>abbey" is one word. A lone space
  // makes two empty words, which pass the count and fail the lookup.
  const Case cases[] = {
      {"", "word count = 1 must be even"},
      {"aback", "word count = 1 must be even"},
      {"aback  abbey", "word count = 3 must be even"},
      {"aback abbey ", "word count = 3 must be even"},
      {" aback abbey", "word count = 3 must be even"},
      {"aback\tabbey", "word count = 1 must be even"},
      {"aback abbey abbot", "word count = 3 must be even"},
      {" ", "invalid word in mnemonic"},
      {"Aback abbey", "invalid word in mnemonic"},
      {"aback ABBEY", "invalid word in mnemonic"},
      {"aback  abbey abbot", "invalid word in mnemonic"},
      {" aback abbey abbot", "invalid word in mnemonic"},
      {"aback abbey abbot ", "invalid word in mnemonic"},
      {"aback\tabbey abbot", "invalid word in mnemonic"},
      {"aback abbey abbot abacus", "invalid word in mnemonic"},
  };
  for (const Case& c : cases) {
    Result<SecretBytes> bytes = MnemonicToBin(c.phrase);
    ASSERT_FALSE(bytes) << "[" << c.phrase << "]";
    EXPECT_EQ(bytes.error(), c.error) << "[" << c.phrase << "]";
  }
}

TEST(Mnemonic, PhraseOfAWalletRestoresIt) {
  const MLDSA87Wallet& wallet = fixed_wallet();
  Result<SecretBytes> phrase = GetMnemonic(wallet);
  ASSERT_TRUE(phrase) << phrase.error();
  const std::string text = text_of(phrase.value());

  const std::vector<std::string> words = split_at_spaces(text);
  ASSERT_EQ(words.size(), 34u);
  // The descriptor 01 00 00 splits into 0x010 and 0x000, which are rows 16 and 0 of the list.
  EXPECT_EQ(words[0], "absorb");
  EXPECT_EQ(words[1], "aback");
  for (const std::string& word : words) EXPECT_GE(mnemonic_word_index(word), 0) << word;

  Result<SecretBytes> bytes = MnemonicToBin(text);
  ASSERT_TRUE(bytes);
  Result<ExtendedSeed> extended = wallet.GetSeed();
  ASSERT_TRUE(extended);
  // Compares the bytes themselves, so a wrong word shows here before the address check below.
  EXPECT_EQ(bytes_of(bytes.value()), Bytes(extended.value().begin(), extended.value().end()));

  Result<MLDSA87Wallet> restored = NewWalletFromMnemonic(text);
  ASSERT_TRUE(restored) << restored.error();
  EXPECT_EQ(restored->GetAddress(), wallet.GetAddress());
}

TEST(Mnemonic, NewWalletFromMnemonicRefusals) {
  Result<SecretBytes> phrase = GetMnemonic(fixed_wallet());
  ASSERT_TRUE(phrase);
  const std::string text = text_of(phrase.value());
  const std::vector<std::string> words = split_at_spaces(text);
  // Works on a copy, so each case differs from the valid phrase in just the one word.
  const auto with_word = [&words](std::size_t index, const std::string& word) {
    std::vector<std::string> changed = words;
    changed[index] = word;
    return join(changed, changed.size());
  };
  std::string upper = text;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
  std::string tabs = text;
  // With no space left, the whole phrase counts as one word.
  std::replace(tabs.begin(), tabs.end(), ' ', '\t');

  const std::string to_bin = "failed to convert ML_DSA_87 mnemonic to bin: ";
  const std::string to_seed = "failed to create ML_DSA_87 extended seed from mnemonic: ";
  struct Case {
    std::string name;
    std::string phrase;
    std::string error;
  };
  // Three stages can refuse: the count, the word lookup and the extended seed. Spaces at both ends
  // make 36 words, an even count, so the empty first word is what fails. 32 and 36 list words
  // decode to 48 and 54 bytes instead of 51. "abbot" in front makes the first byte 00, and "abbey"
  // in second place makes the third byte 01, so both break the descriptor. In the doubled-space
  // row, substr(7) skips "absorb" and its space.
  const Case cases[] = {
      {"33 words", join(words, 33), to_bin + "word count = 33 must be even"},
      {"empty text", "", to_bin + "word count = 1 must be even"},
      {"trailing space", text + " ", to_bin + "word count = 35 must be even"},
      {"one doubled space", "absorb  " + text.substr(7), to_bin + "word count = 35 must be even"},
      {"tabs between words", tabs, to_bin + "word count = 1 must be even"},
      {"capitals", upper, to_bin + "invalid word in mnemonic"},
      {"spaces around", " " + text + " ", to_bin + "invalid word in mnemonic"},
      {"32 words", join(words, 32), to_seed + "invalid length of extendedSeedBytes"},
      {"36 list words", text + " aback abbey", to_seed + "invalid length of extendedSeedBytes"},
      {"first word not absorb", with_word(0, "abbot"), to_seed + "invalid descriptor"},
      {"second word not aback", with_word(1, "abbey"), to_seed + "invalid descriptor"},
  };
  for (const Case& c : cases) {
    Result<MLDSA87Wallet> wallet = NewWalletFromMnemonic(c.phrase);
    ASSERT_FALSE(wallet) << c.name;
    EXPECT_EQ(wallet.error(), c.error) << c.name;
  }
}

}  // namespace
}  // namespace vltr
