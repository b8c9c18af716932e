#pragma once
// The address a keystore text states about itself, checked against the wallet it decrypts to.

#include <string_view>

#include "signer/wallet/address.h"

namespace vltr::api {

// False only when the text states another address: its top-level "address" member (name matched without
// regard to case, the last one counting) is a non-empty text that, after one leading "0x" and then one
// leading "Q", is not the address's 128 digits in either case. A text that cannot be read that way, or
// lacks the member, states nothing, and so passes.
bool KeystoreAddressMatches(std::string_view keystore, const Address& address);

}  // namespace vltr::api
