/*
 * Sends commands through dispatch_command as the page would and compares the replies, with fake
 * services behind them. Most tests use the default fakes, where a task and its posted reply have
 * finished by the time dispatch returns. The last test uses a real worker pool, so there the
 * replies of tasks wait in a queue until the test runs it. State such as the keystore, the locks
 * and the clipboard lives in each FakeServices, so the order of calls within a test matters.
 */
#include "main/bridge/command_bridge.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "main/bridge/command_table.h"
#include "main/testing/command_fakes.h"

namespace vltr::shell {
namespace {

using testing::keystore_text;

// Expects the reply to be there as soon as dispatch returns, so it suits only fakes without a
// worker pool. A missing reply is recorded as a failure and a default one returned, which lets the
// test go on.
Reply dispatched(testing::FakeServices& fake, const std::string& command, const std::string& arguments) {
  std::optional<Reply> reply;
  const bool known = dispatch_command(
      fake.services, testing::invocation_of(command, arguments, [&](Reply r) { reply = std::move(r); }));
  EXPECT_TRUE(known) << command;
  EXPECT_TRUE(reply) << command << " answered";
  return reply.value_or(Reply{});
}

TEST(CommandBridge, OnlyTheEightNamesAreKnown) {
  // Near misses: other case, one letter too many or too few, a trailing space, and no name at all.
  const char* unknown[] = {"KS_LOAD", "ks_Load",         "ks_loadx",     "ks_loa",
                           "",        "update_availabl", "copy_secret ", "update_install_"};
  for (const char* name : unknown) {
    testing::FakeServices fake;
    bool answered = false;
    EXPECT_FALSE(dispatch_command(fake.services, testing::invocation_of(name, "{}", [&](Reply) { answered = true; })))
        << name;
    EXPECT_FALSE(answered) << name;
  }
  EXPECT_FALSE([] {
    testing::FakeServices fake;
    // The length of 8 takes in the zero byte after the seven letters, so a comparison that stopped
    // at that byte would wrongly find ks_load.
    return dispatch_command(fake.services, testing::invocation_of(std::string("ks_load\0", 8), "{}", [](Reply) {}));
  }());
}

TEST(CommandBridge, TheTableHoldsTheEightCommandsWhereTheyRun) {
  const std::pair<std::string_view, bool> expected[] = {
      {"ks_load", true},     {"ks_save", false},      {"ks_delete", false},       {"save_backup", false},
      {"copy_secret", true}, {"clear_secret", false}, {"update_available", true}, {"update_install", false},
  };
  // Equal sizes, with each of these distinct names found below, leave no room for a further
  // command in the table.
  ASSERT_EQ(COMMANDS.size(), std::size(expected));
  for (const auto& [name, runs_inline] : expected) {
    const CommandEntry* entry = find_command(name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->runs_inline, runs_inline) << name;
  }
}

// A wrong argument must be answered before the command has any effect. Unknown names are ignored,
// and null is accepted for lang but not for a required text.
TEST(CommandBridge, ArgumentsAreDecodedBeforeAnyBodyRuns) {
  const struct {
    const char* command;
    const char* arguments;
    bool argument_error;
  } cases[] = {
      {"copy_secret", "{}", true},
      {"copy_secret", R"({"text":5})", true},
      {"copy_secret", R"({"text":null})", true},
      {"copy_secret", R"({"text":"s","extra":1})", false},
      {"ks_save", R"({"lang":"en"})", true},
      {"ks_save", R"({"json":"{}","lang":7})", true},
      {"ks_save", R"({"json":"{}","lang":null})", false},
      {"ks_delete", R"({"lang":7})", true},
      {"ks_delete", R"({"lang":["vi"]})", true},
      {"ks_delete", R"({"lang":null})", false},
      {"save_backup", R"({"json":"{}"})", true},
      {"save_backup", R"({"name":"a.json"})", true},
      {"save_backup", R"({"json":"{}","name":3})", true},
      {"ks_load", R"({"x":1})", false},
      {"clear_secret", R"({"x":[]})", false},
      {"update_available", R"({"x":5})", false},
  };
  for (const auto& c : cases) {
    testing::FakeServices fake;
    const Reply reply = dispatched(fake, c.command, c.arguments);
    // Only the bridge's own prefix counts, so a case expecting no argument error may still get a
    // failure from the command's body.
    const bool is_argument_error =
        !reply.ok && reply.text.starts_with(std::string("command ") + c.command + ": argument");
    EXPECT_EQ(is_argument_error, c.argument_error) << c.command << " " << c.arguments << " -> " << reply.text;
    if (c.argument_error) {
      // Neither the clipboard nor a dialog may have been touched.
      EXPECT_EQ(fake.clipboard.uses, 0);
      EXPECT_TRUE(fake.dialogs.confirms.empty());
    }
  }
}

// One set of services serves the whole sequence, so each reply depends on the calls before it:
// ks_load gives null first and the saved text after ks_save.
TEST(CommandBridge, RepliesOfEachCommand) {
  testing::FakeServices fake;
  EXPECT_EQ(dispatched(fake, "ks_load", "{}"), Reply::value("null"));
  // The keystore is itself JSON, but the argument must be a string, so dump() quotes and escapes
  // it. The loaded value comes back quoted in the same way.
  EXPECT_EQ(dispatched(fake, "ks_save", R"({"json":)" + nlohmann::json(keystore_text('a')).dump() + "}"),
            Reply::value("null"));
  EXPECT_EQ(dispatched(fake, "ks_load", "{}"), Reply::value(nlohmann::json(keystore_text('a')).dump()));
  EXPECT_EQ(dispatched(fake, "copy_secret", R"({"text":"phrase"})"), Reply::value("null"));
  // An empty string passes the argument check, and it is the command that refuses it.
  EXPECT_EQ(dispatched(fake, "copy_secret", R"({"text":""})"), Reply::failure("E_CLIP"));
  EXPECT_EQ(dispatched(fake, "clear_secret", "{}"), Reply::value("null"));
  EXPECT_EQ(fake.clipboard.contents, std::nullopt);
  EXPECT_EQ(dispatched(fake, "ks_delete", R"({"lang":"vi"})"), Reply::value("true"));
  EXPECT_EQ(dispatched(fake, "update_available", "{}"), Reply::value("null"));
  EXPECT_EQ(dispatched(fake, "update_install", "{}"), Reply::failure("E_NO_UPDATE"));
  // An install that ends with an error must have released the flag, or later ones would be
  // answered as busy.
  EXPECT_FALSE(fake.statics.UPDATE_BUSY.load());
}

// The same broken lock is reported in three ways: with the keystore prefix by four commands, as
// plain text by update_install, and as no update at all by update_available.
TEST(CommandBridge, PoisonedLocksAsEachTakerReportsThem) {
  const std::string ks = "E_KS_IO: poisoned lock: another task failed inside";
  testing::FakeServices fake;
  testing::poison(fake.statics.KEYSTORE_LOCK);
  testing::poison(fake.statics.COPIED_SECRET);
  testing::poison(fake.statics.PENDING_UPDATE);
  const std::string save = R"({"json":)" + nlohmann::json(keystore_text('a')).dump() + "}";
  EXPECT_EQ(dispatched(fake, "ks_save", save), Reply::failure(ks));
  EXPECT_EQ(dispatched(fake, "ks_delete", "{}"), Reply::failure(ks));
  EXPECT_EQ(dispatched(fake, "copy_secret", R"({"text":"p"})"), Reply::failure(ks));
  EXPECT_EQ(dispatched(fake, "clear_secret", "{}"), Reply::failure(ks));
  EXPECT_EQ(dispatched(fake, "update_available", "{}"), Reply::value("null"));
  EXPECT_EQ(dispatched(fake, "update_install", "{}"), Reply::failure("poisoned lock: another task failed inside"));
  EXPECT_EQ(dispatched(fake, "ks_load", "{}"), Reply::value("null")) << "takes no lock";
}

// A task that fails still answers its call, once: with the poisoned-lock text when it failed holding a
// lock (which later takers then report as poisoned), else with the bridge's own text.
TEST(CommandBridge, ATaskThatFailsIsAnswered) {
  const std::string poisoned = "poisoned lock: another task failed inside";
  const std::string json = nlohmann::json(keystore_text('b')).dump();
  testing::FakeServices fake;
  // A different wallet is already stored, so saving the new one has to ask first and reaches the
  // failing dialog with the lock held.
  std::ofstream(fake.keystore()) << keystore_text('a');
  fake.dialogs.fail = true;
  EXPECT_EQ(dispatched(fake, "ks_save", R"({"json":)" + json + "}"), Reply::failure(poisoned))
      << "it held the keystore lock";
  EXPECT_EQ(dispatched(fake, "save_backup", R"({"json":)" + json + R"(,"name":"x.json"})"),
            Reply::failure("command save_backup failed"))
      << "it held no lock";
  fake.dialogs.fail = false;
  // The dialogs work again, yet the lock stays poisoned by the earlier failure, so this command
  // fails too.
  EXPECT_EQ(dispatched(fake, "ks_delete", "{}"), Reply::failure("E_KS_IO: " + poisoned));
}

TEST(CommandBridge, PendingUpdateAndABusyInstall) {
  testing::FakeServices fake;
  updater::UpdateRecord record;
  record.version = "1.2.3";
  *fake.statics.PENDING_UPDATE.take() = record;
  // The reply is JSON, hence the quotes around the version.
  EXPECT_EQ(dispatched(fake, "update_available", "{}"), Reply::value("\"1.2.3\""));
  // Plays the part of an install already under way. The refused call must not clear a flag that it
  // did not set.
  fake.statics.UPDATE_BUSY = true;
  EXPECT_EQ(dispatched(fake, "update_install", "{}"), Reply::failure("E_UPDATE_BUSY"));
  EXPECT_TRUE(fake.statics.UPDATE_BUSY.load()) << "the running install keeps its flag";
}

// While a ks_save waits on its dialog the inline commands are answered, and a second ks_save reads
// the stored file only after the first has ended.
TEST(CommandBridge, ASaveWaitingOnItsDialogBlocksOnlyTheNextSave) {
  // Two workers can be blocked at once, one in the dialog and one on the keystore lock, which
  // leaves a third free.
  WorkerPool pool(3);
  testing::FakeServices fake(&pool);
  std::ofstream(fake.keystore()) << keystore_text('a');
  testing::Replies replies;
  fake.dialogs.hold();
  const auto save = [&](char digit, int id) {
    const std::string arguments = R"({"json":)" + nlohmann::json(keystore_text(digit)).dump() + "}";
    ASSERT_TRUE(dispatch_command(fake.services, testing::invocation_of("ks_save", arguments, replies.responder(id))));
  };
  save('b', 1);
  // Waits until the first save is inside its dialog and so holds the lock; without this the checks
  // below could run before it had begun.
  fake.dialogs.wait_for_confirms(1);

  EXPECT_TRUE(dispatch_command(fake.services, testing::invocation_of("ks_load", "{}", replies.responder(10))));
  // Inline commands answer before dispatch returns, so no queue has to be run. The old wallet is
  // still read, since the save is not yet confirmed.
  EXPECT_EQ(replies.of(10), Reply::value(nlohmann::json(keystore_text('a')).dump()));
  EXPECT_TRUE(
      dispatch_command(fake.services, testing::invocation_of("copy_secret", R"({"text":"p"})", replies.responder(11))));
  EXPECT_EQ(replies.of(11), Reply::value("null"));
  EXPECT_TRUE(dispatch_command(fake.services, testing::invocation_of("update_available", "{}", replies.responder(12))));
  EXPECT_EQ(replies.of(12), Reply::value("null"));

  save('c', 2);
  // Holds however the workers are scheduled, because the second save cannot reach its dialog while
  // the first keeps the lock.
  EXPECT_EQ(fake.dialogs.confirm_count(), 1u) << "the second save waits for the keystore lock";
  fake.dialogs.release();
  fake.dialogs.wait_for_confirms(2);
  // The second save saw the first one's keystore as the stored wallet.
  EXPECT_NE(fake.dialogs.confirms[1].message.find(testing::short_of('b')), std::string::npos);
  // Finished tasks only post their replies. The test thread acts as the main thread, and it waits
  // for both before running them, so that neither is missed.
  fake.main_thread.wait_for_queued(2);
  fake.main_thread.run_queued();
  EXPECT_EQ(replies.of(1), Reply::value("null"));
  EXPECT_EQ(replies.of(2), Reply::value("null"));
}

}  // namespace
}  // namespace vltr::shell
