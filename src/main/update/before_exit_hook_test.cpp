#include "main/update/before_exit_hook.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <thread>

#include "main/clipboard/copied_secret.h"
#include "main/commands/keystore_commands.h"
#include "main/testing/fake_app.h"

namespace vltr::updater {
namespace {

using shell::testing::FakeClipboard;

// A save waiting on its confirmation keeps the hook waiting; once it has ended, the hook holds the
// keystore lock for good, clears the copied secret and lets the shell clean up, in that order.
TEST(BeforeExitHook, WaitsForASaveOnItsDialogThenBlocksKeystoreWritesAndClearsTheSecret) {
  auto app = std::make_shared<shell::testing::FakeApp>();
  shell::CommandServices& services = app->command_services();
  std::ofstream(app->fakes.keystore()) << shell::testing::keystore_text('a');
  ASSERT_TRUE(shell::copy_secret(services.clipboard, services.statics, "abandon ability able").ok());

  app->fakes.dialogs.hold();
  auto save = std::async(std::launch::async,
                         [&] { return shell::ks_save(services, shell::testing::keystore_text('b'), std::nullopt); });
  app->fakes.dialogs.wait_for_confirms(1);
  // What the hook has done while the save still waits on its dialog; then the user answers it.
  struct Seen {
    int clean_ups;
    std::optional<std::string> clipboard;
  };
  auto answer = std::async(std::launch::async, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const Seen seen{app->clean_ups, app->fakes.clipboard.text()};
    app->fakes.dialogs.release();
    return seen;
  });

  // This thread is the main thread of the fakes; the hook runs here (a worker in the program), and the
  // lock it keeps stays with this thread.
  before_exit_hook(app);
  const Seen seen = answer.get();
  EXPECT_EQ(seen.clean_ups, 0) << "the hook waits for the save";
  EXPECT_EQ(seen.clipboard, "abandon ability able") << "the secret stays until the save has ended";
  EXPECT_EQ(save.get(), shell::Reply::value("null")) << "the save ended as the user answered";
  EXPECT_EQ(app->fakes.clipboard.text(), std::nullopt);
  EXPECT_EQ(app->clean_ups, 1);
  EXPECT_TRUE(app->fakes.statics.keystore_held_for_good.has_value());
}

TEST(BeforeExitHook, APoisonedKeystoreLockIsHeldAllTheSame) {
  auto app = std::make_shared<shell::testing::FakeApp>();
  shell::testing::poison(app->fakes.statics.KEYSTORE_LOCK);
  shell::testing::poison(app->fakes.statics.COPIED_SECRET);
  before_exit_hook(app);
  EXPECT_TRUE(app->fakes.statics.keystore_held_for_good.has_value());
  EXPECT_EQ(app->clean_ups, 1) << "a poisoned copied-secret record does not stop the hook";
}

}  // namespace
}  // namespace vltr::updater
