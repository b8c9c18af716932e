/*
 * Tests writing and reading a keystore through EncryptKey and DecryptKey. The reading tests start
 * from one cheap text, edit it with `replaced`, and check which error comes back or that the same
 * wallet still opens. The layout test uses the two real settings, and the last test exchanges
 * keystores with a separate implementation built from libargon2 and OpenSSL. The text helpers
 * search plain strings, so they rely on the writer's compact layout.
 */
#include "signer/keystore/keystore.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

#include "signer/crypto/random.h"
#include "signer/testing/libargon2_oracle.h"

namespace vltr {
namespace {

const Bytes kPassword = {'p', 'a', 's', 's', ' ', 0xC3, 0xA9};  // "pass é" in UTF-8

// The seed bytes run 1, 4, 7 and so on, and the cast wraps them at 256. The seed is the same for
// each call, which lets tests compare addresses across calls.
Wallet fixed_wallet() {
  Bytes seed(kSeedSize);
  for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(3 * i + 1);
  return std::move(NewWalletFromSeed(seed)).value();
}

// The id is random, so two calls give the same address but different ids; a test that compares ids
// has to keep one Key.
Key fixed_key() {
  Wallet wallet = fixed_wallet();
  const Address address = wallet.GetAddress();
  return Key{new_uuid_v4().value(), address, std::move(wallet)};
}

// A keystore with cheap parameters (1 pass over 8 KiB), for the reading cases.
const std::string& cheap_keystore() {
  // Encrypted once and then shared, so tests edit copies. Salt, nonce and id change from run to
  // run, so cases look their values up.
  static const std::string text = EncryptKey(fixed_key(), kPassword, 1, 8, 1).value();
  return text;
}

// Changes the first occurrence only. A missing `from` fails the test through EXPECT_NE, so a case
// whose pattern no longer matches the writer's text can't go unnoticed.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Works for string members that exist. The 4 added to the name's length covers the quotes around
// it, the colon and the opening quote, so for iv the value starts 6 characters after the match. It
// ends at the next quote, with no escapes handled.
std::string member_value(const std::string& text, const std::string& name) {
  const std::size_t start = text.find("\"" + name + "\":\"") + name.size() + 4;
  return text.substr(start, text.find('"', start) - start);
}

TEST(Keystore, ExportLengthsLayoutAndRoundTrip) {
  const Key key = fixed_key();
  for (const KdfSetting& setting : {kStrongKdf, kStandardKdf}) {
    Result<std::string> text = EncryptKey(key, kPassword, setting.t, setting.m, setting.p);
    ASSERT_TRUE(text.ok()) << text.error();
    // Both settings have a one-digit t and p, so the only difference in length is m: 262144 has
    // six digits and 65536 has five.
    EXPECT_EQ(text->size(), setting.m == kStrongKdf.m ? 571u : 570u);
    EXPECT_EQ(text->find_first_of(" \t\r\n"), std::string::npos);
    EXPECT_EQ(text->rfind("{\"address\":\"Q", 0), 0u);
    EXPECT_EQ(text->substr(text->size() - 13), ",\"version\":1}");
    const std::string expected_order =
        "\"crypto\":{\"cipher\":\"aes-256-gcm\",\"ciphertext\":\"|\",\"cipherparams\":{\"iv\":\"|\"},\"kdf\":\"argon2id\","
        "\"kdfparams\":{\"dklen\":32,\"m\":" + std::to_string(setting.m) + ",\"p\":1,\"salt\":\"|\",\"t\":" +
        std::to_string(setting.t) + "}},\"id\":\"";
    // The random values are cut down to "|" so that the rest can be compared literally, including
    // the sorted order of the kdfparams names.
    std::string skeleton = *text;
    for (const char* name : {"ciphertext", "iv", "salt"}) {
      const std::string value = member_value(skeleton, name);
      skeleton = replaced(skeleton, value, "|");
    }
    EXPECT_NE(skeleton.find(expected_order), std::string::npos) << skeleton;

    Result<Key> read = DecryptKey(*text, kPassword);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read->Address, key.Address);
    EXPECT_EQ(read->Id, key.Id);
    EXPECT_EQ("Q" + member_value(*text, "address").substr(1), read->Address.Format('x', true));
  }
}

TEST(Keystore, TwoExportsDifferInEveryRandomPart) {
  const Key key = fixed_key();
  const std::string first = EncryptKey(key, kPassword, 1, 8, 1).value();
  const std::string second = EncryptKey(key, kPassword, 1, 8, 1).value();
  for (const char* name : {"salt", "iv", "ciphertext"}) EXPECT_NE(member_value(first, name), member_value(second, name));
  EXPECT_EQ(member_value(first, "address"), member_value(second, "address"));
}

TEST(Keystore, ExportFailsWithoutRandomness) {
  set_random_source_for_testing([](std::span<std::uint8_t>) -> Status { return error("no entropy"); });
  Result<std::string> text = EncryptKey(fixed_key(), kPassword, 1, 8, 1);
  // Undone before the check, since later tests need random bytes again.
  set_random_source_for_testing(nullptr);
  EXPECT_FALSE(text.ok());
}

// Flips a hexadecimal digit of a member's value to another hexadecimal digit.
std::string with_changed_digit(const std::string& text, const std::string& name) {
  const std::string value = member_value(text, name);
  std::string changed = value;
  // Position 5 is the low digit of the third byte. Length and alphabet stay valid, so the hex
  // still decodes and the failure has to come from the tag check.
  changed[5] = changed[5] == '0' ? '1' : '0';
  return replaced(text, value, changed);
}

TEST(Keystore, ReadingFailures) {
  const std::string& good = cheap_keystore();
  const std::string id = member_value(good, "id");
  const std::string kDecrypt = "could not decrypt key with given password";
  struct Case {
    std::string name;
    std::string text;
    std::string error;  // empty: any error text
  };
  // Some edits are shaped to get past other checks. The misplaced hyphen keeps the id at 36
  // characters, so the format is what fails; the crypto array renames the real member to x, which
  // is ignored. A t of 4294967297 or a p of 257 would become the correct 1 if cut to 32 or 8 bits,
  // and the keystore would open. An iv one digit short fails to decode, while one a whole byte
  // short decodes and then fails like a wrong password.
  const Case cases[] = {
      {"not JSON", "{", ""},
      {"byte-order mark", "\xEF\xBB\xBF" + good, ""},
      {"array", "[" + good + "]", ""},
      {"null reads as version 0", "null", "version not supported: 0"},
      {"version 2", replaced(good, "\"version\":1", "\"version\":2"), "version not supported: 2"},
      {"no version", replaced(good, ",\"version\":1", ""), "version not supported: 0"},
      {"version as text", replaced(good, "\"version\":1", "\"version\":\"1\""), ""},
      {"version with fraction", replaced(good, "\"version\":1", "\"version\":1.0"), ""},
      {"address as number", replaced(good, "\"address\":\"" + member_value(good, "address") + "\"", "\"address\":5"), ""},
      {"crypto as array", replaced(good, "\"crypto\":{", "\"crypto\":[],\"x\":{"), ""},
      {"id of 37 characters", replaced(good, id, id + "0"), "invalid UUID length: 37"},
      {"id with a misplaced hyphen", replaced(good, id, id.substr(0, 7) + "-0" + id.substr(9)), "invalid UUID format"},
      {"id with a non-digit", replaced(good, id, "x" + id.substr(1)), "invalid UUID format"},
      {"urn prefix misspelt", replaced(good, id, "urn:uuld:" + id), "invalid urn prefix: \"urn:uuld:\""},
      // Only letters match in either case: U+001A differs from ":" by the case bit alone.
      {"urn prefix with control characters for colons", replaced(good, id, "urn\\u001auuid\\u001a" + id),
       "invalid urn prefix: \"urn\\x1auuid\\x1a\""},
      {"cipher in capitals", replaced(good, "aes-256-gcm", "AES-256-GCM"), "cipher not supported: AES-256-GCM"},
      {"other kdf", replaced(good, "\"argon2id\"", "\"scrypt\""), "unsupported KDF: scrypt"},
      {"other kdf and no salt", replaced(replaced(good, "\"argon2id\"", "\"scrypt\""), "\"salt\"", "\"pepper\""), ""},
      {"changed ciphertext digit", with_changed_digit(good, "ciphertext"), kDecrypt},
      {"changed iv digit", with_changed_digit(good, "iv"), kDecrypt},
      {"changed salt digit", with_changed_digit(good, "salt"), kDecrypt},
      {"non-hex ciphertext", replaced(good, member_value(good, "ciphertext"), "zz" + member_value(good, "ciphertext").substr(2)), ""},
      {"odd iv", replaced(good, member_value(good, "iv"), member_value(good, "iv").substr(1)), ""},
      {"short iv", replaced(good, member_value(good, "iv"), member_value(good, "iv").substr(2)), kDecrypt},
      {"dklen 16", replaced(good, "\"dklen\":32", "\"dklen\":16"), kDecrypt},
      {"dklen huge", replaced(good, "\"dklen\":32", "\"dklen\":4294967296"), kDecrypt},
      {"dklen as text", replaced(good, "\"dklen\":32", "\"dklen\":\"32\""), ""},
      {"t of 0", replaced(good, "\"t\":1", "\"t\":0"), ""},
      {"p of 0", replaced(good, "\"p\":1", "\"p\":0"), ""},
      {"negative m", replaced(good, "\"m\":8", "\"m\":-8"), ""},
      {"m beyond the limit", replaced(good, "\"m\":8", "\"m\":262145"), ""},
      {"t times m beyond the limit", replaced(replaced(good, "\"m\":8", "\"m\":262144"), "\"t\":1", "\"t\":9"), ""},
      {"t beyond 32 bits", replaced(good, "\"t\":1", "\"t\":4294967297"), ""},
      {"p beyond 8 bits", replaced(good, "\"p\":1", "\"p\":257"), ""},
      {"no t", replaced(good, ",\"t\":1", ""), ""},
      // Every number in kdfparams is read as a double, used or not.
      {"unused parameter beyond a double", replaced(good, "{\"dklen\"", "{\"junk\":1e400,\"dklen\""),
       "json: number out of range"},
      {"nested parameter beyond a double", replaced(good, "{\"dklen\"", "{\"junk\":[0,{\"x\":-2e308}],\"dklen\""),
       "json: number out of range"},
      {"replaced parameter beyond a double", replaced(good, "{\"dklen\"", "{\"t\":1e999,\"dklen\""),
       "json: number out of range"},
  };
  for (const Case& c : cases) {
    Result<Key> read = DecryptKey(c.text, kPassword);
    ASSERT_FALSE(read.ok()) << c.name;
    if (!c.error.empty()) EXPECT_EQ(read.error(), c.error) << c.name;
    // This holds for the cases with an empty `error` too: a malformed text must not read like a
    // wrong password.
    if (c.error != kDecrypt) EXPECT_NE(read.error(), kDecrypt) << c.name;
  }
  // One letter differs: a plain e for the two bytes of the accented one.
  EXPECT_EQ(DecryptKey(good, as_bytes("pass e")).error(), kDecrypt);
}

TEST(Keystore, ReadingAccepts) {
  const std::string& good = cheap_keystore();
  const std::string id = member_value(good, "id");
  std::string upper_id = id;
  for (char& c : upper_id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string bare_id;
  for (char c : id) {
    if (c != '-') bare_id += c;
  }
  const std::string address_member = "\"address\":\"" + member_value(good, "address") + "\",";
  // Fractions are dropped, so m 8.9 and t 1.5 derive the same key as 8 and 1. The second crypto
  // member overwrites only cipher and keeps the sealed data, and of two versions the later 1
  // replaces 7. 1e400 is accepted outside kdfparams because an unknown member is skipped before
  // its number is converted.
  const std::pair<std::string, std::string> cases[] = {
      {"as written", good},
      {"id in capitals", replaced(good, id, upper_id)},
      {"id in braces", replaced(good, id, "{" + id + "}")},
      {"urn prefix in capitals", replaced(good, id, "URN:UUID:" + id)},
      {"id without hyphens", replaced(good, id, bare_id)},
      {"member names in other letter case", replaced(replaced(good, "\"version\"", "\"VERSION\""), "\"crypto\"", "\"Crypto\"")},
      {"no address", replaced(good, address_member, "")},
      {"wrong address", replaced(good, member_value(good, "address"), "Q" + std::string(128, '0'))},
      {"unknown members", replaced(good, "{\"address\"", "{\"extra\":[1,{}],\"address\"")},
      {"m below 8 KiB per lane", replaced(good, "\"m\":8", "\"m\":8.9")},
      {"later crypto member merges", replaced(good, ",\"id\"", ",\"crypto\":{\"cipher\":\"aes-256-gcm\"},\"id\"")},
      {"t as 1.5", replaced(good, "\"t\":1", "\"t\":1.5")},
      {"later version wins", replaced(good, "\"version\":1", "\"version\":7,\"version\":1")},
      {"unused parameter too small for a double", replaced(good, "{\"dklen\"", "{\"junk\":[1e-400],\"dklen\"")},
      {"huge number outside kdfparams", replaced(good, "{\"address\"", "{\"extra\":1e400,\"address\"")},
  };
  const Address expected = fixed_wallet().GetAddress();
  for (const auto& [name, text] : cases) {
    Result<Key> read = DecryptKey(text, kPassword);
    ASSERT_TRUE(read.ok()) << name << ": " << read.error();
    EXPECT_EQ(read->Address, expected) << name;
  }
}

TEST(Keystore, NullKdfParamsEmptiesThem) {
  // The second crypto member is read over the first, where null clears the parameters; the read
  // then fails at the missing salt.
  const std::string text = replaced(cheap_keystore(), ",\"id\"", ",\"crypto\":{\"kdfparams\":null},\"id\"");
  EXPECT_FALSE(DecryptKey(text, kPassword).ok());
}

// For opening, `input` is ciphertext followed by the 16-byte tag and must hold at least those 16
// bytes. No nonce length is set, so OpenSSL's default of 12 bytes applies, and the key must be 32
// bytes. A failed tag check returns an empty result.
Bytes openssl_gcm(bool seal, ByteView key, ByteView nonce, ByteView input) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  Bytes out(input.size() + (seal ? 16 : 0));
  int length = 0;
  const std::size_t body = seal ? input.size() : input.size() - 16;
  if (seal) {
    EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), nonce.data());
    EVP_EncryptUpdate(ctx, out.data(), &length, input.data(), static_cast<int>(body));
    EVP_EncryptFinal_ex(ctx, out.data() + length, &length);
    // The tag exists only after the final call; it goes right behind the ciphertext.
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, out.data() + body);
  } else {
    EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), nonce.data());
    EVP_DecryptUpdate(ctx, out.data(), &length, input.data(), static_cast<int>(body));
    // The expected tag must be set before the final call, which compares it. The cast is needed
    // because the control call takes a non-const pointer.
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, const_cast<std::uint8_t*>(input.data() + body));
    if (EVP_DecryptFinal_ex(ctx, out.data() + length, &length) != 1) out.clear();
    out.resize(std::min(out.size(), body));
  }
  EVP_CIPHER_CTX_free(ctx);
  return out;
}

// One lane and 32 bytes are fixed, so the keystores used with it need p 1 and dklen 32. EXPECT is
// used since ASSERT can't return from a function with a result.
Bytes libargon2_key(ByteView salt, std::uint32_t t, std::uint32_t m) {
  Bytes key(32);
  const auto& library = testing::Libargon2::get();
  EXPECT_TRUE(library.loaded()) << library.problem;
  if (library.loaded()) {
    EXPECT_EQ(library.hash_raw(t, m, 1, kPassword.data(), kPassword.size(), salt.data(), salt.size(),
                                        key.data(), key.size()),
              0);
  }
  return key;
}

TEST(Keystore, InteroperatesWithAnIndependentImplementation) {
  const Wallet wallet = fixed_wallet();
  const ExtendedSeed seed = wallet.GetSeed().value();

  // Written elsewhere (libargon2 and OpenSSL, the documented layout), read here.
  const Bytes salt(32, 0x21), nonce(12, 0x43);
  // The t of 2 and m of 64 must match those spelled out in the JSON below, or the key derived on
  // reading differs.
  const Bytes sealed = openssl_gcm(true, libargon2_key(salt, 2, 64), nonce, seed);
  const std::string foreign = "{\"address\":\"" + wallet.GetAddress().Format('x', true) +
                              "\",\"crypto\":{\"cipher\":\"aes-256-gcm\",\"ciphertext\":\"" + to_hex(sealed) +
                              "\",\"cipherparams\":{\"iv\":\"" + to_hex(nonce) +
                              "\"},\"kdf\":\"argon2id\",\"kdfparams\":{\"dklen\":32,\"m\":64,\"p\":1,\"salt\":\"" +
                              to_hex(salt) + "\",\"t\":2}},\"id\":\"5f0c6d34-1a2b-4c3d-8e9f-00112233aabb\",\"version\":1}";
  Result<Key> read = DecryptKey(foreign, kPassword);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->Address, wallet.GetAddress());

  // Written here, opened elsewhere.
  const std::string ours = cheap_keystore();
  const Bytes our_salt = decode_hex(member_value(ours, "salt")).value();
  // 1 and 8 are the t and m of cheap_keystore.
  const Bytes opened = openssl_gcm(false, libargon2_key(our_salt, 1, 8), decode_hex(member_value(ours, "iv")).value(),
                                   decode_hex(member_value(ours, "ciphertext")).value());
  // The sealed plaintext is the extended seed itself, with nothing around it.
  EXPECT_EQ(opened, Bytes(seed.begin(), seed.end()));
}

}  // namespace
}  // namespace vltr
