// create, the three imports, exportKeystore, mnemonic and lock.
#include "signer/api/json_out.h"
#include "signer/api/keystore_address.h"
#include "signer/api/operations.h"
#include "signer/api/phrase_text.h"
#include "signer/api/secret_text.h"
#include "signer/crypto/uuid.h"
#include "signer/keystore/keystore.h"
#include "signer/mnemonic/hex_seed.h"
#include "signer/mnemonic/mnemonic.h"
#include "signer/unicode/white_space.h"

namespace vltr::api {
namespace {

// Compared with the size of the text in bytes, not in characters: in UTF-8, four two-byte letters
// already reach 8.
constexpr std::size_t kMinPasswordBytes = 8;

// {address} with the newly held wallet's checksum address.
Result<SecretBytes> hold(HeldWallet& held, Wallet wallet) {
  // The wallet is moved away here, so the reply must use the address that setWallet returns.
  const Address address = held.setWallet(std::move(wallet));
  SecretBytes value = secret_text(R"({"address":)");
  append_json_string(value, address.String());
  value.push_back('}');
  return value;
}

}  // namespace

// The reply holds just the address. The phrase of the new wallet is asked for separately, through
// mnemonic.
Result<SecretBytes> create(HeldWallet& held, const Arguments&) {
  Result<Wallet> wallet = Generate(ML_DSA_87);
  if (!wallet) return wallet.take_error();
  return hold(held, std::move(wallet).value());
}

// hold is the last step, as in the other imports, so a failed import leaves the wallet held before
// it in place.
Result<SecretBytes> importMnemonic(HeldWallet& held, const Arguments& arguments) {
  Result<std::string_view> typed = arguments.Text(0);
  if (!typed) return typed.take_error();
  // The normalised phrase needs a named local, because the view handed to NewWalletFromMnemonic
  // points into it.
  const SecretBytes phrase = NormalisePhrase(*typed);
  Result<Wallet> wallet = NewWalletFromMnemonic(view_of(phrase));
  // Whatever the reason for the failure, the page gets the one code "E_MNEMONIC".
  if (!wallet) return error("E_MNEMONIC");
  return hold(held, std::move(wallet).value());
}

Result<SecretBytes> importHexSeed(HeldWallet& held, const Arguments& arguments) {
  Result<std::string_view> typed = arguments.Text(0);
  if (!typed) return typed.take_error();
  // Trimming comes first so that a prefix behind spaces is still found: "  0xab" becomes "ab". One
  // lower-case "0x" is removed; "0X" is left for RestoreFromSeedHex to judge. Both steps narrow a
  // view and copy nothing.
  std::string_view digits = unicode::TrimWhiteSpace(*typed);
  if (digits.starts_with("0x")) digits.remove_prefix(2);
  Result<Wallet> wallet = RestoreFromSeedHex(digits);
  if (!wallet) return error("E_SEED");
  return hold(held, std::move(wallet).value());
}

Result<SecretBytes> importKeystore(HeldWallet& held, const Arguments& arguments) {
  Result<std::string_view> keystore = arguments.Text(0);
  if (!keystore) return keystore.take_error();
  Result<std::string_view> password = arguments.Text(1);
  if (!password) return password.take_error();
  // Each decryption failure becomes "E_KEYSTORE", so the page can't tell a wrong password from a
  // malformed keystore by the code.
  Result<Key> key = DecryptKey(*keystore, as_bytes(*password));
  if (!key) return error("E_KEYSTORE");
  // The address is compared before hold, so a keystore that names another address never replaces
  // the held wallet.
  if (!KeystoreAddressMatches(*keystore, key->Wallet.GetAddress())) return error("E_KS_ADDR");
  return hold(held, std::move(key->Wallet));
}

Result<SecretBytes> exportKeystore(HeldWallet& held, const Arguments& arguments) {
  const Wallet* wallet = held.get();
  if (wallet == nullptr) return error("E_LOCKED");
  Result<std::string_view> password = arguments.Text(0);
  if (!password) return password.take_error();
  if (password->size() < kMinPasswordBytes) return error("E_PW_SHORT");
  // A missing second argument means the standard setting. One that is present but can't be read as
  // a flag fails the call instead of falling back to it.
  bool strong = false;
  if (arguments.count() > 1) {
    Result<bool> flag = arguments.Flag(1);
    if (!flag) return flag.take_error();
    strong = *flag;
  }
  const KdfSetting kdf = strong ? kStrongKdf : kStandardKdf;
  Result<Uuid> id = new_uuid_v4();
  if (!id) return id.take_error();
  const Key key{*id, wallet->GetAddress(), *wallet};
  Result<std::string> keystore = EncryptKey(key, as_bytes(*password), kdf.t, kdf.m, kdf.p);
  if (!keystore) return keystore.take_error();
  return json_string(*keystore);
}

// Holding a wallet is not enough for success: GetMnemonic can fail as well, and its error is
// passed on.
Result<SecretBytes> mnemonic(HeldWallet& held, const Arguments&) {
  const Wallet* wallet = held.get();
  if (wallet == nullptr) return error("E_LOCKED");
  Result<SecretBytes> phrase = GetMnemonic(*wallet);
  if (!phrase) return phrase.take_error();
  return json_string(view_of(*phrase));
}

// The answer is true whether or not a wallet was held before.
Result<SecretBytes> lock(HeldWallet& held, const Arguments&) {
  held.Lock();
  return json_bool(true);
}

}  // namespace vltr::api
