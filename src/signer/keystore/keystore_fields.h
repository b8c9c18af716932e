#pragma once
// Reading a parsed keystore document into its structures. Member names match without regard to ASCII
// letter case (an exact match preferred), unknown members are ignored, a repeated member is read again
// over the earlier value (an object member by member), and a null leaves a field as it was, except
// "kdfparams", which null empties.

#include "signer/json/value.h"
#include "signer/keystore/keystore_json.h"

namespace vltr {

Status read_keystore_fields(const json::Value& document, encryptedKeyJSONV1& out);

}  // namespace vltr
