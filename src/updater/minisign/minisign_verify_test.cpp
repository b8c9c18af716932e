/*
 * Signs data with two separate signers, then checks that the untouched signature passes and that
 * each altered input fails at the expected step. Most checks go from text through both readers
 * into the verifier; the later tests read first and then change a field of the parsed signature,
 * which isolates one step of the verifier from the others. The signers are shared by the whole
 * suite, so a test must not change them.
 */
#include "updater/minisign/minisign_verify.h"

#include <gtest/gtest.h>

#include <string>

#include "updater/testing/minisign_tool.h"

namespace vltr::updater {
namespace {

// Signatures made by minisign, and the verdicts of our verifier on them and on their alterations.
class MinisignVerify : public ::testing::Test {
 protected:
  // Runs once before the first test, so the tests share two signers; the cases below need their
  // key ids to differ.
  static void SetUpTestSuite() {
    signer = new testing::MinisignTool;
    other_signer = new testing::MinisignTool;
  }
  static void TearDownTestSuite() {
    delete signer;
    delete other_signer;
  }

  // Errors of the two readers come back as the verdict too, the key's first. A test that expects a
  // failure therefore compares the text as well, or a reading error could pass for a refused
  // signature.
  static Status verify(const std::string& key_text, const std::string& signature_text, const std::string& data) {
    const auto key = read_minisign_public_key(key_text);
    const auto signature = read_minisign_signature(signature_text);
    if (!key) return key.take_error();
    if (!signature) return signature.take_error();
    return verify_minisign(*key, *signature, data);
  }

  // Static because GoogleTest makes a new fixture object for each test, while these have to last
  // from the suite's set-up to its tear-down.
  static testing::MinisignTool* signer;
  static testing::MinisignTool* other_signer;
};

testing::MinisignTool* MinisignVerify::signer = nullptr;
testing::MinisignTool* MinisignVerify::other_signer = nullptr;

TEST_F(MinisignVerify, BothFormsAndTheirAlterations) {
  // The literal is split after \x7f because a hex escape takes every hex digit that follows, and
  // the E of ELF is one. The data is 4 + 3000 = 3004 bytes long.
  const std::string data = std::string(
                               "\x7f"
                               "ELF") +
                           std::string(3000, '\x5a');
  std::string flipped = data;
  // Offset 1500 lies in the filler, so 0x5a becomes 0x5b and the length stays the same.
  flipped[1500] ^= 0x01;
  for (const bool legacy : {false, true}) {
    const std::string form = legacy ? "legacy form" : "prehashed form";
    const std::string signature = signer->sign(data, "version:0.1.12", legacy);
    EXPECT_TRUE(verify(signer->public_key(), signature, data).ok()) << form;
    // Empty data is valid input: its signature has to verify like any other.
    EXPECT_TRUE(verify(signer->public_key(), signer->sign("", "version:0.1.12", legacy), "").ok()) << form;

    const struct {
      const char* name;
      std::string key;
      std::string signature;
      std::string data;
      // Only the start is compared, since the key mismatch text goes on with the ids of the two
      // keys.
      std::string error_start;
    } cases[] = {
        {"one bit of the data", signer->public_key(), signature, flipped,
         "signature: the package does not match its signature"},
        {"data cut short", signer->public_key(), signature, data.substr(1),
         "signature: the package does not match its signature"},
        {"another key's signature", signer->public_key(), other_signer->sign(data, "version:0.1.12", legacy), data,
         "signature: made with key "},
        {"another key", other_signer->public_key(), signature, data, "signature: made with key "},
    };
    for (const auto& c : cases) {
      const Status verdict = verify(c.key, c.signature, c.data);
      ASSERT_FALSE(verdict.ok()) << form << ", " << c.name;
      EXPECT_TRUE(verdict.error().starts_with(c.error_start)) << form << ", " << c.name << ": " << verdict.error();
    }
  }
}

// The key id is only a label: a signature relabelled with the update key's id still fails on its bytes.
TEST_F(MinisignVerify, ASignatureRelabelledWithTheKeyIdStillFails) {
  const std::string data = "package";
  const auto key = read_minisign_public_key(signer->public_key());
  auto signature = read_minisign_signature(other_signer->sign(data, "version:0.1.12"));
  ASSERT_TRUE(key.ok() && signature.ok());
  // Gets the signature past the comparison of key ids, so the Ed25519 check itself has to refuse
  // it.
  signature->key_id = key->key_id;
  EXPECT_EQ(verify_minisign(*key, *signature, data).error(), "signature: the package does not match its signature");
}

// The trusted comment is covered by the global signature: changing it, or a byte of that signature,
// makes the whole signature fail even though the data's own signature holds.
TEST_F(MinisignVerify, TheTrustedCommentIsSigned) {
  const std::string data = "package";
  const auto key = read_minisign_public_key(signer->public_key());
  ASSERT_TRUE(key.ok());
  for (const bool legacy : {false, true}) {
    auto changed_comment = read_minisign_signature(signer->sign(data, "version:0.1.12", legacy));
    ASSERT_TRUE(changed_comment.ok());
    // Key id, signature and data still agree, so the first two steps pass and only the global
    // signature can object.
    changed_comment->trusted_comment = "version:9.9.9";
    EXPECT_EQ(verify_minisign(*key, *changed_comment, data).error(),
              "signature: the trusted comment does not match its signature");
    // Read afresh, so the changed comment above cannot be the cause of this failure.
    auto changed_global = read_minisign_signature(signer->sign(data, "version:0.1.12", legacy));
    ASSERT_TRUE(changed_global.ok());
    changed_global->global_signature[10] ^= 0x80;
    EXPECT_EQ(verify_minisign(*key, *changed_global, data).error(),
              "signature: the trusted comment does not match its signature");
  }
}

}  // namespace
}  // namespace vltr::updater
