/*
 * Runs check_for_update against a fake application and a scripted update service. A test arranges
 * the service's next answer or the application's settings, makes the call, then compares the
 * returned status, the pending slot or the configurations the service recorded in checked. The two
 * tables cover what a check can find and what stops the updater from being built; separate tests
 * cover the poisoned slot and the configuration itself.
 */
#include "main/update/check_for_update.h"

#include <gtest/gtest.h>

#include <optional>

#include "main/build_settings.h"
#include "main/manifest/app_manifest.h"
#include "main/testing/fake_app.h"
#include "updater/testing/update_fakes.h"

namespace vltr::updater {
namespace {

using testing::release;

// The application keeps a plain pointer to service, so service is declared before app: members are
// destroyed in reverse order, and the application goes first. The constructor body runs after both
// member initializers, so app is already set there.
struct Checking {
  Checking() {
    app->app_manifest = shell::app_manifest().value();
    app->fakes.services.update_service = &service;
  }
  // Copies the version out while the guard is held, so that no lock outlives the call and the next
  // check can take it.
  std::optional<std::string> pending() {
    shell::PendingUpdateGuard guard = shell::lock_pending_update(app->fakes.statics);
    return guard->has_value() ? std::optional<std::string>((*guard)->version) : std::nullopt;
  }
  void set_pending(const std::optional<std::string>& version) {
    shell::PendingUpdateGuard guard = shell::lock_pending_update(app->fakes.statics);
    // No version means no write: the slot keeps its state, which is empty in a fresh Checking.
    if (version) *guard = release(*version);
  }

  testing::FakeUpdateService service;
  std::shared_ptr<shell::testing::FakeApp> app = std::make_shared<shell::testing::FakeApp>();
};

TEST(CheckForUpdate, WhatTheServiceFindsAndWhatIsKept) {
  const UpdateCheckError unreachable{.kind = UpdateCheckError::Kind::other,
                                     .text = "cannot fetch the release manifest: Could not connect to server"};
  const UpdateCheckError no_entry{.kind = UpdateCheckError::Kind::no_platform_entry,
                                  .text = "the release manifest has no entry for linux-x86_64"};
  // A row with an error must end with pending_after equal to pending_before; a row without one
  // must end with what was found, even when that is nothing.
  const struct {
    const char* name;
    std::optional<std::string> pending_before;
    UpdateCheck found;
    const char* error;  // empty for success
    std::optional<std::string> pending_after;
  } cases[] = {
      {"nothing newer", std::nullopt, NoUpdate{}, "", std::nullopt},
      {"nothing newer any more", "0.1.12", NoUpdate{}, "", std::nullopt},
      {"a newer release", std::nullopt, release("0.1.12"), "", "0.1.12"},
      {"a still newer release", "0.1.12", release("0.1.13"), "", "0.1.13"},
      {"a pre-release", "0.1.12", release("2.0.0-beta.1"), "bad version", "0.1.12"},
      {"build metadata", std::nullopt, release("0.1.12+7"), "bad version", std::nullopt},
      {"a six-digit part", "0.1.12", release("0.1.123456"), "bad version", "0.1.12"},
      {"no entry for this platform", "0.1.12", no_entry, "", std::nullopt},
      {"server down", "0.1.12", unreachable, "cannot fetch the release manifest: Could not connect to server",
       "0.1.12"},
  };
  for (const auto& c : cases) {
    // A fresh fixture for each row, so that a release left by one row cannot pass for the result
    // of the next.
    Checking checking;
    checking.set_pending(c.pending_before);
    checking.service.next_check = c.found;
    const Status checked = check_for_update(checking.app);
    EXPECT_EQ(checked.ok() ? "" : checked.error(), c.error) << c.name;
    EXPECT_EQ(checking.pending(), c.pending_after) << c.name;
  }
}

TEST(CheckForUpdate, APoisonedRecordDropsTheResultSilently) {
  Checking checking;
  shell::testing::poison(checking.app->fakes.statics.PENDING_UPDATE);
  checking.service.next_check = release("0.1.12");
  EXPECT_TRUE(check_for_update(checking.app).ok());
  EXPECT_FALSE(checking.app->fakes.statics.PENDING_UPDATE.take()->has_value());
  // This error returns before the slot is locked, so the poison has no say in it.
  checking.service.next_check = UpdateCheckError{.kind = UpdateCheckError::Kind::other, .text = "down"};
  EXPECT_EQ(check_for_update(checking.app).error(), "down") << "an error is still the result";
}

TEST(CheckForUpdate, TheUpdaterItBuilds) {
  Checking checking;
  checking.service.next_check = NoUpdate{};
  // 1500 ms differs from the default of 20 s, so the test can tell a passed limit from the default
  // one.
  ASSERT_TRUE(check_for_update(checking.app, std::chrono::milliseconds(1500)).ok());
  ASSERT_EQ(checking.service.checked.size(), 1u);
  // Refers to an element of checked; the second check below appends to that vector and may move
  // its elements, so updater must not be read after it.
  const UpdaterConfig& updater = checking.service.checked[0];
  const shell::UpdaterSettings& settings = checking.app->app_manifest.updater;
  EXPECT_EQ(updater.endpoints, settings.endpoints);
  EXPECT_EQ(updater.endpoints, (std::vector<std::string>{std::string(shell::build::UPDATE_ENDPOINT)}));
  EXPECT_TRUE(updater.endpoints[0].starts_with("https://"));
  EXPECT_TRUE(updater.endpoints[0].ends_with("/downloads/wallet/latest.json"));
  EXPECT_EQ(updater.public_key, settings.public_key);
  EXPECT_EQ(updater.running_version, "0.1.11");
  EXPECT_EQ(updater.installer_args, (std::vector<std::string>{"--passive"}));
  EXPECT_EQ(updater.max_package_bytes, settings.max_package_bytes);
  EXPECT_EQ(updater.request.time_limit, std::chrono::milliseconds(1500));
  EXPECT_EQ(updater.request.user_agent, "veltranoma-wallet/0.1.11");
  EXPECT_EQ(updater.request.extra_ca_file, "");
  // An assertion rather than an expectation, because calling an empty std::function below would
  // throw.
  ASSERT_TRUE(updater.before_exit);

  // The hook is before_exit_hook on this application.
  updater.before_exit();
  EXPECT_EQ(checking.app->clean_ups, 1);
  EXPECT_TRUE(checking.app->fakes.statics.keystore_held_for_good.has_value());
  EXPECT_TRUE(check_for_update(checking.app).ok());
  EXPECT_EQ(checking.service.checked[1].request.time_limit, UPDATE_TIMEOUT);
}

TEST(CheckForUpdate, AnUpdaterThatCannotBeBuilt) {
  const struct {
    const char* name;
    std::function<void(Checking&)> change;
    const char* error;
  } cases[] = {
      {"no update service", [](Checking& c) { c.app->fakes.services.update_service = nullptr; }, "no update service"},
      {"no endpoint", [](Checking& c) { c.app->app_manifest.updater.endpoints.clear(); },
       "no release manifest endpoint"},
      {"a key that is not one", [](Checking& c) { c.app->app_manifest.updater.public_key = "x"; },
       "update key: not Base64"},
  };
  for (const auto& c : cases) {
    Checking checking;
    // A release is pending beforehand, so the last expectation shows that a failed build leaves it
    // in place.
    checking.set_pending("0.1.12");
    c.change(checking);
    EXPECT_EQ(check_for_update(checking.app).error(), c.error) << c.name;
    EXPECT_TRUE(checking.service.checked.empty()) << c.name;
    EXPECT_EQ(checking.pending(), "0.1.12") << c.name;
  }
}

}  // namespace
}  // namespace vltr::updater
