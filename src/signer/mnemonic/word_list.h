#pragma once
// The recovery-phrase word list: 4,096 distinct words in ascending byte order, the word at index i
// standing for the 12-bit value i. The module carries the list in a shorter coding; it is decoded once.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vltr {

constexpr std::size_t kMnemonicWordCount = 4096;

// The whole list: the words in index order, separated by single spaces.
std::string_view mnemonic_word_list_text();

// Decodes the list and locates its words. Runs once; the module calls it at start so that no phrase pays
// for it, and the first lookup calls it otherwise.
void prepare_mnemonic_word_list();

// The word with the given 12-bit index (0 to 4095).
std::string_view mnemonic_word(std::uint16_t index);

// The index of exactly this word (case-sensitive, whole word), or -1 when it is not in the list.
int mnemonic_word_index(std::string_view word);

}  // namespace vltr
