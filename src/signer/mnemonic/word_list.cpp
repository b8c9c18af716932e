#include "signer/mnemonic/word_list.h"

#include <array>

namespace vltr {
namespace {

// Word i is the text from offsets[i] up to the space before offsets[i + 1]; the last entry is one past
// the end of the text, as if a space followed the last word. The text is under 64 KiB.
using WordOffsets = std::array<std::uint16_t, kMnemonicWordCount + 1>;

const WordOffsets& word_offsets() {
  static const WordOffsets offsets = [] {
    const std::string_view text = mnemonic_word_list_text();
    WordOffsets found{};
    std::size_t word = 1;
    for (std::size_t i = 0; i < text.size() && word < kMnemonicWordCount; ++i) {
      if (text[i] == ' ') found[word++] = static_cast<std::uint16_t>(i + 1);
    }
    found[kMnemonicWordCount] = static_cast<std::uint16_t>(text.size() + 1);
    return found;
  }();
  return offsets;
}

}  // namespace

void prepare_mnemonic_word_list() { word_offsets(); }

std::string_view mnemonic_word(std::uint16_t index) {
  const WordOffsets& offsets = word_offsets();
  return mnemonic_word_list_text().substr(offsets[index], offsets[index + 1] - 1u - offsets[index]);
}

int mnemonic_word_index(std::string_view word) {
  // The list is sorted, so a binary search over it is the word-to-index table.
  std::size_t low = 0;
  std::size_t high = kMnemonicWordCount;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    const int order = mnemonic_word(static_cast<std::uint16_t>(middle)).compare(word);
    if (order == 0) return static_cast<int>(middle);
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return -1;
}

}  // namespace vltr
