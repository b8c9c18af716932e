/*
 * Runs the callbacks against a fake application that records the built window, the addresses
 * opened and the clipboard's use. Each test makes its own application, usually takes it through
 * setup_app, and then plays the part of the shell by calling the handlers or callbacks itself.
 * Tests that are not about updates pass a loop that returns at once, so the detached thread soon
 * ends.
 */
#include "main/app/app_callbacks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <utility>

#include "main/build_settings.h"
#include "main/clipboard/copied_secret.h"
#include "main/manifest/app_manifest.h"
#include "main/testing/fake_app.h"

namespace vltr::shell {
namespace {

AppManifest manifest() {
  return app_manifest().value();
}

// Set during static initialisation, so it names the thread that later runs the tests.
const std::thread::id main_thread = std::this_thread::get_id();

// An update thread that does nothing.
void no_updates(const AppHandle&) {}

TEST(SetupApp, BuildsTheMainWindowWithTheLinkPolicy) {
  auto app = std::make_shared<testing::FakeApp>();
  const AppManifest m = manifest();
  ASSERT_TRUE(setup_app(m, app, no_updates).ok());
  ASSERT_TRUE(app->built);
  EXPECT_EQ(app->built->label, "main");
  EXPECT_TRUE(app->navigation("vltr://localhost/index.html"));
  const std::string outside = "https://" + std::string(build::WEB_DOMAIN) + "/faq";
  // False keeps the page where it is, and the address goes to the browser instead. The new-window
  // request below opens the same address again, which is why it is expected twice in the list.
  EXPECT_FALSE(app->navigation(outside));
  app->new_window(outside);
  EXPECT_EQ(app->opened, (std::vector<std::string>{outside, outside}));
}

// Each case must end before a window exists. The two label cases never reach the build step, while
// the third passes the lookup and gets the shell's own text back unchanged.
TEST(SetupApp, Failures) {
  const struct {
    const char* name;
    const char* label;
    const char* build_error;
    const char* error;
  } cases[] = {
      {"no entry labelled main", "Main", "", "missing main window config"},
      {"label with a space", "main ", "", "missing main window config"},
      {"window not built", "main", "no display", "no display"},
  };
  for (const auto& c : cases) {
    auto app = std::make_shared<testing::FakeApp>();
    app->build_error = c.build_error;
    AppManifest m = manifest();
    m.windows[0].label = c.label;
    const Status status = setup_app(m, app, no_updates);
    // A success reads as an empty text, so a case that wrongly succeeds fails here without error()
    // being called on a good status.
    EXPECT_EQ(status.ok() ? "" : status.error(), c.error) << c.name;
    EXPECT_FALSE(app->built) << c.name;
  }
}

TEST(SetupApp, StartsTheUpdateThreadWithItsOwnHandleOnceTheWindowIsBuilt) {
  auto app = std::make_shared<testing::FakeApp>();
  std::promise<std::pair<AppHandle, bool>> started;
  // The loop captures locals of this test by reference, which works because the test waits for the
  // promise before it goes on.
  const UpdateLoop loop = [&](const AppHandle& handle) {
    started.set_value({handle, std::this_thread::get_id() != main_thread});
  };
  ASSERT_TRUE(setup_app(manifest(), app, loop).ok());
  auto [handle, on_another_thread] = started.get_future().get();
  EXPECT_EQ(handle, app);
  EXPECT_TRUE(on_another_thread);
  EXPECT_TRUE(app->built);
  // Drops the test's second handle, so that a use count above 1 can only come from the update
  // thread.
  handle.reset();
  // The thread has ended once it has let go of its handle.
  for (int wait = 0; app.use_count() > 1 && wait < 1000; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));

  auto failing = std::make_shared<testing::FakeApp>();
  failing->build_error = "no display";
  bool ran = false;
  // The build error makes setup_app return before it creates a thread, so the flag can be read at
  // once without waiting.
  EXPECT_FALSE(setup_app(manifest(), failing, [&](const AppHandle&) { ran = true; }).ok());
  EXPECT_FALSE(ran) << "no update thread without window main";
}

TEST(SetupApp, AFolderThatCannotBeCreatedDoesNotStopTheStart) {
  auto app = std::make_shared<testing::FakeApp>();
  int asked = 0;
  // The fake counts the request as well as failing it, which tells an ignored error from a folder
  // that was never asked for.
  app->fakes.services.keystore_dir = [&]() -> Result<std::filesystem::path> {
    ++asked;
    return error("E_KS_IO: Permission denied");
  };
  EXPECT_TRUE(setup_app(manifest(), app, no_updates).ok());
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(app->built);
}

TEST(SecondInstance, BringsTheMainWindowForward) {
  auto app = std::make_shared<testing::FakeApp>();
  on_second_instance(app, {"--x"}, "/");  // before setup: nothing to do, nothing fails
  ASSERT_TRUE(setup_app(manifest(), app, no_updates).ok());
  // The first step fails on purpose: focus must still follow, since the two results are ignored
  // independently.
  app->main->unminimize_error = "cannot";
  on_second_instance(app, {"veltranoma-wallet", "--anything"}, "/elsewhere");
  EXPECT_EQ(app->main->calls, (std::vector<std::string>{"unminimize", "focus"}));
}

TEST(RunEvent, ExitClearsTheCopiedSecretOnlyWhileTheClipboardStillHoldsIt) {
  using testing::FakeClipboard;
  const struct {
    const char* name;
    bool copied;
    const char* copied_since;  // what the user put on the clipboard afterwards, if anything
    // No value means that the clipboard ends up empty.
    std::optional<std::string> text_after_exit;
    bool used_at_exit;
  } cases[] = {
      {"phrase still there", true, nullptr, std::nullopt, true},
      {"user copied something else", true, "other text", "other text", true},
      {"nothing copied", false, "user text", "user text", false},
  };
  for (const auto& c : cases) {
    auto app = std::make_shared<testing::FakeApp>();
    FakeClipboard& clipboard = app->fakes.clipboard;
    if (c.copied) ASSERT_TRUE(copy_secret(clipboard, app->fakes.statics, "abandon ability able").ok()) << c.name;
    if (c.copied_since) clipboard.copied_by_user(c.copied_since);
    // Taken after the copying above, so that only what the run callback does is counted.
    const int uses = clipboard.uses;
    on_run_event(app, RunEvent::ready);
    EXPECT_EQ(clipboard.uses, uses) << c.name;
    on_run_event(app, RunEvent::exit);
    EXPECT_EQ(clipboard.contents, c.text_after_exit) << c.name;
    // With other text on the clipboard it is still used, because its contents must be looked at
    // before they are left alone. With nothing copied it is not touched at all.
    EXPECT_EQ(clipboard.uses > uses, c.used_at_exit) << c.name;
  }
}

}  // namespace
}  // namespace vltr::shell
