/*
 * Writes a keystore text. EncryptDataV1 draws a salt and nonce, derives the key, seals the
 * plaintext and returns the results as hex and parameters; EncryptKey feeds it the wallet's
 * extended seed and builds the JSON by hand in a fixed member order without spaces. A failure in
 * getting the seed or in sealing returns its error and no text.
 */
#include "signer/crypto/argon2id.h"
#include "signer/crypto/random.h"
#include "signer/json/json.h"
#include "signer/keystore/gcm.h"
#include "signer/keystore/keystore.h"

namespace vltr {
namespace {

void append_member(std::string& out, std::string_view name, std::string_view text) {
  json::append_string(out, name);
  out += ':';
  json::append_string(out, text);
}

}  // namespace

Result<CryptoJSON> EncryptDataV1(ByteView plaintext, ByteView password, std::uint32_t t, std::uint32_t m,
                                 std::uint8_t p) {
  // Salt and nonce are new for each call, so sealing the same seed twice gives different texts.
  Bytes salt(32);
  if (Status filled = random_fill(salt); !filled) return filled.take_error();
  Bytes nonce(12);
  if (Status filled = random_fill(nonce); !filled) return filled.take_error();

  SecretBytes key(32);
  if (Status derived = argon2id(key, password, salt, {t, m, p}); !derived) return derived.take_error();
  // The additional data is empty here and in DecryptDataV1; the two must agree or the tag check
  // fails.
  Result<Bytes> sealed = EncryptGCM(key, nonce, plaintext, {});
  if (!sealed) return sealed.take_error();

  CryptoJSON crypto;
  crypto.Cipher = "aes-256-gcm";
  crypto.CipherText = to_hex(sealed.value());
  crypto.CipherParams.IV = to_hex(nonce);
  crypto.KDF = "argon2id";
  auto number = [](std::uint64_t n) { return json::Value{json::Kind::number, false, std::to_string(n), {}, {}}; };
  // Must equal the length of `key` above, as the reader derives as many bytes as dklen says.
  crypto.KDFParams["dklen"] = number(32);
  crypto.KDFParams["m"] = number(m);
  crypto.KDFParams["p"] = number(p);
  crypto.KDFParams["salt"] = json::Value{json::Kind::string, false, to_hex(salt), {}, {}};
  crypto.KDFParams["t"] = number(t);
  return crypto;
}

Result<std::string> EncryptKey(const Key& key, ByteView password, std::uint32_t t, std::uint32_t m, std::uint8_t p) {
  Result<ExtendedSeed> seed = key.Wallet.GetSeed();
  if (!seed) return seed.take_error();
  Result<CryptoJSON> crypto = EncryptDataV1(seed.value(), password, t, m, p);
  if (!crypto) return crypto.take_error();

  std::string text = "{";
  append_member(text, "address", key.Address.Format('x', true));
  text += ",\"crypto\":{";
  append_member(text, "cipher", crypto->Cipher);
  text += ',';
  append_member(text, "ciphertext", crypto->CipherText);
  text += ",\"cipherparams\":{";
  append_member(text, "iv", crypto->CipherParams.IV);
  text += "},";
  append_member(text, "kdf", crypto->KDF);
  text += ",\"kdfparams\":{";
  bool first = true;
  for (const auto& [name, value] : crypto->KDFParams) {  // a map: names in sorted order
    if (!first) text += ',';
    first = false;
    json::append_string(text, name);
    text += ':';
    // Strings are quoted and escaped; numbers go out as their literal, as in "m":65536.
    if (value.kind == json::Kind::string) {
      json::append_string(text, value.text);
    } else {
      text += value.text;
    }
  }
  // Closes kdfparams and then crypto.
  text += "}},";
  append_member(text, "id", uuid_text(key.Id));
  text += ",\"version\":1}";
  return text;
}

}  // namespace vltr
