#pragma once
// Reading a transaction request (the page's object for `signTransfer` and `signCall`): its
// fields in their order, the trimming of `from` and `to`, the quantities, the call data, and every
// "E_TX_PARAMS" form. The envelope, the held-wallet check ("E_LOCKED", which comes before the request is
// touched), the missing-argument text and the abort for a request that is not an object are the
// page-facing wrapper's.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"
#include "signer/crypto/bytes.h"
#include "signer/tx/uint256.h"
#include "signer/wallet/address.h"

namespace vltr {

inline constexpr std::string_view kErrTxParams = "E_TX_PARAMS";
inline constexpr std::string_view kErrTo = "E_TO";
inline constexpr std::string_view kErrFrom = "E_FROM";
inline constexpr std::string_view kErrDataBig = "E_DATA_BIG";
// A big-integer value read as text fails the call with this text.
inline constexpr std::string_view kErrBadType = "bad type";

inline constexpr std::size_t kMaxCallDataBytes = 49152;

// One property of the request as the page's value was read.
struct RequestField {
  enum class Kind : std::uint8_t { undefined, null, text, big_integer };

  Kind kind = Kind::undefined;
  // Kind::text: a page string as it is, or the descriptive text of any other kind of value
  // ("<number: 5>", "<boolean: true>", "<object>", ...), which the page side forms.
  std::string text;

  static RequestField Text(std::string text) { return {Kind::text, std::move(text)}; }
  static RequestField Null() { return {Kind::null, {}}; }
  static RequestField BigInteger() { return {Kind::big_integer, {}}; }
};

// The fields the two functions read; a property the page did not set stays undefined.
struct TxRequest {
  RequestField from;
  RequestField to;
  RequestField data;
  RequestField chain_id;  // "chainId"
  RequestField nonce;
  RequestField tip;
  RequestField fee_cap;  // "feeCap"
  RequestField gas;
  RequestField value;
};

// The field read as text: undefined gives "<undefined>", null "<null>", a big integer "bad type".
Result<std::string> ReadText(const RequestField& field);

// The field as a hex quantity; a text that is not one gives "E_TX_PARAMS: <name>: <DecodeBig's text>".
Result<Uint256> bigArg(const RequestField& field, std::string_view name);

// Optional hex data: no bytes when the field is undefined or null or its text is empty or exactly "0x";
// text that is not hex data gives "E_TX_PARAMS: <name>", more than `limit` bytes "E_DATA_BIG". The text
// is checked before anything is allocated, so the decoded bytes never exceed the limit.
Result<Bytes> hexData(const RequestField& field, std::string_view name, std::size_t limit);

// What a request gives once read and checked.
struct TxParams {
  Address to;
  Bytes data;  // empty for a transfer
  Uint256 chain_id;
  std::uint64_t nonce = 0;
  Uint256 tip;
  Uint256 fee_cap;
  std::uint64_t gas = 0;
  Uint256 value;
};

// `signTransfer`'s reading: to ("E_TO"), then chainId, nonce, tip, feeCap, gas and value, the first failure
// returned and the later fields not read; then "E_TX_PARAMS" when nonce or gas is 2^64 or more, value is
// 0 or feeCap is below tip. `from` and `data` are ignored.
Result<TxParams> ReadTransferRequest(const TxRequest& request);

// `signCall`'s reading: from ("E_FROM" unless it is the held wallet's address), to, data (at most 49,152
// bytes), the six quantities; "E_TX_PARAMS" when nonce or gas is 2^64 or more or feeCap is below tip, and
// then when value is 0 and data is empty.
Result<TxParams> ReadCallRequest(const TxRequest& request, const Address& held_address);

}  // namespace vltr
