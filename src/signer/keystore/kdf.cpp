/*
 * Turns the kdfparams map and a password into an AES key. getKDFKey reads the salt and then each
 * number through whole_number, holds the numbers to the limits while they are still doubles, and
 * only then narrows them and runs Argon2id. The first check that fails decides the error text.
 */
#include "signer/keystore/kdf.h"

#include <cmath>

#include "signer/crypto/argon2id.h"
#include "signer/json/json.h"
#include "signer/keystore/keystore_texts.h"

namespace vltr {
namespace {

const json::Value* parameter(const CryptoJSON& crypto, const std::string& name) {
  auto it = crypto.KDFParams.find(name);
  return it == crypto.KDFParams.end() ? nullptr : &it->second;
}

// A number parameter with its fraction dropped.
Result<double> whole_number(const CryptoJSON& crypto, const std::string& name) {
  const json::Value* value = parameter(crypto, name);
  if (value == nullptr || value->kind != json::Kind::number) return error("kdfparams: " + name + " is not a number");
  Result<double> number = json::to_double(value->text);
  if (!number) return number.take_error();
  // Rounds toward zero, so 8.9 becomes 8.
  return std::trunc(number.value());
}

bool within(double value, double low, double high) { return value >= low && value <= high; }

}  // namespace

Result<SecretBytes> getKDFKey(const CryptoJSON& crypto, ByteView password) {
  const json::Value* salt_text = parameter(crypto, "salt");
  if (salt_text == nullptr || salt_text->kind != json::Kind::string) return error("kdfparams: salt is not a string");
  Result<Bytes> salt = decode_hex(salt_text->text);
  if (!salt) return salt.take_error();
  Result<double> dklen = whole_number(crypto, "dklen");
  if (!dklen) return dklen.take_error();
  // Comes after salt and dklen, so a text with another KDF and no salt reports the salt.
  if (crypto.KDF != "argon2id") return error("unsupported KDF: " + crypto.KDF);

  Result<double> t = whole_number(crypto, "t");
  if (!t) return t.take_error();
  Result<double> m = whole_number(crypto, "m");
  if (!m) return m.take_error();
  Result<double> p = whole_number(crypto, "p");
  if (!p) return p.take_error();
  // Argon2 uses at least 8 KiB per lane, so the work is counted with the larger of m and 8 * p.
  // With m = 262144 and p = 1, t = 8 gives 2097152, just allowed, and t = 9 is refused.
  if (!within(t.value(), 1, kMaxKdfWorkKib) || !within(p.value(), 1, kMaxKdfLanes) ||
      !within(m.value(), 0, kMaxKdfMemoryKib) || t.value() * std::max(m.value(), 8 * p.value()) > kMaxKdfWorkKib) {
    return error("kdfparams: t, m or p outside what a keystore may ask for");
  }
  const double key_size = dklen.value();
  // Compared before the cast, so 4294967296 is refused here and not cut to a smaller size.
  if (key_size != 16 && key_size != 24 && key_size != 32) return error(kDecryptFailed);

  SecretBytes key(static_cast<std::size_t>(key_size));
  // The limits above keep all three within 32 bits.
  const Argon2Params params{static_cast<std::uint32_t>(t.value()), static_cast<std::uint32_t>(m.value()),
                            static_cast<std::uint32_t>(p.value())};
  if (Status derived = argon2id(key, password, salt.value(), params); !derived) return derived.take_error();
  return key;
}

}  // namespace vltr
