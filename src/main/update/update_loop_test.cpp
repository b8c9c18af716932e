#include "main/update/update_loop.h"

#include <gtest/gtest.h>

#include <sstream>

#include "main/manifest/app_manifest.h"
#include "main/testing/fake_app.h"
#include "updater/testing/update_fakes.h"

namespace vltr::updater {
namespace {

struct StopCycles {};

// The schedule, and what each cycle does: it checks, and a failed check is reported on the error
// stream; a cycle that falls due while an install is under way skips its check.
TEST(UpdateLoop, ScheduleSkippingAndErrors) {
  auto app = std::make_shared<shell::testing::FakeApp>();
  app->app_manifest = shell::app_manifest().value();
  testing::FakeUpdateService service;
  app->fakes.services.update_service = &service;
  std::ostringstream err;

  // cycle | busy | what the service finds
  const struct {
    bool busy;
    UpdateCheck found;
  } cycles[] = {
      {false, testing::release("2.0.0-beta.1")},
      {true, testing::release("0.1.12")},
      {false, UpdateCheckError{.kind = UpdateCheckError::Kind::other, .text = "timed out"}},
      {false, testing::release("0.1.12")},
  };
  std::vector<std::chrono::seconds> sleeps;
  std::size_t next = 0;
  const auto sleep = [&](std::chrono::seconds pause) {
    sleeps.push_back(pause);
    if (next == std::size(cycles)) throw StopCycles{};
    app->fakes.statics.UPDATE_BUSY = cycles[next].busy;
    service.next_check = cycles[next].found;
    ++next;
  };
  EXPECT_THROW(run_update_cycles(app, sleep, err), StopCycles);

  EXPECT_EQ(sleeps, (std::vector<std::chrono::seconds>{std::chrono::seconds(2), std::chrono::seconds(21600),
                                                       std::chrono::seconds(21600), std::chrono::seconds(21600),
                                                       std::chrono::seconds(21600)}));
  EXPECT_EQ(service.checked.size(), 3u) << "the busy cycle made no check";
  EXPECT_EQ(err.str(), "updater: bad version\nupdater: timed out\n");
  EXPECT_EQ(service.checked[0].request.time_limit, std::chrono::seconds(20));
  EXPECT_EQ(app->fakes.statics.PENDING_UPDATE.take()->value().version, "0.1.12");
}

}  // namespace
}  // namespace vltr::updater
