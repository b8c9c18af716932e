#pragma once
// Token calls of the five fixed kinds: building their call data and reading the node's answers, with the
// sanity filters that keep a hostile token from showing misleading decimals, symbols or names.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"
#include "signer/crypto/bytes.h"

namespace vltr::token {

// What a token answer becomes: transfer's success flag, the decimals (0 to 36), or a text (a balance in
// decimal, a symbol, a cleaned name).
using TokenValue = std::variant<bool, std::uint8_t, std::string>;

// The call data of one token call; `args` are the texts after the kind.
Result<Bytes> tokenPack(std::string_view kind, const std::vector<std::string>& args);
// The value of a token call's answer.
Result<TokenValue> tokenUnpack(std::string_view kind, ByteView result);

// The bytes of a token call's answer: its hex data trimmed of white space and decoded; "E_TOKEN_DATA"
// when it is not hex data or longer than 4,096 bytes.
Result<Bytes> tokenResultData(std::string_view answer);

// The module's tokenData: every argument already read as text, the kind first. It answers "0x" and the
// call data in lower-case hex.
Result<std::string> tokenData(const std::vector<std::string>& arguments);

}  // namespace vltr::token
