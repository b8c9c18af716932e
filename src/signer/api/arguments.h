#pragma once
// The arguments of one call as the loader passes them, read by the module's rules: a page string as it
// is, any other value as its descriptive text, a big integer as "bad type", a missing argument as the
// out-of-range text, a flag by the page's truthiness, a transaction request field by field.
//
// Wire format: the loader sends one JSON array with an element per argument passed, in order:
//   "..."                    a page string, as it is
//   null                     the page's null
//   {"undefined":true}       undefined (an argument passed as undefined still counts as passed)
//   {"boolean":true|false}
//   {"number":"<text>"}      the number in the page's number-to-text form ("5", "1.5", "NaN", "-0" is "0");
//                            it is falsy exactly when that text is "0" or "NaN"
//   {"bigint":true}          a big integer: reading it as text or flag fails with "bad type"
//   {"symbol":true}
//   {"object":true}, {"function":true}
//                            where a transaction request is read (the one argument of signTransfer and
//                            signCall) the tag's value is instead the request's JSON form
//                            (signer/tx/tx_request_json.h), its fields read in the function's order
// Anything else is a fault of the loader and fails the call with a text beginning "arguments: ".

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "signer/json/value.h"
#include "signer/tx/tx_request.h"

namespace vltr::api {

// The argument JSON of one call may not be longer than this: it bounds the memory a call can take
// (a keystore text, 49,152 bytes of call data as hex and a site ABI fit many times over).
inline constexpr std::size_t kMaxArgumentsBytes = 1 << 20;
inline constexpr std::string_view kErrArgumentsTooLarge = "arguments: more than 1048576 bytes";

// The text of an argument position that was not passed.
std::string missing_argument_text(std::size_t index, std::size_t count);

class Arguments {
 public:
  // Reads the wire format; the texts stay in this object, which overwrites them when it goes.
  static Result<Arguments> FromJson(std::string_view json);
  Arguments(Arguments&&) = default;
  Arguments& operator=(Arguments&&) = delete;
  ~Arguments();

  std::size_t count() const { return items_.size(); }

  // The argument as text; a page string is viewed in place, so the view lives as long as this object.
  Result<std::string_view> Text(std::size_t index) const;
  Result<bool> Flag(std::size_t index) const;
  // Present and a page string (not merely read as text).
  bool IsPageString(std::size_t index) const;
  // A transaction request: only an object or a function has properties to read.
  Result<TxRequest> Request(std::size_t index) const;

 private:
  enum class Kind : std::uint8_t { string, undefined, null, boolean, number, bigint, symbol, object, function };
  struct Item {
    Kind kind;
    std::string description;  // the descriptive text of a value that is not a page string
    bool truthy;
    const json::Value* value;  // the element in `list_`
  };

  Arguments() = default;
  static Result<Item> ReadItem(const json::Value& element);

  // Heap-held, so that the views into it stay valid when the object moves.
  std::unique_ptr<json::Value> list_;
  std::vector<Item> items_;
};

}  // namespace vltr::api
