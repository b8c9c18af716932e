/*
 * Exercises the module through Call alone and parses each envelope back from JSON. The fixture's
 * helpers reduce an envelope to one text, so a test can compare a success or an error with a plain
 * string. Each fixture test has its own Module and starts with no wallet held. Within a test the
 * order of calls matters, because later expectations depend on the wallet that earlier calls
 * installed, kept or locked away.
 */
#include "signer/api/module.h"

#include <gtest/gtest.h>

#include <string>

#include "signer/api/secret_text.h"
#include "signer/json/json.h"

namespace vltr::api {
namespace {

// The extended seed 01 00 00 followed by 48 bytes of 0x33, as a hex seed.
const std::string kHexSeed = "010000" + std::string(96, '3');

class ModuleTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, since the word list must be ready before any
  // call.
  static void SetUpTestSuite() { start_module(); }

  json::Value call(std::string_view function, std::string_view arguments) {
    const SecretBytes envelope = module_.Call(function, arguments);
    Result<json::Value> parsed = json::parse(view_of(envelope));
    EXPECT_TRUE(parsed.ok()) << view_of(envelope);
    // An envelope that does not parse is recorded as a failure and replaced by a default Value, so
    // the helper still returns.
    return parsed ? std::move(parsed).value() : json::Value{};
  }

  // The error text of a failed envelope, or "ok" with the value's text for a successful one.
  std::string answer(std::string_view function, std::string_view arguments) {
    const json::Value envelope = call(function, arguments);
    const json::Value* ok = envelope.last_member("ok");
    if (ok == nullptr || ok->kind != json::Kind::boolean) return "malformed";
    if (!ok->boolean) return envelope.last_member("error")->text;
    EXPECT_EQ(envelope.last_member("error"), nullptr);
    const json::Value* value = envelope.last_member("value");
    if (value == nullptr) return "no value";
    if (value->kind == json::Kind::boolean) return value->boolean ? "ok true" : "ok false";
    // A string value follows the "ok " prefix unchanged, so a caller can recover it by dropping
    // three characters.
    return "ok " + value->text;
  }

  std::string address_after(std::string_view function, std::string_view arguments) {
    const json::Value envelope = call(function, arguments);
    const json::Value* value = envelope.last_member("value");
    // A missing value means the call failed; returning the error text makes a later comparison
    // with an address show the cause.
    if (value == nullptr) return envelope.last_member("error")->text;
    return value->last_member("address")->text;
  }

  Module module_;
};

TEST_F(ModuleTest, EmptySlot) {
  EXPECT_EQ(answer("lock", "[]"), "ok true");
  EXPECT_EQ(answer("lock", R"([{"bigint":true}])"), "ok true");  // arguments are ignored
  EXPECT_EQ(answer("exportKeystore", "[]"), "E_LOCKED");
  EXPECT_EQ(answer("mnemonic", "[]"), "E_LOCKED");
  // The lock check comes before argument reading: otherwise the empty list would give an
  // out-of-range error here, and the bigint below "bad type".
  EXPECT_EQ(answer("signTransfer", "[]"), "E_LOCKED");
  EXPECT_EQ(answer("signCall", R"([{"bigint":true}])"), "E_LOCKED");
}

TEST_F(ModuleTest, UnknownFunctionAndMalformedWire) {
  // "sign" is a prefix of signTransfer and signCall, so this also shows that names must match in
  // full.
  EXPECT_EQ(answer("sign", "[]"), "unknown function: sign");
  EXPECT_TRUE(answer("validAddress", "[1]").starts_with("arguments: "));
}

TEST_F(ModuleTest, HeldWalletLifecycle) {
  // The seed is given with a leading space, a 0x prefix and a trailing newline, all of which the
  // import accepts.
  const std::string address = address_after("importHexSeed", "[\" 0x" + kHexSeed + "\\n\"]");
  // 129 characters are the "Q" and 128 hex digits of the 64-byte address.
  ASSERT_EQ(address.size(), 129u) << address;
  const std::string phrase = answer("mnemonic", "[]");
  ASSERT_TRUE(phrase.starts_with("ok absorb aback ")) << phrase;

  // Reading order and the missing-argument texts.
  EXPECT_EQ(answer("exportKeystore", "[]"), "runtime error: index out of range [0] with length 0");
  // Arguments are read left to right. Here the first reads well and the second is missing; on the
  // next line the unreadable first one is reported before the missing second.
  EXPECT_EQ(answer("importKeystore", R"(["{}"])"), "runtime error: index out of range [1] with length 1");
  EXPECT_EQ(answer("importKeystore", R"([{"bigint":true}])"), "bad type");
  // Seven characters fail the length check. Eight pass it on the next line, where the second
  // argument's type becomes the error.
  EXPECT_EQ(answer("exportKeystore", R"(["1234567"])"), "E_PW_SHORT");
  EXPECT_EQ(answer("exportKeystore", R"(["12345678", {"bigint":true}])"), "bad type");

  // Failed imports leave the wallet held.
  EXPECT_EQ(answer("importMnemonic", R"(["absorb aback nothing"])"), "E_MNEMONIC");
  // Only one prefix is dropped, so the doubled one is refused. The next seed has the right length
  // but begins with 02 instead of 01.
  EXPECT_EQ(answer("importHexSeed", R"(["0X0x)" + kHexSeed + "\"]"), "E_SEED");
  EXPECT_EQ(answer("importHexSeed", R"(["020000)" + std::string(96, '3') + "\"]"), "E_SEED");
  EXPECT_EQ(answer("importKeystore", R"(["{}", "password"])"), "E_KEYSTORE");
  // The comparison covers the whole phrase, so it shows that none of the four failed imports
  // replaced the wallet.
  EXPECT_EQ(answer("mnemonic", "[]"), phrase);

  // The phrase, upper-cased and spread out, gives the same wallet; so does the keystore of it.
  std::string shouted = phrase.substr(3);
  // Tabs replace the spaces; the JSON writer below then escapes them, as it does the leading
  // newline.
  for (char& c : shouted) c = c == ' ' ? '\t' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string shouted_arg;
  json::append_string(shouted_arg, "\n " + shouted + " ");
  EXPECT_EQ(address_after("importMnemonic", "[" + shouted_arg + "]"), address);

  // Four characters of two bytes each reach the minimum of eight, so password length is counted in
  // bytes, not characters.
  const json::Value exported =
      call("exportKeystore", R"(["\u00e4\u00e4\u00e4\u00e4", {"number":"0"}])");  // 8 UTF-8 bytes
  const json::Value* keystore = exported.last_member("value");
  ASSERT_NE(keystore, nullptr) << exported.last_member("error")->text;
  std::string keystore_arg;
  json::append_string(keystore_arg, keystore->text);
  // A wrong password gives the same error as an unusable keystore text, so the two cannot be told
  // apart from the answer.
  EXPECT_EQ(answer("importKeystore", "[" + keystore_arg + R"(, "wrong password"])"), "E_KEYSTORE");
  EXPECT_EQ(address_after("importKeystore", "[" + keystore_arg + R"(, "\u00e4\u00e4\u00e4\u00e4"])"), address);

  // create replaces it; lock empties the slot.
  const std::string created = address_after("create", R"([{"bigint":true}])");
  EXPECT_EQ(created.size(), 129u);
  EXPECT_NE(created, address);
  EXPECT_NE(answer("mnemonic", "[]"), phrase);
  EXPECT_EQ(answer("lock", "[]"), "ok true");
  EXPECT_EQ(answer("mnemonic", "[]"), "E_LOCKED");
}

TEST_F(ModuleTest, ValidAddressAndToPlanckReadTheirArgument) {
  const std::string digits(128, 'a');
  EXPECT_EQ(answer("validAddress", "[\"  Q" + digits + " \"]"), "ok true");
  EXPECT_EQ(answer("validAddress", "[\"q" + digits + "\"]"), "ok false");
  // A number reads as the text "<number: 5>", which is not an address, so the answer is false and
  // not an error.
  EXPECT_EQ(answer("validAddress", R"([{"number":"5"}])"), "ok false");
  EXPECT_EQ(answer("validAddress", "[]"), "runtime error: index out of range [0] with length 0");
  // A comma works as the decimal separator: 1.5 times 10^18 is 0x14d1120d7b160000.
  EXPECT_EQ(answer("toPlanck", R"(["1,5"])"), "ok 0x14d1120d7b160000");
  EXPECT_EQ(answer("toPlanck", R"([{"number":"5"}])"), "E_AMOUNT");
  EXPECT_EQ(answer("toPlanck", R"([{"bigint":true}])"), "bad type");
}

TEST_F(ModuleTest, SigningReadsTheRequestAfterTheLockCheck) {
  // With a wallet held, the empty argument list that gave E_LOCKED on an empty slot now gets as
  // far as reading the request.
  ASSERT_EQ(address_after("importHexSeed", "[\"" + kHexSeed + "\"]").size(), 129u);
  EXPECT_EQ(answer("signTransfer", "[]"), "runtime error: index out of range [0] with length 0");
  EXPECT_EQ(answer("signTransfer", R"(["text"])"), "invalid request: string");
  // An empty object is still a valid request; its absent "to" is what fails.
  EXPECT_EQ(answer("signTransfer", R"([{"object":{}}])"), "E_TO");
  // The string "<undefined>" is a stated text, not an absent field, so it is judged as a sender
  // address and refused.
  EXPECT_EQ(answer("signCall", R"([{"object":{"from":"<undefined>"}}])"), "E_FROM");
  const std::string to = "\"Q" + std::string(128, 'b') + "\"";
  // The recipient is valid here, so the call gets as far as the chain id, and the error names that
  // field.
  EXPECT_EQ(answer("signTransfer", R"([{"object":{"to":)" + to + R"(,"chainId":"<number: 5>"}}])"),
            "E_TX_PARAMS: chainId: hex string without 0x prefix");
  const std::string signed_tx =
      answer("signTransfer",
             R"([{"object":{"to":)" + to +
                 R"(,"chainId":"0x1","nonce":"0x0","tip":"0x1","feeCap":"0x2","gas":"0x5208","value":"0x1"}}])");
  // Only the prefix is checked, so this proves that signing succeeded but not what was signed.
  EXPECT_TRUE(signed_tx.starts_with("ok")) << signed_tx;
}

TEST_F(ModuleTest, TokenFunctionsCountAndReadTheirArguments) {
  // No arguments gives E_TX_PARAMS instead of the out-of-range text, so the count is checked
  // before anything is read.
  EXPECT_EQ(answer("tokenData", "[]"), "E_TX_PARAMS");
  // decimals takes no parameters, so its call data is just the four-byte selector.
  EXPECT_EQ(answer("tokenData", R"(["decimals"])"), "ok 0x313ce567");
  // The bigint is reported although "Q00" is no full address either, so the arguments are read
  // before they are judged.
  EXPECT_EQ(answer("tokenData", R"(["transfer", "Q00", {"bigint":true}])"), "bad type");
  EXPECT_EQ(answer("tokenResult", "[]"), "E_TX_PARAMS");
  EXPECT_EQ(answer("tokenResult", R"(["decimals"])"), "E_TX_PARAMS");
  // With three arguments the count fails first; otherwise the bigint would have given "bad type".
  EXPECT_EQ(answer("tokenResult", R"(["decimals", {"bigint":true}, {"number":"1"}])"), "E_TX_PARAMS");
  // Usable hex data does not make up for a third argument.
  EXPECT_EQ(answer("tokenResult", R"(["decimals", "0x)" + std::string(126, '0') + R"(12", "x"])"), "E_TX_PARAMS");
  // 126 zeros and "12" make 128 hex digits, or 64 bytes, holding 0x12, which is 18.
  EXPECT_EQ(answer("tokenResult", R"(["decimals", "0x)" + std::string(126, '0') + R"(12"])"), "ok 18");
  EXPECT_EQ(answer("decodeCall", "[]"), "runtime error: index out of range [0] with length 0");
  EXPECT_EQ(answer("decodeCall", R"(["0xzz"])"), "E_TX_PARAMS: data");
}

// The loader builds vltrWallet from this description alone, so it names every function the module
// answers and the bound on a call's arguments.
TEST(ModuleDescription, NamesTheFunctionsAndTheArgumentBound) {
  const Result<json::Value> description = json::parse(describe_module());
  ASSERT_TRUE(description.ok()) << describe_module();
  std::vector<std::string> names;
  for (const json::Value& name : description->last_member("functions")->items) names.push_back(name.text);
  // The vector comparison also fixes the order, so reordering the function table fails here as
  // well as adding to it.
  EXPECT_EQ(names, (std::vector<std::string>{"create", "importMnemonic", "importHexSeed", "importKeystore",
                                             "exportKeystore", "mnemonic", "lock", "validAddress", "toPlanck",
                                             "signTransfer", "signCall", "decodeCall", "tokenData", "tokenResult"}));
  EXPECT_EQ(description->last_member("maxArgumentsBytes")->text, "1048576");
  EXPECT_EQ(description->last_member("argumentsTooLarge")->text, "arguments: more than 1048576 bytes");
  Module module;
  for (const std::string& name : names) {
    // Empty arguments make some of these calls fail for reasons of their own, so the check looks
    // only for the unknown-function error.
    EXPECT_EQ(std::string(view_of(module.Call(name, "[]"))).find("unknown function"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace vltr::api
