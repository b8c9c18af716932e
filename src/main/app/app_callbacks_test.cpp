#include "main/app/app_callbacks.h"

#include <gtest/gtest.h>

#include "main/build_settings.h"
#include "main/clipboard/copied_secret.h"
#include "main/manifest/app_manifest.h"
#include "main/testing/fake_app.h"

namespace vltr::shell {
namespace {

AppManifest manifest() {
  return app_manifest().value();
}

TEST(SetupApp, BuildsTheMainWindowWithTheLinkPolicy) {
  auto app = std::make_shared<testing::FakeApp>();
  const AppManifest m = manifest();
  ASSERT_TRUE(setup_app(m, app).ok());
  ASSERT_TRUE(app->built);
  EXPECT_EQ(app->built->label, "main");
  EXPECT_TRUE(app->navigation("vltr://localhost/index.html"));
  const std::string outside = "https://" + std::string(build::WEB_DOMAIN) + "/faq";
  EXPECT_FALSE(app->navigation(outside));
  app->new_window(outside);
  EXPECT_EQ(app->opened, (std::vector<std::string>{outside, outside}));
}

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
    const Status status = setup_app(m, app);
    EXPECT_EQ(status.ok() ? "" : status.error(), c.error) << c.name;
    EXPECT_FALSE(app->built) << c.name;
  }
}

TEST(SetupApp, AFolderThatCannotBeCreatedDoesNotStopTheStart) {
  auto app = std::make_shared<testing::FakeApp>();
  int asked = 0;
  app->fakes.services.keystore_dir = [&]() -> Result<std::filesystem::path> {
    ++asked;
    return error("E_KS_IO: Permission denied");
  };
  EXPECT_TRUE(setup_app(manifest(), app).ok());
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(app->built);
}

TEST(SecondInstance, BringsTheMainWindowForward) {
  auto app = std::make_shared<testing::FakeApp>();
  on_second_instance(app, {"--x"}, "/");  // before setup: nothing to do, nothing fails
  ASSERT_TRUE(setup_app(manifest(), app).ok());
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
    std::optional<std::string> text_after_exit;
    bool opened_at_exit;
  } cases[] = {
      {"phrase still there", true, nullptr, std::nullopt, true},
      {"user copied something else", true, "other text", "other text", true},
      {"nothing copied", false, "user text", "user text", false},
  };
  for (const auto& c : cases) {
    auto app = std::make_shared<testing::FakeApp>();
    FakeClipboard& clipboard = app->fakes.clipboard;
    if (c.copied) ASSERT_TRUE(copy_secret(app->command_services(), "abandon ability able").ok()) << c.name;
    if (c.copied_since) clipboard.contents = {{FakeClipboard::kText, c.copied_since}};
    const int opens = clipboard.open_attempts;
    on_run_event(app, RunEvent::ready);
    EXPECT_EQ(clipboard.open_attempts, opens) << c.name;
    on_run_event(app, RunEvent::exit);
    EXPECT_EQ(clipboard.text(), c.text_after_exit) << c.name;
    EXPECT_EQ(clipboard.open_attempts > opens, c.opened_at_exit) << c.name;
  }
}

}  // namespace
}  // namespace vltr::shell
