/*
 * Signing checks the chain, hashes the transaction together with the wallet's descriptor, signs
 * that hash and attaches the results. The descriptor and extra parameters that are hashed must be
 * the ones attached, since the hash covers both.
 */
#include "signer/tx/zide_signer.h"

#include <string>

#include "signer/crypto/ml_dsa87.h"
#include "signer/tx/rlp.h"

namespace vltr {
namespace {

Status check_size(const char* what, std::size_t got, std::size_t want) {
  if (got == want) return {};
  return error(std::string("wrong size for ") + what + ": got " + std::to_string(got) + ", want " +
               std::to_string(want));
}

}  // namespace

// The items are encoded first because the list header depends on their total length.
Keccak256Digest ZideSigner::Hash(const Transaction& tx, ByteView descriptor, ByteView extra_params) const {
  Bytes items;
  // The signer's chain ID is hashed, not the transaction's, so a transaction with chain ID 0 is
  // still bound to this chain.
  rlp::AppendUint(items, chain_id_);
  AppendNonceToAccessList(items, tx.inner());
  rlp::AppendString(items, descriptor);
  rlp::AppendString(items, extra_params);

  // The type byte stands in front of the list, outside its encoding.
  Bytes message{kDynamicFeeTxType};
  rlp::AppendList(message, items);
  return keccak256(message);
}

Status ZideSigner::CheckChainID(const Transaction& tx) const {
  const Uint256& have = tx.inner().chain_id;
  // Zero counts as not set and passes for any signer.
  if (have.IsZero() || have == chain_id_) return {};
  return error("invalid chain id for signer: have " + have.ToDecimal() + " want " + chain_id_.ToDecimal());
}

Status ZideSigner::AuthValues(const Transaction& tx, ByteView signature, ByteView public_key, ByteView descriptor,
                              ByteView /*extra_params: any length*/) const {
  if (Status chain = CheckChainID(tx); !chain) return chain;
  if (Status s = check_size("ml-dsa-87 signature", signature.size(), mldsa87::kSignatureSize); !s) return s;
  if (Status s = check_size("ml-dsa-87 publickey", public_key.size(), mldsa87::kPublicKeySize); !s) return s;
  return check_size("descriptor", descriptor.size(), sizeof(Descriptor::bytes));
}

Result<Transaction> SignTx(const Transaction& tx, const ZideSigner& signer, const Wallet& wallet) {
  if (Status chain = signer.CheckChainID(tx); !chain) return chain.take_error();
  const Descriptor descriptor = wallet.GetDescriptor();
  // The empty extra parameters here have to match those given to `WithAuthValues` below.
  const Keccak256Digest hash = signer.Hash(tx, descriptor.bytes, {});
  Result<mldsa87::Signature> signature = Sign(hash, &wallet);
  if (!signature) return signature.take_error();
  const mldsa87::PublicKey public_key = wallet.GetPK();
  return tx.WithAuthValues(signer, signature.value(), public_key, descriptor.bytes, {});
}

}  // namespace vltr
