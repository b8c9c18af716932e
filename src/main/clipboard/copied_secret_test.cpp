#include "main/clipboard/copied_secret.h"

#include <gtest/gtest.h>

#include <thread>

#include "main/clipboard/clipboard_rules.h"
#include "main/clipboard/secret_hash.h"
#include "main/testing/command_fakes.h"

namespace vltr::shell {
namespace {

using std::chrono::milliseconds;
using testing::FakeClipboard;

const std::string kPoisoned = "E_KS_IO: poisoned lock: another task failed inside";

class CopiedSecret : public ::testing::Test {
 protected:
  FakeClipboard& clipboard() { return fake.clipboard; }
  std::optional<std::uint64_t> remembered() { return *fake.statics.COPIED_SECRET.take(); }
  testing::FakeServices fake;
};

TEST_F(CopiedSecret, SizeLimitsCountUtf8Bytes) {
  std::string three_byte_chars;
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
    testing::FakeServices local;
    local.clipboard.copied_by_user("before");
    const Status copied = copy_secret(local.services, c.text);
    EXPECT_EQ(copied.ok(), c.accepted) << c.text.size();
    if (!c.accepted) {
      EXPECT_EQ(copied.error(), "E_CLIP");
      EXPECT_EQ(local.clipboard.open_attempts, 0) << "the clipboard is not touched";
      EXPECT_EQ(*local.clipboard.text(), "before");
    }
  }
}

TEST_F(CopiedSecret, WritesTextThenTheThreeMarkersAndRemembersOnlyTheHash) {
  ASSERT_TRUE(copy_secret(fake.services, "seed words"));
  EXPECT_EQ(*clipboard().text(), "seed words");
  std::vector<ClipboardFormat> expected_order;
  for (const char* name : CLIPBOARD_EXCLUSION_FORMATS) {
    const auto format = clipboard().format_of(name);
    ASSERT_TRUE(format) << name;
    expected_order.push_back(*format);
    EXPECT_EQ(clipboard().contents[*format], std::string(4, '\0')) << name;
  }
  EXPECT_EQ(clipboard().marker_order, expected_order);
  EXPECT_FALSE(clipboard().is_open);
  EXPECT_EQ(remembered(), secret_hash("seed words"));
}

TEST_F(CopiedSecret, OpenIsTriedSixTimesFiveMillisecondsApart) {
  const struct {
    int busy;
    bool copied;
    int attempts;
    std::size_t pauses;
  } cases[] = {{0, true, 1, 0}, {5, true, 6, 5}, {6, false, 6, 5}, {50, false, 6, 5}};
  for (const auto& c : cases) {
    testing::FakeServices local;
    local.clipboard.busy_opens = c.busy;
    EXPECT_EQ(copy_secret(local.services, "s").ok(), c.copied) << c.busy;
    EXPECT_EQ(local.clipboard.open_attempts, c.attempts) << c.busy;
    EXPECT_EQ(local.pauses, std::vector<milliseconds>(c.pauses, milliseconds(5))) << c.busy;
  }
}

TEST_F(CopiedSecret, MarkerFailures) {
  clipboard().unregistrable = "CanUploadToCloudClipboard";
  ASSERT_TRUE(copy_secret(fake.services, "first")) << "a format that cannot be registered is skipped";
  EXPECT_EQ(clipboard().marker_order.size(), 2u);

  clipboard().failing_marker = clipboard().format_of("ExcludeClipboardContentFromMonitorProcessing");
  const Status copied = copy_secret(fake.services, "second");
  EXPECT_EQ(copied.error(), "E_CLIP");
  EXPECT_EQ(*clipboard().text(), "second") << "the text stays, unremembered";
  EXPECT_EQ(remembered(), secret_hash("first")) << "the earlier copy stays remembered";
  EXPECT_FALSE(clipboard().is_open);
}

// What a session sets reaches the clipboard only when the session ends; a copy whose hand-over fails has
// copied nothing.
TEST_F(CopiedSecret, AFailedHandOverIsAFailedCopy) {
  ASSERT_TRUE(copy_secret(fake.services, "first"));
  clipboard().refuse_hand_over = true;
  EXPECT_EQ(copy_secret(fake.services, "second").error(), "E_CLIP");
  EXPECT_EQ(remembered(), secret_hash("first")) << "the earlier copy stays remembered";
  EXPECT_FALSE(clipboard().is_open);
}

TEST_F(CopiedSecret, ClearEmptiesOnlyWhileTheClipboardHoldsTheSecret) {
  ASSERT_TRUE(copy_secret(fake.services, "phrase"));
  ASSERT_TRUE(clear_copied_secret(fake.services));
  EXPECT_FALSE(clipboard().has_text());
  EXPECT_EQ(remembered(), std::nullopt);

  ASSERT_TRUE(copy_secret(fake.services, "phrase"));
  clipboard().copied_by_user("shopping list");
  ASSERT_TRUE(clear_copied_secret(fake.services));
  EXPECT_EQ(*clipboard().text(), "shopping list");
  EXPECT_EQ(remembered(), std::nullopt);
  const int attempts = clipboard().open_attempts;
  ASSERT_TRUE(clear_copied_secret(fake.services)) << "a second clearing does nothing";
  EXPECT_EQ(clipboard().open_attempts, attempts) << "and never opens the clipboard";
}

TEST_F(CopiedSecret, ATextWithAZeroCharacterIsNeverCleared) {
  const std::string text("before\0after", 12);
  ASSERT_TRUE(copy_secret(fake.services, text));
  ASSERT_TRUE(clear_copied_secret(fake.services));
  EXPECT_EQ(*clipboard().text(), text);
}

TEST_F(CopiedSecret, AnUnreachableClipboardKeepsTheSecretForALaterClearing) {
  ASSERT_TRUE(copy_secret(fake.services, "phrase"));
  clipboard().busy_opens = 6;
  ASSERT_TRUE(clear_copied_secret(fake.services));
  EXPECT_EQ(*clipboard().text(), "phrase");
  EXPECT_EQ(remembered(), secret_hash("phrase")) << "not reported cleared and forgotten";

  clipboard().busy_opens = 7;  // the reading succeeds at the sixth attempt, the emptying cannot open
  ASSERT_TRUE(clear_copied_secret(fake.services));
  EXPECT_EQ(remembered(), secret_hash("phrase"));

  ASSERT_TRUE(clear_copied_secret(fake.services));
  EXPECT_FALSE(clipboard().has_text());
  EXPECT_EQ(remembered(), std::nullopt);
}

TEST_F(CopiedSecret, APoisonedLockIsReportedAfterTheCopyAndBeforeAnyClearing) {
  testing::poison(fake.statics.COPIED_SECRET);
  EXPECT_EQ(copy_secret(fake.services, "phrase").error(), kPoisoned);
  EXPECT_EQ(*clipboard().text(), "phrase") << "already written";
  const int attempts = clipboard().open_attempts;
  EXPECT_EQ(clear_copied_secret(fake.services).error(), kPoisoned);
  EXPECT_EQ(clipboard().open_attempts, attempts) << "the clipboard is not opened";
}

// A worker's clearing waits for the main thread without holding COPIED_SECRET, so the exit clearing on
// the main thread goes through meanwhile.
TEST_F(CopiedSecret, AWorkersClearingAndTheExitClearingDoNotWaitForEachOther) {
  ASSERT_TRUE(copy_secret(fake.services, "phrase"));
  Status from_worker(error("not run"));
  std::thread worker([&] { from_worker = clear_copied_secret(fake.services); });
  fake.main_thread.wait_for_queued(1);
  EXPECT_TRUE(clear_copied_secret(fake.services));  // the exit path, on the main thread
  EXPECT_FALSE(clipboard().has_text());
  fake.main_thread.run_queued();
  worker.join();
  EXPECT_TRUE(from_worker);
}

}  // namespace
}  // namespace vltr::shell
