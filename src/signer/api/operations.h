#pragma once
// The 14 functions of `vltrWallet`. Each reads its arguments by the module's rules and gives the JSON of
// its value or an error text; the envelope is the caller's. None changes the held wallet before its
// last step, so a failure leaves the slot as it was.

#include "base/result.h"
#include "base/wipe.h"
#include "signer/api/arguments.h"
#include "signer/api/held_wallet.h"

namespace vltr::api {

using Operation = Result<SecretBytes> (*)(HeldWallet& held, const Arguments& arguments);

// The wallet's life: wallet_operations.cpp.
Result<SecretBytes> create(HeldWallet& held, const Arguments& arguments);
Result<SecretBytes> importMnemonic(HeldWallet& held, const Arguments& arguments);
Result<SecretBytes> importHexSeed(HeldWallet& held, const Arguments& arguments);
Result<SecretBytes> importKeystore(HeldWallet& held, const Arguments& arguments);
Result<SecretBytes> exportKeystore(HeldWallet& held, const Arguments& arguments);
Result<SecretBytes> mnemonic(HeldWallet& held, const Arguments& arguments);
Result<SecretBytes> lock(HeldWallet& held, const Arguments& arguments);

// Texts the page checks: text_operations.cpp.
Result<SecretBytes> validAddress(HeldWallet& held, const Arguments& arguments);
Result<SecretBytes> toPlanck(HeldWallet& held, const Arguments& arguments);

// Signing: sign_operations.cpp.
Result<SecretBytes> signTransfer(HeldWallet& held, const Arguments& arguments);
Result<SecretBytes> signCall(HeldWallet& held, const Arguments& arguments);

// Contract data: token_operations.cpp.
Result<SecretBytes> decodeCall(HeldWallet& held, const Arguments& arguments);
Result<SecretBytes> tokenData(HeldWallet& held, const Arguments& arguments);
Result<SecretBytes> tokenResult(HeldWallet& held, const Arguments& arguments);

}  // namespace vltr::api
