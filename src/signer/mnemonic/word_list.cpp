#include "signer/mnemonic/word_list.h"

#include <array>

#include "signer/mnemonic/word_list_data.h"

namespace vltr {
namespace {

constexpr std::string_view kListText{kMnemonicWordListText, sizeof kMnemonicWordListText - 1};

// The module carries the list front-coded, 13 KB where the text takes 24: every word as one digit, the
// number of leading letters it shares with the word before, followed by the letters after those. The
// coding runs at compile time, so the text stays the list's one source and only the coded form is built
// into the module. `out` receives the coded list character by character.
template <class Out>
constexpr void front_code(Out out) {
  std::string_view previous;
  for (std::size_t start = 0; start <= kListText.size();) {
    std::size_t end = start;
    while (end < kListText.size() && kListText[end] != ' ') ++end;
    const std::string_view word = kListText.substr(start, end - start);
    std::size_t shared = 0;
    while (shared < previous.size() && shared < word.size() && previous[shared] == word[shared]) ++shared;
    out(static_cast<char>('0' + shared));
    for (std::size_t i = shared; i < word.size(); ++i) out(word[i]);
    previous = word;
    start = end + 1;
  }
}

constexpr std::size_t kFrontCodedSize = [] {
  std::size_t size = 0;
  front_code([&size](char) { ++size; });
  return size;
}();

constexpr std::array<char, kFrontCodedSize> kFrontCoded = [] {
  std::array<char, kFrontCodedSize> coded{};
  std::size_t size = 0;
  front_code([&](char c) { coded[size++] = c; });
  return coded;
}();

// The list text decoded, and where its words start: word i is the text from offsets[i] up to the space
// before offsets[i + 1]; the last entry is one past the end of the text, as if a space followed the last
// word. The text is under 64 KiB.
struct WordList {
  std::array<char, kListText.size()> text{};
  std::array<std::uint16_t, kMnemonicWordCount + 1> offsets{};
};

WordList decode_word_list() {
  WordList list;
  std::size_t size = 0;
  std::size_t word = 0;
  for (const char c : kFrontCoded) {
    if (c >= 'a') {
      list.text[size++] = c;
      continue;
    }
    // A digit begins the next word with that many leading letters of the word before.
    const std::size_t previous = word == 0 ? 0 : list.offsets[word - 1];
    if (word > 0) list.text[size++] = ' ';
    list.offsets[word++] = static_cast<std::uint16_t>(size);
    for (std::size_t i = 0; i < static_cast<std::size_t>(c - '0'); ++i) list.text[size++] = list.text[previous + i];
  }
  list.offsets[kMnemonicWordCount] = static_cast<std::uint16_t>(size + 1);
  return list;
}

const WordList& word_list() {
  static const WordList list = decode_word_list();
  return list;
}

}  // namespace

std::string_view mnemonic_word_list_text() {
  const WordList& list = word_list();
  return {list.text.data(), list.text.size()};
}

void prepare_mnemonic_word_list() { word_list(); }

std::string_view mnemonic_word(std::uint16_t index) {
  const WordList& list = word_list();
  return {list.text.data() + list.offsets[index], list.offsets[index + 1] - 1u - list.offsets[index]};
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
