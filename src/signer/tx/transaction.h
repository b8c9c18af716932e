#pragma once
// The one transaction type the module builds: the type-2 `DynamicFeeTx` with its 13 fields, and the
// `Transaction` that holds one and caches its hash.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/result.h"
#include "signer/crypto/bytes.h"
#include "signer/crypto/keccak256.h"
#include "signer/tx/uint256.h"
#include "signer/wallet/address.h"

namespace vltr {

inline constexpr std::uint8_t kDynamicFeeTxType = 0x02;

struct AccessTuple {
  Address address;
  std::vector<std::array<std::uint8_t, 32>> storage_keys;
};

// The fields in their order, which is also their order in the encoding. Their names: ChainID,
// Nonce, GasTipCap, GasFeeCap, Gas, To, Value, Data, AccessList, Descriptor, ExtraParams, Signature,
// PublicKey. Fields 10 to 13 are empty until the transaction is signed.
struct DynamicFeeTx {
  Uint256 chain_id;
  std::uint64_t nonce = 0;
  Uint256 gas_tip_cap;
  Uint256 gas_fee_cap;
  std::uint64_t gas = 0;
  std::optional<Address> to;  // absent: contract creation, never built here
  Uint256 value;
  Bytes data;
  std::vector<AccessTuple> access_list;
  Bytes descriptor;
  Bytes extra_params;
  Bytes signature;
  Bytes public_key;
};

// Fields 2 to 9 (Nonce to AccessList) in their RLP forms: what the signing hash shares with the encoding.
void AppendNonceToAccessList(Bytes& out, const DynamicFeeTx& tx);

class ZideSigner;

class Transaction {
 public:
  // Holds its own copy of the fields.
  explicit Transaction(DynamicFeeTx inner) : inner_(std::move(inner)) {}

  const DynamicFeeTx& inner() const { return inner_; }
  std::uint8_t Type() const { return kDynamicFeeTxType; }

  // encodeTyped: the type byte, then the RLP list of the 13 fields. RLP of these fields cannot fail.
  Bytes MarshalBinary() const;
  // Keccak-256 of MarshalBinary, computed on first use and then kept.
  const Keccak256Digest& Hash() const;

  // A new transaction holding a copy of the fields with the signer's chain ID and the four signing
  // values, after the signer's AuthValues has checked them. This transaction is not changed.
  Result<Transaction> WithAuthValues(const ZideSigner& signer, ByteView signature, ByteView public_key,
                                     ByteView descriptor, ByteView extra_params) const;

 private:
  DynamicFeeTx inner_;
  mutable std::optional<Keccak256Digest> hash_;
};

inline Transaction NewTx(DynamicFeeTx inner) {
  return Transaction(std::move(inner));
}

}  // namespace vltr
