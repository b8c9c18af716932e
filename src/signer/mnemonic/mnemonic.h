#pragma once
// The recovery phrase: the extended seed cut into 12-bit pieces, each written as its word of the list,
// joined by single spaces. 51 bytes give 34 words, and every phrase of a wallet begins "absorb aback".
//
// A phrase spells the whole secret, so it is handed out as UTF-8 text in a wiping byte buffer
// (`as_text` views it); decoded bytes are wiping buffers too.

#include <string_view>

#include "base/result.h"
#include "base/wipe.h"
#include "signer/crypto/bytes.h"
#include "signer/wallet/wallet.h"

namespace vltr {

inline std::string_view as_text(const SecretBytes& phrase) {
  return {reinterpret_cast<const char*>(phrase.data()), phrase.size()};
}

// Two words for every three bytes; no bytes give the empty text.
Result<SecretBytes> BinToMnemonic(ByteView bytes);

// The exact inverse of BinToMnemonic. Every single space separates, so doubled, leading or trailing
// spaces make empty words, which are not in the list; the empty text is one empty word. Words are
// matched exactly, letter case included: any normalisation of typed input is the caller's.
Result<SecretBytes> MnemonicToBin(std::string_view mnemonic);

// The phrase of the wallet's extended seed: 34 words.
Result<SecretBytes> GetMnemonic(const MLDSA87Wallet& wallet);

// Only a phrase of 34 words that begins with the descriptor's words can succeed.
Result<MLDSA87Wallet> NewWalletFromMnemonic(std::string_view mnemonic);

}  // namespace vltr
