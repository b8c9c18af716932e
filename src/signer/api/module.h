#pragma once
// The signing module's face towards the page: one call by function name with the arguments as the
// loader sends them (signer/api/arguments.h), answered with the envelope's JSON. The module holds one
// wallet between calls.

#include <string>
#include <string_view>

#include "base/wipe.h"
#include "signer/api/held_wallet.h"

namespace vltr::api {

// The module-wide values that no call should pay for: the word list's lookup table. Run once, before the
// first call. (The token ABIs are parsed on their first use: token_abis.h says why.)
void start_module();

// What the loader builds vltrWallet from, as JSON: {"functions": [names], "maxArgumentsBytes": n,
// "argumentsTooLarge": the error text of a call whose argument JSON is longer than n}.
std::string describe_module();

class Module {
 public:
  SecretBytes Call(std::string_view function, std::string_view arguments_json);

 private:
  HeldWallet held_;
};

}  // namespace vltr::api
