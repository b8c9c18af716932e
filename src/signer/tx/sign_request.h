#pragma once
// `signTransfer` and `signCall` on the module side: a read request becomes a type-2 transaction signed
// with the wallet, returned as `raw` and `hash`. The wrapper answers "E_LOCKED" when no wallet is held
// before it touches the request, and builds the envelope from the result.

#include <string>

#include "base/result.h"
#include "signer/tx/transaction.h"
#include "signer/tx/tx_request.h"
#include "signer/wallet/wallet.h"

namespace vltr {

struct SignedTx {
  std::string raw;   // "0x" and two lower-case digits per byte: the type byte and the RLP of the 13 fields
  std::string hash;  // "0x" and 64 lower-case digits: Keccak-256 of the bytes `raw` spells
};

// The unsigned transaction of a read request: ChainID, Nonce, GasTipCap, GasFeeCap, Gas, To, Value, Data;
// an empty access list and empty signing fields.
Transaction BuildTx(const TxParams& params);

// Signs with a signer of the request's chain ID. A SignTx error is returned as its own text.
Result<SignedTx> SignParams(const TxParams& params, const Wallet& wallet);

Result<SignedTx> SignTransfer(const TxRequest& request, const Wallet& wallet);
Result<SignedTx> SignCall(const TxRequest& request, const Wallet& wallet);

}  // namespace vltr
