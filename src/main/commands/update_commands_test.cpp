#include "main/commands/update_commands.h"

#include <gtest/gtest.h>

#include <future>

#include "main/testing/command_fakes.h"

namespace vltr::shell {
namespace {

// An update service whose install fails with the given text after doing what the case asks.
class FailingInstall final : public updater::UpdateService {
 public:
  updater::UpdateCheck check(const updater::UpdaterConfig&) override { return updater::NoUpdate{}; }
  std::string install(const updater::UpdateRecord& record) override {
    installs.push_back(record.version);
    if (during) during();
    return failure;
  }
  std::string failure = "Download request failed with status: 404";
  std::function<void()> during;
  std::vector<std::string> installs;
};

void set_pending(NativeStatics& statics, const std::string& version) {
  updater::UpdateRecord record;
  record.version = version;
  *statics.PENDING_UPDATE.take() = record;
}

TEST(UpdateInstall, AFailureClearsTheBusyFlagKeepsTheRecordAndAllowsARetry) {
  testing::FakeServices fake;
  FailingInstall service;
  fake.services.update_service = &service;
  set_pending(fake.statics, "0.1.12");
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(update_install(fake.services),
              Reply::failure("E_UPDATE_FAILED: Download request failed with status: 404"));
    EXPECT_FALSE(fake.statics.UPDATE_BUSY.load());
    EXPECT_EQ(update_available(fake.statics), Reply::value("\"0.1.12\""));
  }
  EXPECT_EQ(service.installs, (std::vector<std::string>{"0.1.12", "0.1.12"}));
}

TEST(UpdateInstall, WithoutAnUpdateService) {
  testing::FakeServices fake;
  set_pending(fake.statics, "0.1.12");
  EXPECT_EQ(update_install(fake.services), Reply::failure("E_UPDATE_FAILED: no update service"));
  EXPECT_FALSE(fake.statics.UPDATE_BUSY.load());
}

// An installer that does not start after the before-exit hook has taken the keystore lock: the lock
// goes back, so that a later save does not wait forever.
TEST(UpdateInstall, TheKeystoreLockTakenByTheHookGoesBackWhenTheInstallerDoesNotStart) {
  testing::FakeServices fake;
  FailingInstall service;
  service.failure = "cannot start the installer: Exec format error";
  service.during = [&] { hold_keystore_lock_for_good(fake.statics); };
  fake.services.update_service = &service;
  set_pending(fake.statics, "0.1.12");
  EXPECT_EQ(update_install(fake.services),
            Reply::failure("E_UPDATE_FAILED: cannot start the installer: Exec format error"));
  EXPECT_FALSE(fake.statics.keystore_held_for_good.has_value());
  auto save = std::async(std::launch::async, [&] { return lock_keystore(fake.statics).poisoned(); });
  ASSERT_EQ(save.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "a save can take the lock";
  EXPECT_FALSE(save.get());
}

// The second of two installs at once is refused while the first runs; the first's record is its own
// copy, so a check that replaces the pending record meanwhile does not change it.
TEST(UpdateInstall, ASecondInstallWhileOneRunsIsBusy) {
  testing::FakeServices fake;
  FailingInstall service;
  std::promise<void> inside;
  std::promise<void> finish;
  auto finished = finish.get_future().share();
  service.during = [&] {
    inside.set_value();
    finished.wait();
  };
  fake.services.update_service = &service;
  set_pending(fake.statics, "0.1.12");
  auto first = std::async(std::launch::async, [&] { return update_install(fake.services); });
  inside.get_future().wait();
  EXPECT_TRUE(fake.statics.UPDATE_BUSY.load());
  EXPECT_EQ(update_install(fake.services), Reply::failure("E_UPDATE_BUSY"));
  set_pending(fake.statics, "0.1.13");
  finish.set_value();
  EXPECT_EQ(first.get(), Reply::failure("E_UPDATE_FAILED: Download request failed with status: 404"));
  EXPECT_EQ(service.installs, (std::vector<std::string>{"0.1.12"}));
  EXPECT_FALSE(fake.statics.UPDATE_BUSY.load());
  EXPECT_EQ(update_available(fake.statics), Reply::value("\"0.1.13\""));
}

}  // namespace
}  // namespace vltr::shell
