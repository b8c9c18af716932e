#include "signer/api/phrase_text.h"

#include "signer/api/secret_text.h"
#include "signer/unicode/utf8_char.h"
#include "signer/unicode/white_space.h"

namespace vltr::api {
namespace {

// The simple lower-case mapping, where it matters: the words of the list are lower-case ASCII, so only
// characters whose lower-case form is an ASCII letter can turn into part of a word. Besides A to Z these
// are U+0130 (capital I with dot above, to "i") and U+212A (Kelvin sign, to "k"); every other character
// leaves its word outside the list whether or not it is lower-cased.
char ascii_lower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return static_cast<char>(c - U'A' + U'a');
  if (c == 0x0130) return 'i';
  if (c == 0x212A) return 'k';
  return 0;
}

}  // namespace

SecretBytes NormalisePhrase(std::string_view typed) {
  SecretBytes phrase;
  phrase.reserve(typed.size());
  bool in_word = false;
  while (!typed.empty()) {
    const unicode::Utf8Char next = unicode::first_char(typed);
    const std::string_view bytes = typed.substr(0, next.length);
    typed.remove_prefix(next.length);
    if (next.valid && unicode::IsWhiteSpace(next.c)) {
      in_word = false;
      continue;
    }
    if (!in_word && !phrase.empty()) phrase.push_back(' ');
    in_word = true;
    const char lower = next.valid ? ascii_lower(next.c) : 0;
    if (lower != 0) {
      phrase.push_back(static_cast<std::uint8_t>(lower));
    } else {
      append(phrase, bytes);
    }
  }
  return phrase;
}

}  // namespace vltr::api
