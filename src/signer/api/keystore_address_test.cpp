#include "signer/api/keystore_address.h"

#include <gtest/gtest.h>

#include <string>

namespace vltr::api {
namespace {

TEST(KeystoreAddressMatches, StatedAddressForms) {
  Address address;
  for (std::size_t i = 0; i < address.bytes.size(); ++i) address.bytes[i] = static_cast<std::uint8_t>(0xa0 + i);
  const std::string lower = to_hex(address.bytes);
  std::string upper = lower;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string other = lower;
  other[127] = other[127] == '0' ? '1' : '0';
  const auto doc = [](const std::string& member) { return R"({"crypto":{},)" + member + "}"; };

  const std::pair<std::string, bool> cases[] = {
      {doc(R"("address":"Q)" + lower + "\""), true},
      {doc(R"("address":"Q)" + upper + "\""), true},
      {doc(R"("address":")" + lower + "\""), true},
      {doc(R"("address":"0xQ)" + lower + "\""), true},
      {doc(R"("address":"0XQ)" + lower + "\""), false},  // only a lower-case x is dropped
      {doc(R"("address":"q)" + lower + "\""), false},    // only an upper-case Q is dropped
      {doc(R"("address":"Q)" + other + "\""), false},
      {doc(R"("ADDRESS":"Q)" + other + "\""), false},                               // the name in any case
      {doc(R"("addre\u017fs":"Q)" + other + "\""), false},                          // long s folds to s
      {doc(R"("address":"Q)" + other + R"(","Address":"Q)" + lower + "\""), true},  // the last counts
      {doc(R"("address":"Q)" + other + R"(","address":null)"), false},              // null keeps the earlier one
      {doc(R"("address":"")"), true},
      {doc(R"("addresses":"Q)" + other + "\""), true},
      {doc(R"("address":5)"), true},
      {R"({"address":"Q)" + other + R"(",})", true},  // not readable: no check
      {R"({"crypto":{}})", true},
  };
  for (const auto& [keystore, matches] : cases)
    EXPECT_EQ(KeystoreAddressMatches(keystore, address), matches) << keystore;
}

}  // namespace
}  // namespace vltr::api
