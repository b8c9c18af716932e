/*
 * Builds the call data for five token methods and turns a node's answer into a checked value.
 * Outbound, tokenData splits off the kind, tokenPack validates the texts and packs them with
 * tokenAbi, and the bytes become hex. Inbound, tokenResultData bounds and decodes the hex first,
 * then tokenUnpack decodes by kind and token_value filters the result. Failures come back as short
 * error codes.
 */
#include "signer/token/token_core.h"

#include <algorithm>
#include <utility>

#include "signer/abi/value.h"
#include "signer/token/clean_text.h"
#include "signer/token/patterns.h"
#include "signer/token/token_abis.h"
#include "signer/token/token_amount.h"
#include "signer/tx/hex_data.h"
#include "signer/unicode/white_space.h"
#include "signer/wallet/address.h"

namespace vltr::token {
namespace {

constexpr std::size_t kMaxResultBytes = 4096;
constexpr unsigned kMaxDecimals = 36;

// These names must match the methods of tokenAbi, since the kind is also the name used for packing
// and unpacking.
bool is_token_kind(std::string_view kind) {
  return kind == "name" || kind == "symbol" || kind == "decimals" || kind == "balanceOf" || kind == "transfer";
}

Result<abi::Value> read_address(std::string_view text) {
  Result<Address> address = NewAddressFromString(unicode::TrimWhiteSpace(text));
  if (!address) return error("E_TO");
  return abi::Value{*address};
}

// The coin's own ticker, in any letter case, is never accepted as a token's symbol.
bool is_coin_ticker(std::string_view symbol) {
  constexpr std::string_view kTicker = "VLTR";
  // The length test must come first: std::equal gets no end for the ticker, so a longer symbol
  // would read past it.
  return symbol.size() == kTicker.size() &&
         std::equal(symbol.begin(), symbol.end(), kTicker.begin(),
                    [](char a, char b) { return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b; });
}

// Chooses by the decoded type rather than by kind; kind only tells a symbol from a name, as both
// are strings.
Result<TokenValue> token_value(std::string_view kind, abi::Value value) {
  switch (value.kind()) {
    case abi::ValueKind::Bool: return TokenValue{std::get<bool>(value.v)};
    case abi::ValueKind::Uint8: {
      const std::uint8_t decimals = std::get<std::uint8_t>(value.v);
      if (decimals > kMaxDecimals) return error("E_TOKEN_DATA");
      return TokenValue{decimals};
    }
    case abi::ValueKind::BigInt: {
      const abi::BigInt& balance = std::get<abi::BigInt>(value.v);
      return TokenValue{balance.magnitude.to_decimal()};
    }
    case abi::ValueKind::String: {
      std::string& text = std::get<std::string>(value.v);
      // A name is cleaned and kept, even if nothing remains; a symbol is passed on unchanged or
      // refused.
      if (kind != "symbol") return TokenValue{cleanText(text)};
      if (!matches_symbol(text) || is_coin_ticker(text)) return error("E_TOKEN_SYMBOL");
      return TokenValue{std::move(text)};
    }
    default: return error("E_TOKEN_DATA");
  }
}

}  // namespace

Result<Bytes> tokenPack(std::string_view kind, const std::vector<std::string>& args) {
  if (kind == "name" || kind == "symbol" || kind == "decimals") {
    if (!args.empty()) return error("E_TX_PARAMS");
    return tokenAbi().Pack(kind, {});
  }
  if (kind == "transfer") {
    if (args.size() != 2) return error("E_TX_PARAMS");
    Result<abi::Value> to = read_address(args[0]);
    if (!to) return to.take_error();
    const std::optional<abi::Uint512> amount = parse_token_amount(args[1]);
    if (!amount) return error("E_AMOUNT");
    return tokenAbi().Pack("transfer", {std::move(*to), abi::Value{abi::BigInt{false, *amount}}});
  }
  if (kind == "balanceOf") {
    if (args.size() != 1) return error("E_TX_PARAMS");
    Result<abi::Value> owner = read_address(args[0]);
    if (!owner) return owner.take_error();
    return tokenAbi().Pack("balanceOf", {std::move(*owner)});
  }
  return error("E_TX_PARAMS");
}

Result<TokenValue> tokenUnpack(std::string_view kind, ByteView result) {
  // Tested before unpacking, so an unknown kind gives E_TX_PARAMS and not E_TOKEN_DATA.
  if (!is_token_kind(kind)) return error("E_TX_PARAMS");
  Result<std::vector<abi::Value>> values = tokenAbi().Unpack(kind, result);
  if (!values || values->size() != 1) return error("E_TOKEN_DATA");
  return token_value(kind, std::move(values->front()));
}

Result<std::string> tokenData(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return error("E_TX_PARAMS");
  const std::vector<std::string> args(arguments.begin() + 1, arguments.end());
  Result<Bytes> data = tokenPack(arguments.front(), args);
  if (!data) return data.take_error();
  return hexutil::Encode(*data);
}

Result<Bytes> tokenResultData(std::string_view answer) {
  const std::string_view hex = unicode::TrimWhiteSpace(answer);
  // CheckData must run first, since DataSize subtracts 2 from the length and would wrap on a
  // shorter text. Bounding the size here also keeps Decode from allocating for more than 4,096
  // bytes, which is 8,192 digits.
  if (!hexutil::CheckData(hex).ok() || hexutil::DataSize(hex) > kMaxResultBytes) return error("E_TOKEN_DATA");
  Result<Bytes> result = hexutil::Decode(hex);
  if (!result) return error("E_TOKEN_DATA");
  return result;
}

}  // namespace vltr::token
