/*
 * Converts between bytes and the words of the recovery phrase, three bytes to two 12-bit word
 * indices and back. The wallet functions wrap this: one takes the extended seed out of a wallet
 * and encodes it, the other decodes a phrase, has the bytes checked as an extended seed and builds
 * the wallet, prefixing an error with the step that failed.
 */
#include "signer/mnemonic/mnemonic.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "signer/mnemonic/word_list.h"

namespace vltr {

Result<SecretBytes> BinToMnemonic(ByteView bytes) {
  if (bytes.size() % 3 != 0) return error("byte count needs to be a multiple of 3");

  SecretBytes phrase;
  // At most two six-letter words and two spaces per three bytes: reserved once, the buffer never grows.
  phrase.reserve(bytes.size() / 3 * 14);
  const auto append = [&phrase](unsigned index) {
    if (!phrase.empty()) phrase.push_back(' ');
    const std::string_view word = mnemonic_word(static_cast<std::uint16_t>(index));
    phrase.insert(phrase.end(), word.begin(), word.end());
  };
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // The middle byte is shared: 01 0F FE gives 0x010 (16, "absorb") and 0xFFE (4094, "zone").
    append(unsigned{bytes[i]} << 4 | bytes[i + 1] >> 4);
    append((bytes[i + 1] & 0x0Fu) << 8 | bytes[i + 2]);
  }
  return phrase;
}

Result<SecretBytes> MnemonicToBin(std::string_view mnemonic) {
  // Counting spaces makes the empty text one word, so it is refused as odd.
  const auto word_count = static_cast<std::size_t>(std::count(mnemonic.begin(), mnemonic.end(), ' ')) + 1;
  if (word_count % 2 != 0) return error("word count = " + std::to_string(word_count) + " must be even");

  SecretBytes bytes;
  bytes.reserve(word_count / 2 * 3);
  const auto next_index = [&mnemonic] {
    const std::size_t end = std::min(mnemonic.find(' '), mnemonic.size());
    const int index = mnemonic_word_index(mnemonic.substr(0, end));
    // The last word has no space after it, so the cut is capped at what is left.
    mnemonic.remove_prefix(std::min(end + 1, mnemonic.size()));
    return index;
  };
  for (std::size_t pair = 0; pair < word_count / 2; ++pair) {
    // Separate statements fix the order: each call consumes a word, and x must be the first of the
    // pair.
    const int x = next_index();
    const int y = next_index();
    // Must precede the shifts, which would turn -1 into plausible bytes.
    if (x < 0 || y < 0) return error("invalid word in mnemonic");
    bytes.push_back(static_cast<std::uint8_t>(x >> 4));
    bytes.push_back(static_cast<std::uint8_t>((x & 0x0F) << 4 | y >> 8));
    bytes.push_back(static_cast<std::uint8_t>(y & 0xFF));
  }
  return bytes;
}

Result<SecretBytes> GetMnemonic(const MLDSA87Wallet& wallet) {
  Result<ExtendedSeed> extended = wallet.GetSeed();
  if (!extended) return extended.take_error();
  return BinToMnemonic(extended.value());
}

Result<MLDSA87Wallet> NewWalletFromMnemonic(std::string_view mnemonic) {
  Result<SecretBytes> bytes = MnemonicToBin(mnemonic);
  if (!bytes) return error("failed to convert ML_DSA_87 mnemonic to bin: " + bytes.error());
  Result<ExtendedSeed> extended = NewExtendedSeedFromBytes(bytes.value());
  if (!extended) return error("failed to create ML_DSA_87 extended seed from mnemonic: " + extended.error());
  return NewWalletFromExtendedSeed(extended.value());
}

}  // namespace vltr
