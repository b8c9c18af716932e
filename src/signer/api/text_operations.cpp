// validAddress and toPlanck: the checks the page runs on what the user typed.
#include "signer/api/amount.h"
#include "signer/api/json_out.h"
#include "signer/api/operations.h"
#include "signer/tx/hex_quantity.h"
#include "signer/unicode/white_space.h"
#include "signer/wallet/address.h"

namespace vltr::api {

// Text that is no address is an answer of false, not an error. Only a failure to read argument 0
// as text fails the call.
Result<SecretBytes> validAddress(HeldWallet&, const Arguments& arguments) {
  Result<std::string_view> text = arguments.Text(0);
  if (!text) return text.take_error();
  return json_bool(IsAddress(unicode::TrimWhiteSpace(*text)));
}

// The text goes to parseVLTR untrimmed, unlike in validAddress, and the parser's own error reaches
// the page. The parsed bytes are answered as a hex string.
Result<SecretBytes> toPlanck(HeldWallet&, const Arguments& arguments) {
  Result<std::string_view> text = arguments.Text(0);
  if (!text) return text.take_error();
  Result<Bytes> planck = parseVLTR(*text);
  if (!planck) return planck.take_error();
  return json_string(hexutil::EncodeBig(*planck));
}

}  // namespace vltr::api
