/*
 * Exercises copying and clearing a secret against a fake clipboard, main thread and statics. The
 * tests follow two pieces of state, the clipboard's contents and the remembered hash: a copy sets
 * both, and a clearing compares them before it empties or forgets anything. Failures come from
 * flags on the fake clipboard or from poisoning COPIED_SECRET. The last test holds a worker's
 * clearing in the main thread's queue to fix the order of two clearings.
 */
#include "main/clipboard/copied_secret.h"

#include <gtest/gtest.h>

#include <thread>

#include "main/clipboard/secret_hash.h"
#include "main/testing/command_fakes.h"

namespace vltr::shell {
namespace {

using testing::FakeClipboard;

// Spelled out instead of built from POISONED_LOCK_TEXT, so a change to the reported text fails
// here.
const std::string kPoisoned = "E_KS_IO: poisoned lock: another task failed inside";

class CopiedSecret : public ::testing::Test {
 protected:
  FakeClipboard& clipboard() { return fake.clipboard; }
  // The value is copied out and the temporary from take() ends with the return, so nothing stays
  // held while the test goes on.
  std::optional<std::uint64_t> remembered() { return *fake.statics.COPIED_SECRET.take(); }
  testing::FakeServices fake;
};

TEST_F(CopiedSecret, SizeLimitsCountUtf8Bytes) {
  std::string three_byte_chars;
  // 1,366 characters of three bytes are 4,098 bytes: well under MAX_SECRET_BYTES as a character
  // count, two over it in bytes. Without the first character 4,095 remain, which is accepted.
  for (int i = 0; i < 1366; ++i) three_byte_chars += "\u20ac";
  const struct {
    std::string text;
    bool accepted;
  } cases[] = {
      {std::string(4096, 'w'), true},     {std::string(4097, 'w'), false}, {"", false},
      {three_byte_chars, false},  // 4,098 bytes
      {three_byte_chars.substr(3), true},
  };
  for (const auto& c : cases) {
    // Fresh services for each case, so that a count of 0 uses speaks for this case alone.
    testing::FakeServices local;
    local.clipboard.copied_by_user("before");
    const Status copied = copy_secret(local.clipboard, local.statics, c.text);
    EXPECT_EQ(copied.ok(), c.accepted) << c.text.size();
    if (!c.accepted) {
      EXPECT_EQ(copied.error(), "E_CLIP");
      EXPECT_EQ(local.clipboard.uses, 0) << "the clipboard is not touched";
      EXPECT_EQ(local.clipboard.contents, "before");
    }
  }
}

TEST_F(CopiedSecret, PutsTheTextMarkedAsASecretAndRemembersOnlyTheHash) {
  ASSERT_TRUE(copy_secret(fake.clipboard, fake.statics, "seed words"));
  EXPECT_EQ(clipboard().contents, "seed words");
  EXPECT_TRUE(clipboard().marked_secret);
  // The keys stay the same within the process, so hashing the text again gives the remembered
  // value.
  EXPECT_EQ(remembered(), secret_hash("seed words"));
}

TEST_F(CopiedSecret, AFailedPutIsAFailedCopy) {
  ASSERT_TRUE(copy_secret(fake.clipboard, fake.statics, "first"));
  // copy_secret returns on a failed put before it reaches the remembered hash, so the first one
  // survives.
  clipboard().fail_put = true;
  EXPECT_EQ(copy_secret(fake.clipboard, fake.statics, "second").error(), "E_CLIP");
  EXPECT_EQ(remembered(), secret_hash("first")) << "the earlier copy stays remembered";
}

TEST_F(CopiedSecret, ClearEmptiesOnlyWhileTheClipboardHoldsTheSecret) {
  ASSERT_TRUE(copy_secret(fake.clipboard, fake.statics, "phrase"));
  ASSERT_TRUE(clear_copied_secret(fake.clipboard, fake.main_thread, fake.statics));
  EXPECT_EQ(clipboard().contents, std::nullopt);
  EXPECT_EQ(remembered(), std::nullopt);

  ASSERT_TRUE(copy_secret(fake.clipboard, fake.statics, "phrase"));
  // The user's text does not match the hash, so the clearing leaves it in place and still forgets
  // the secret, which is no longer on the clipboard.
  clipboard().copied_by_user("shopping list");
  ASSERT_TRUE(clear_copied_secret(fake.clipboard, fake.main_thread, fake.statics));
  EXPECT_EQ(clipboard().contents, "shopping list");
  EXPECT_EQ(remembered(), std::nullopt);
  // With no hash remembered, the clearing returns before it reads the clipboard.
  const int uses = clipboard().uses;
  ASSERT_TRUE(clear_copied_secret(fake.clipboard, fake.main_thread, fake.statics)) << "a second clearing does nothing";
  EXPECT_EQ(clipboard().uses, uses) << "and never touches the clipboard";
}

TEST_F(CopiedSecret, ATextWithAZeroCharacterIsNeverCleared) {
  // The explicit length keeps the text from ending at the zero character: 6 + 1 + 5 = 12 bytes.
  // The copy hashes all 12, the clearing only the 6 before the zero, so the two never match.
  const std::string text("before\0after", 12);
  ASSERT_TRUE(copy_secret(fake.clipboard, fake.statics, text));
  ASSERT_TRUE(clear_copied_secret(fake.clipboard, fake.main_thread, fake.statics));
  EXPECT_EQ(clipboard().contents, text);
}

TEST_F(CopiedSecret, AClipboardThatCannotBeEmptiedKeepsTheSecretForALaterClearing) {
  ASSERT_TRUE(copy_secret(fake.clipboard, fake.statics, "phrase"));
  clipboard().fail_clear = true;
  // The clearing still returns success; the failed emptying shows only in the hash that stays
  // remembered.
  ASSERT_TRUE(clear_copied_secret(fake.clipboard, fake.main_thread, fake.statics));
  EXPECT_EQ(clipboard().contents, "phrase");
  EXPECT_EQ(remembered(), secret_hash("phrase")) << "not reported cleared and forgotten";

  clipboard().fail_clear = false;
  ASSERT_TRUE(clear_copied_secret(fake.clipboard, fake.main_thread, fake.statics));
  EXPECT_EQ(clipboard().contents, std::nullopt);
  EXPECT_EQ(remembered(), std::nullopt);
}

TEST_F(CopiedSecret, APoisonedLockIsReportedAfterTheCopyAndBeforeAnyClearing) {
  // The copy takes the lock after writing the clipboard, the clearing before reading it, hence the
  // different traces the same error leaves.
  testing::poison(fake.statics.COPIED_SECRET);
  EXPECT_EQ(copy_secret(fake.clipboard, fake.statics, "phrase").error(), kPoisoned);
  EXPECT_EQ(clipboard().contents, "phrase") << "already written";
  const int uses = clipboard().uses;
  EXPECT_EQ(clear_copied_secret(fake.clipboard, fake.main_thread, fake.statics).error(), kPoisoned);
  EXPECT_EQ(clipboard().uses, uses) << "the clipboard is not touched";
}

// A worker's clearing waits for the main thread without holding COPIED_SECRET, so the exit clearing on
// the main thread goes through meanwhile.
TEST_F(CopiedSecret, AWorkersClearingAndTheExitClearingDoNotWaitForEachOther) {
  ASSERT_TRUE(copy_secret(fake.clipboard, fake.statics, "phrase"));
  // Starts as an error, so the last check passes only if the worker's clearing assigned its
  // result.
  Status from_worker(error("not run"));
  std::thread worker([&] { from_worker = clear_copied_secret(fake.clipboard, fake.main_thread, fake.statics); });
  // Without this wait the exit clearing could run before the worker has queued its own, and the
  // overlap would go untested.
  fake.main_thread.wait_for_queued(1);
  // The exit path, on the main thread.
  EXPECT_TRUE(clear_copied_secret(fake.clipboard, fake.main_thread, fake.statics));
  EXPECT_EQ(clipboard().contents, std::nullopt);
  // Must come before join, because the worker waits for its queued clearing. That clearing finds
  // no hash remembered and succeeds without touching the clipboard.
  fake.main_thread.run_queued();
  worker.join();
  EXPECT_TRUE(from_worker);
}

}  // namespace
}  // namespace vltr::shell
