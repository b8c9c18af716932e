#pragma once
// The transaction signer: one chain ID, the signing hash of a transaction, the checks of the values a
// signature adds, and SignTx, which signs with a wallet.

#include "base/result.h"
#include "signer/crypto/keccak256.h"
#include "signer/tx/transaction.h"
#include "signer/tx/uint256.h"
#include "signer/wallet/wallet.h"

namespace vltr {

class ZideSigner {
 public:
  explicit ZideSigner(const Uint256& chain_id) : chain_id_(chain_id) {}

  const Uint256& ChainID() const { return chain_id_; }

  // Keccak-256 of the type byte 0x02 and the RLP list of 11 items: this signer's chain ID, Nonce,
  // GasTipCap, GasFeeCap, Gas, To, Value, Data, AccessList, the descriptor and the extra parameters.
  Keccak256Digest Hash(const Transaction& tx, ByteView descriptor, ByteView extra_params) const;

  // The chain check, then the sizes in this order: signature 4,627 bytes, public key 2,592 bytes,
  // descriptor 3 bytes; each failure names the actual length, then the expected one.
  Status AuthValues(const Transaction& tx, ByteView signature, ByteView public_key, ByteView descriptor,
                    ByteView extra_params) const;

  // A transaction whose chain ID is neither 0 nor this signer's: "invalid chain id for signer: have %d
  // want %d", both in decimal.
  Status CheckChainID(const Transaction& tx) const;

 private:
  Uint256 chain_id_;
};

// Signs the signing hash (with the wallet's descriptor and empty extra parameters) with the wallet and
// returns a new transaction carrying the signer's chain ID, descriptor, extra parameters, signature and
// public key. The wallet's signing error is returned unchanged.
Result<Transaction> SignTx(const Transaction& tx, const ZideSigner& signer, const Wallet& wallet);

}  // namespace vltr
