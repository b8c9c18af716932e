/*
 * Drives app_main through its outcomes with a scripted shell in place of the real one. The builder
 * either fails, hands over or returns a shell whose run calls the real setup part on a fake
 * application. Each case injects at most one fault and then checks the exit code, the exact error
 * text and how far the start got.
 */
#include "main/app/app_main.h"

#include <gtest/gtest.h>

#include <sstream>

#include "main/manifest/app_manifest.h"
#include "main/testing/fake_app.h"

namespace vltr::shell {
namespace {

// A shell whose build and run give what the case asks, running setup and the exit event on a fake app.
class ScriptedShell final : public Shell {
 public:
  ScriptedShell(ShellParts parts, std::shared_ptr<testing::FakeApp> app) : parts_(std::move(parts)), app_(app) {}
  // Setup runs inside run, between the two events, so its error comes back as a failure of run and
  // carries the "running" prefix, not the "building" one.
  Status run(const std::function<void(const AppHandle&, RunEvent)>& on_event) override {
    on_event(app_, RunEvent::ready);
    Status setup = parts_.setup(app_);
    on_event(app_, RunEvent::exit);
    return setup;
  }

 private:
  ShellParts parts_;
  AppHandle app_;
};

class ScriptedBuilder final : public ShellBuilder {
 public:
  Result<BuildOutcome> build(ShellParts parts, const AppManifest&) override {
    built = true;
    // A build error takes precedence over a hand-over.
    if (!build_error.empty()) return error(build_error);
    if (hand_over) return BuildOutcome{HandedOver{}};
    return BuildOutcome{std::make_unique<ScriptedShell>(std::move(parts), app)};
  }
  std::string build_error;
  bool hand_over = false;
  bool built = false;
  // Shared with the shell, so the test can still look at the window after app_main has destroyed
  // the shell.
  std::shared_ptr<testing::FakeApp> app = std::make_shared<testing::FakeApp>();
};

// An empty text means that this step does not fail. The last three fields are what the case
// expects.
struct Case {
  const char* name;
  std::string thread_error;
  std::string manifest_error;
  bool without_main_window = false;
  std::string build_error;
  bool hand_over = false;
  std::string window_error;
  int exit_code;
  std::string message;
  bool window_built;
};

TEST(AppMain, StartUpOutcomes) {
  const Case cases[] = {
      {"runs", {}, {}, false, {}, false, {}, EXIT_OK, "", true},
      {"no thread",
       "Resource temporarily unavailable (os error 11)",
       {},
       false,
       {},
       false,
       {},
       EXIT_FATAL,
       "unable to create thread with 8MiB stack: Resource temporarily unavailable (os error 11)\n",
       false},
      {"bad manifest",
       {},
       "update key: not Base64",
       false,
       {},
       false,
       {},
       EXIT_FATAL,
       "failed to build the application manifest: update key: not Base64\n",
       false},
      {"shell not built",
       {},
       {},
       false,
       "cannot open the display",
       false,
       {},
       EXIT_FATAL,
       "error while building Veltranoma Wallet: cannot open the display\n",
       false},
      {"second launch", {}, {}, false, {}, true, {}, EXIT_OK, "", false},
      {"no main window",
       {},
       {},
       true,
       {},
       false,
       {},
       EXIT_FATAL,
       "error while running Veltranoma Wallet: missing main window config\n",
       false},
      {"window not built",
       {},
       {},
       false,
       {},
       false,
       "no web view",
       EXIT_FATAL,
       "error while running Veltranoma Wallet: no web view\n",
       false},
  };
  for (const Case& c : cases) {
    ScriptedBuilder builder;
    builder.build_error = c.build_error;
    builder.hand_over = c.hand_over;
    // This error belongs to the window, not to the shell: it appears only when setup asks the fake
    // application to build.
    builder.app->build_error = c.window_error;
    std::ostringstream err;
    const StartUp start{
        .run_on_manifest_thread = [&](const std::function<void()>& job) -> Status {
          // Returns without running the job, as a thread that could not be created would, so the
          // manifest is never built.
          if (!c.thread_error.empty()) return error(c.thread_error);
          job();
          return {};
        },
        .build_manifest = [&]() -> Result<AppManifest> {
          if (!c.manifest_error.empty()) return error(c.manifest_error);
          auto m = app_manifest();
          // The capital letter is enough to make setup's exact comparison miss the entry.
          if (c.without_main_window) m->windows[0].label = "Main";
          return m;
        },
        .command_handler = [](CommandServices&, Invocation) { return false; },
        .update_loop = [](const AppHandle&) {},
        .shell_builder = builder,
        .err = err,
    };
    EXPECT_EQ(app_main(start), c.exit_code) << c.name;
    EXPECT_EQ(err.str(), c.message) << c.name;
    EXPECT_EQ(builder.app->built.has_value(), c.window_built) << c.name;
    // The builder is reached whenever the thread and the manifest succeed, even if it then fails
    // or hands over. For "second launch" this is true while window_built is false.
    EXPECT_EQ(builder.built, c.thread_error.empty() && c.manifest_error.empty()) << c.name;
  }
}

}  // namespace
}  // namespace vltr::shell
