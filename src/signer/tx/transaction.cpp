/*
 * Encodes a transaction as a type byte followed by an RLP list, hashes that encoding, and produces
 * signed copies. The fields from nonce to access list are written by one shared function, so that
 * the signing hash and the final encoding cannot drift apart. Signing values enter through a copy
 * that the signer has checked first, which leaves the unsigned transaction usable as it was.
 */
#include "signer/tx/transaction.h"

#include "signer/tx/rlp.h"
#include "signer/tx/zide_signer.h"

namespace vltr {
namespace {

// A list header needs its payload's size, so each level is built in its own buffer from the inside
// out: keys, then the address and key list, then the tuples. An empty access list still writes
// 0xC0.
void append_access_list(Bytes& out, const std::vector<AccessTuple>& access_list) {
  Bytes tuples;
  for (const AccessTuple& tuple : access_list) {
    Bytes keys;
    for (const auto& key : tuple.storage_keys) rlp::AppendString(keys, key);
    Bytes items;
    rlp::AppendString(items, tuple.address.bytes);
    rlp::AppendList(items, keys);
    rlp::AppendList(tuples, items);
  }
  rlp::AppendList(out, tuples);
}

}  // namespace

void AppendNonceToAccessList(Bytes& out, const DynamicFeeTx& tx) {
  rlp::AppendUint(out, tx.nonce);
  rlp::AppendUint(out, tx.gas_tip_cap);
  rlp::AppendUint(out, tx.gas_fee_cap);
  rlp::AppendUint(out, tx.gas);
  // An absent To is the empty string, its "nil" form.
  rlp::AppendString(out, tx.to ? ByteView(tx.to->bytes) : ByteView());
  rlp::AppendUint(out, tx.value);
  rlp::AppendString(out, tx.data);
  append_access_list(out, tx.access_list);
}

Bytes Transaction::MarshalBinary() const {
  Bytes fields;
  rlp::AppendUint(fields, inner_.chain_id);
  AppendNonceToAccessList(fields, inner_);
  rlp::AppendString(fields, inner_.descriptor);
  rlp::AppendString(fields, inner_.extra_params);
  rlp::AppendString(fields, inner_.signature);
  rlp::AppendString(fields, inner_.public_key);

  // The type byte precedes the list and is not counted in its length.
  Bytes encoded{kDynamicFeeTxType};
  rlp::AppendList(encoded, fields);
  return encoded;
}

const Keccak256Digest& Transaction::Hash() const {
  // The fields cannot be changed through the public interface, so a kept hash stays right for the
  // object's life.
  if (!hash_) hash_ = keccak256(MarshalBinary());
  return *hash_;
}

Result<Transaction> Transaction::WithAuthValues(const ZideSigner& signer, ByteView signature, ByteView public_key,
                                                ByteView descriptor, ByteView extra_params) const {
  Status checked = signer.AuthValues(*this, signature, public_key, descriptor, extra_params);
  if (!checked) return checked.take_error();
  DynamicFeeTx signed_fields = inner_;
  // A transaction with chain ID 0 passes the check, so the signer's ID, the one that was hashed,
  // must be written in.
  signed_fields.chain_id = signer.ChainID();
  signed_fields.descriptor.assign(descriptor.begin(), descriptor.end());
  signed_fields.extra_params.assign(extra_params.begin(), extra_params.end());
  signed_fields.signature.assign(signature.begin(), signature.end());
  signed_fields.public_key.assign(public_key.begin(), public_key.end());
  // Building from the fields starts with no cached hash; copying the whole object could carry over
  // the unsigned one.
  return Transaction(std::move(signed_fields));
}

}  // namespace vltr
