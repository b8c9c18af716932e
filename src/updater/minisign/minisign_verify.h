#pragma once
// Checks a minisign signature with libsodium's Ed25519.

#include <string_view>

#include "base/result.h"
#include "updater/minisign/minisign_public_key.h"
#include "updater/minisign/minisign_signature.h"

namespace vltr::updater {

// Success when the signature was made by key over data: the key ids agree, the signature verifies over
// the data (or its BLAKE2b-512 hash, for the prehashed form), and the global signature verifies over the
// signature followed by the trusted comment, so that the comment can be trusted too. Otherwise an error
// text that begins "signature: ".
Status verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature, std::string_view data);

}  // namespace vltr::updater
