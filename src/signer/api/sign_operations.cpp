// signTransfer and signCall: the held wallet signs what the request describes.
#include "signer/api/json_out.h"
#include "signer/api/operations.h"
#include "signer/api/secret_text.h"
#include "signer/tx/sign_request.h"

namespace vltr::api {
namespace {

using Signer = Result<SignedTx> (*)(const TxRequest& request, const Wallet& wallet);

// The lock check runs before the request is read, so a locked wallet answers "E_LOCKED" even when
// argument 0 is no valid request. Errors from reading the request or from the signer are passed on
// unchanged.
Result<SecretBytes> sign(HeldWallet& held, const Arguments& arguments, Signer signer) {
  const Wallet* wallet = held.get();
  if (wallet == nullptr) return error("E_LOCKED");
  Result<TxRequest> request = arguments.Request(0);
  if (!request) return request.take_error();
  Result<SignedTx> signed_tx = signer(*request, *wallet);
  if (!signed_tx) return signed_tx.take_error();
  // The reply is built as {"raw":...,"hash":...}, with each value added through append_json_string
  // so that it is written as a JSON string.
  SecretBytes value = secret_text(R"({"raw":)");
  append_json_string(value, signed_tx->raw);
  append(value, R"(,"hash":)");
  append_json_string(value, signed_tx->hash);
  value.push_back('}');
  return value;
}

}  // namespace

Result<SecretBytes> signTransfer(HeldWallet& held, const Arguments& arguments) {
  return sign(held, arguments, SignTransfer);
}

Result<SecretBytes> signCall(HeldWallet& held, const Arguments& arguments) {
  return sign(held, arguments, SignCall);
}

}  // namespace vltr::api
