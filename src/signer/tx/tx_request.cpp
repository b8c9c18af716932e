/*
 * Turns the fields of a page's transaction request into typed, bounded transaction parameters.
 * Both readings fill a fresh TxParams through the same helpers, which get a field's text from
 * ReadText and then decode it as an address, a quantity or call data. The first failure ends the
 * reading and its error goes back to the caller, so the order of the steps decides which error a
 * request with several faults gets.
 */
#include "signer/tx/tx_request.h"

#include "signer/tx/hex_data.h"
#include "signer/tx/hex_quantity.h"
#include "signer/unicode/white_space.h"

namespace vltr {
namespace {

Error tx_params(std::string_view detail = {}) {
  std::string text(kErrTxParams);
  if (!detail.empty()) text.append(": ").append(detail);
  return error(std::move(text));
}

// The trimmed text of the field as an address text; `failure` when it is not one.
Result<Address> address_field(const RequestField& field, std::string_view failure) {
  // A big integer's "bad type" passes through as it is; text that is no address turns into
  // `failure`. An undefined field arrives as "<undefined>", which is no address either.
  Result<std::string> text = ReadText(field);
  if (!text) return text.take_error();
  Result<Address> address = NewAddressFromString(unicode::TrimWhiteSpace(text.value()));
  if (!address) return error(std::string(failure));
  return address;
}

// The six quantities in their order, then the bounds the two functions share.
Status read_quantities(const TxRequest& request, TxParams& params) {
  struct Quantity {
    const RequestField& field;
    const char* name;
    Uint256& out;
  };
  // Held at 256 bits until the bounds check: narrowed at once, a gas of 0x10000000000000000 would
  // become 0.
  Uint256 nonce;
  Uint256 gas;
  const Quantity quantities[] = {
      {request.chain_id, "chainId", params.chain_id},
      {request.nonce, "nonce", nonce},
      {request.tip, "tip", params.tip},
      {request.fee_cap, "feeCap", params.fee_cap},
      {request.gas, "gas", gas},
      {request.value, "value", params.value},
  };
  // All six are decoded before a bound is checked, so a malformed value is reported ahead of a
  // nonce of 2^64. A failure midway leaves `params` partly filled, and both callers then drop it.
  for (const Quantity& quantity : quantities) {
    Result<Uint256> value = bigArg(quantity.field, quantity.name);
    if (!value) return value.take_error();
    quantity.out = value.value();
  }
  if (!nonce.FitsUint64() || !gas.FitsUint64() || params.fee_cap < params.tip) return tx_params();
  params.nonce = nonce.Low64();
  params.gas = gas.Low64();
  return {};
}

}  // namespace

Result<std::string> ReadText(const RequestField& field) {
  switch (field.kind) {
    case RequestField::Kind::undefined: return std::string("<undefined>");
    case RequestField::Kind::null: return std::string("<null>");
    case RequestField::Kind::text: return field.text;
    case RequestField::Kind::big_integer: break;
  }
  return error(std::string(kErrBadType));
}

Result<Uint256> bigArg(const RequestField& field, std::string_view name) {
  Result<std::string> text = ReadText(field);
  if (!text) return text.take_error();
  Result<Uint256> value = hexutil::DecodeBig(text.value());
  if (!value) return tx_params(std::string(name) + ": " + value.error());
  return value;
}

Result<Bytes> hexData(const RequestField& field, std::string_view name, std::size_t limit) {
  // Must come before ReadText, whose "<null>" would fail the hex check.
  if (field.kind == RequestField::Kind::undefined || field.kind == RequestField::Kind::null) return Bytes();
  Result<std::string> text = ReadText(field);
  if (!text) return text.take_error();
  if (text->empty() || text.value() == "0x") return Bytes();
  // Form before size: text that is both too long and malformed gets the named error, not
  // "E_DATA_BIG".
  if (!hexutil::CheckData(text.value())) return tx_params(name);
  if (hexutil::DataSize(text.value()) > limit) return error(std::string(kErrDataBig));
  return hexutil::Decode(text.value());
}

Result<TxParams> ReadTransferRequest(const TxRequest& request) {
  TxParams params;
  Result<Address> to = address_field(request.to, kErrTo);
  if (!to) return to.take_error();
  params.to = to.value();
  if (Status read = read_quantities(request, params); !read) return read.take_error();
  if (params.value.IsZero()) return tx_params();
  return params;
}

Result<TxParams> ReadCallRequest(const TxRequest& request, const Address& held_address) {
  TxParams params;
  Result<Address> from = address_field(request.from, kErrFrom);
  if (!from) return from.take_error();
  // Compares decoded addresses, so the letter case of the page's text does not matter.
  if (from.value() != held_address) return error(std::string(kErrFrom));
  Result<Address> to = address_field(request.to, kErrTo);
  if (!to) return to.take_error();
  params.to = to.value();
  Result<Bytes> data = hexData(request.data, "data", kMaxCallDataBytes);
  if (!data) return data.take_error();
  params.data = std::move(data).value();
  if (Status read = read_quantities(request, params); !read) return read.take_error();
  if (params.value.IsZero() && params.data.empty()) return tx_params();
  return params;
}

}  // namespace vltr
