/*
 * Turns a page request into a signed transaction in hex: the request is read and checked first,
 * then its parameters are copied into an unsigned transaction, signed, and encoded. A failure at
 * either stage returns its error text at once, so a bad request is reported before the wallet
 * signs anything.
 */
#include "signer/tx/sign_request.h"

#include "signer/tx/hex_data.h"
#include "signer/tx/zide_signer.h"

namespace vltr {

Transaction BuildTx(const TxParams& params) {
  DynamicFeeTx inner;
  inner.chain_id = params.chain_id;
  inner.nonce = params.nonce;
  inner.gas_tip_cap = params.tip;
  inner.gas_fee_cap = params.fee_cap;
  inner.gas = params.gas;
  inner.to = params.to;
  inner.value = params.value;
  inner.data = params.data;
  return NewTx(std::move(inner));
}

Result<SignedTx> SignParams(const TxParams& params, const Wallet& wallet) {
  // Transaction and signer get the same chain ID, so the signer's comparison of the two cannot
  // fail on this path.
  Result<Transaction> signed_tx = SignTx(BuildTx(params), ZideSigner(params.chain_id), wallet);
  if (!signed_tx) return signed_tx.take_error();
  return SignedTx{hexutil::Encode(signed_tx->MarshalBinary()), hexutil::Encode(signed_tx->Hash())};
}

Result<SignedTx> SignTransfer(const TxRequest& request, const Wallet& wallet) {
  Result<TxParams> params = ReadTransferRequest(request);
  if (!params) return params.take_error();
  return SignParams(params.value(), wallet);
}

Result<SignedTx> SignCall(const TxRequest& request, const Wallet& wallet) {
  // The wallet's own address goes in so that a `from` naming another account can be refused.
  Result<TxParams> params = ReadCallRequest(request, wallet.GetAddress());
  if (!params) return params.take_error();
  return SignParams(params.value(), wallet);
}

}  // namespace vltr
