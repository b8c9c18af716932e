/*
 * Checks the layout of the two ABI texts and the methods they parse into. lines cuts a text into
 * rows for the layout test, while expect_methods compares a parsed ABI with a table of expected
 * signatures, selectors, mutability and output types.
 */
#include "signer/token/token_abis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "signer/crypto/bytes.h"

namespace vltr::token {
namespace {

// selector is the first four bytes of the signature's Keccak-256 hash, as eight hex digits without
// "0x"; an empty mutability means that the JSON gives none.
struct MethodRow {
  std::string name;
  std::string signature;
  std::string selector;
  std::string mutability;
  std::vector<std::string> outputs;
};

void expect_methods(const abi::ABI& parsed, const std::vector<MethodRow>& rows) {
  // Equal counts plus a hit for each distinct row name leave no room for an unexpected method.
  EXPECT_EQ(parsed.Methods.size(), rows.size());
  for (const MethodRow& row : rows) {
    const auto found = parsed.Methods.find(row.name);
    // ASSERT returns from this helper before found is dereferenced; the calling test itself goes
    // on.
    ASSERT_NE(found, parsed.Methods.end()) << row.name;
    const abi::Method& method = found->second;
    EXPECT_EQ(method.Sig, row.signature);
    EXPECT_EQ(to_hex(method.ID), row.selector) << row.name;
    EXPECT_EQ(method.StateMutability, row.mutability) << row.name;
    std::vector<std::string> outputs;
    for (const abi::Argument& output : method.Outputs.items) {
      EXPECT_EQ(output.Name, "");
      outputs.push_back(output.Type.String());
    }
    EXPECT_EQ(outputs, row.outputs) << row.name;
  }
}

// n line feeds give n + 1 pieces, the last one added after the loop, so a trailing line feed would
// show up as an empty last piece.
std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
    out.emplace_back(text.substr(start, end - start));
  }
  out.emplace_back(text.substr(start));
  return out;
}

TEST(TokenAbis, TextsHaveTheirLayout) {
  EXPECT_EQ(kTokenAbiText.size(), 648u);
  EXPECT_EQ(kBuiltinAbiText.size(), 655u);
  for (std::string_view text : {kTokenAbiText, kBuiltinAbiText}) {
    const std::vector<std::string> rows = lines(text);
    // Six line feeds separate "[", five methods and "]", which makes 7 rows.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows.front(), "[");
    EXPECT_EQ(rows.back(), "]");
    for (std::size_t i = 1; i < 6; ++i) {
      // rfind with position 0 can match only at the start, so this is a starts-with test.
      EXPECT_EQ(rows[i].rfind(R"({"type":"function","name":")", 0), 0u) << rows[i];
      // Rows 1 to 4 need the separating comma; row 5 ends with the brace that closes its object.
      EXPECT_EQ(rows[i].back(), i < 5 ? ',' : '}') << rows[i];
      EXPECT_EQ(rows[i].find(' '), std::string::npos) << rows[i];
    }
  }
}

TEST(TokenAbis, TokenMethodsAndSelectors) {
  expect_methods(tokenAbi(), {
                                 {"balanceOf", "balanceOf(address)", "70a08231", "view", {"uint256"}},
                                 {"decimals", "decimals()", "313ce567", "view", {"uint8"}},
                                 {"symbol", "symbol()", "95d89b41", "view", {"string"}},
                                 {"name", "name()", "06fdde03", "view", {"string"}},
                                 {"transfer", "transfer(address,uint256)", "a9059cbb", "", {"bool"}},
                             });
}

TEST(TokenAbis, BuiltinMethodsAndSelectors) {
  expect_methods(builtinAbi(), {
                                   {"transfer", "transfer(address,uint256)", "a9059cbb", "", {}},
                                   {"approve", "approve(address,uint256)", "095ea7b3", "", {}},
                                   {"transferFrom", "transferFrom(address,address,uint256)", "23b872dd", "", {}},
                                   {"increaseAllowance", "increaseAllowance(address,uint256)", "39509351", "", {}},
                                   {"setApprovalForAll", "setApprovalForAll(address,bool)", "a22cb465", "", {}},
                               });
}

}  // namespace
}  // namespace vltr::token
