/*
 * Checks the decoded word list and its lookups in both directions. The words are cut out of the
 * full text again here, so a wrong word boundary in the module shows up as a mismatch. Further
 * tests pin the shape of the list, some known rows and texts that must not be found.
 */
#include "signer/mnemonic/word_list.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vltr {
namespace {

// The list text split at every space, independently of the module's own word boundaries.
std::vector<std::string_view> split_list_text() {
  std::vector<std::string_view> words;
  std::string_view text = mnemonic_word_list_text();
  for (std::size_t space = text.find(' '); space != std::string_view::npos; space = text.find(' ')) {
    words.push_back(text.substr(0, space));
    text.remove_prefix(space + 1);
  }
  // No space follows the last word, so the loop leaves it over.
  words.push_back(text);
  return words;
}

TEST(MnemonicWordList, ShapeOfTheList) {
  const std::vector<std::string_view> words = split_list_text();
  ASSERT_EQ(words.size(), kMnemonicWordCount);

  std::map<std::size_t, int> count_by_length;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    EXPECT_GE(word.size(), 3u) << i;
    EXPECT_LE(word.size(), 6u) << i;
    for (char c : word) EXPECT_TRUE(c >= 'a' && c <= 'z') << i << " " << word;
    // Strictly ascending byte order: sorted and distinct at once.
    if (i > 0) {
      // The binary search in mnemonic_word_index depends on this order.
      EXPECT_LT(words[i - 1], word) << i;
    }
    ++count_by_length[word.size()];
  }
  // The four counts add up to 4,096, so they cover the whole list.
  EXPECT_EQ(count_by_length, (std::map<std::size_t, int>{{3, 211}, {4, 1068}, {5, 1350}, {6, 1467}}));
}

TEST(MnemonicWordList, KnownRows) {
  // Rows 0 and 4095 drive the binary search to its two ends.
  const std::map<std::uint16_t, std::string_view> rows = {
      {0, "aback"}, {1, "abbey"}, {2, "abbot"}, {16, "absorb"}, {4094, "zone"}, {4095, "zurich"}};
  for (const auto& [index, word] : rows) {
    EXPECT_EQ(mnemonic_word(index), word) << index;
    EXPECT_EQ(mnemonic_word_index(word), index) << word;
  }
}

TEST(MnemonicWordList, EveryWordAndIndexMapToEachOther) {
  // The list is decoded once, so the lookups below reuse what this call prepared.
  prepare_mnemonic_word_list();
  const std::vector<std::string_view> words = split_list_text();
  ASSERT_EQ(words.size(), kMnemonicWordCount);
  for (std::size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ(mnemonic_word(static_cast<std::uint16_t>(i)), words[i]) << i;
    EXPECT_EQ(mnemonic_word_index(words[i]), static_cast<int>(i)) << words[i];
  }
}

TEST(MnemonicWordList, LookupIsExactAndCaseSensitive) {
  // Near misses and texts sorting before or after the whole list, such as "" and "zzz". The
  // explicit length 6 keeps the NUL in the view; built from the bare literal it would end there
  // and equal "aback".
  const std::string_view not_words[] = {
      "",       "Aback",  "ABACK", " aback", "aback ", "abac",       "abacks", "aback abbey",
      "zurichs", "zzz",   "a",     "aback\n", "zone\t", std::string_view("aback\0", 6), "\xff",
  };
  for (std::string_view text : not_words) EXPECT_EQ(mnemonic_word_index(text), -1) << "[" << text << "]";
}

}  // namespace
}  // namespace vltr
