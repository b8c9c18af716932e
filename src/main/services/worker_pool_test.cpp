#include "main/services/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace vltr::shell {
namespace {

// Calls its function when the last copy of the task holding it goes, whether the task ran or not.
class WhenGone {
 public:
  explicit WhenGone(std::function<void()> gone) : gone_(std::move(gone)) {}
  ~WhenGone() { gone_(); }

 private:
  std::function<void()> gone_;
};

// At exit a task under way ends before the pool is gone (it may use what the pool's owner holds), and a
// task still queued never starts: the window it would answer is gone.
TEST(WorkerPool, EndingWaitsForTheRunningTaskAndDropsTheQueuedOnes) {
  std::optional<WorkerPool> pool(std::in_place, 1);
  std::promise<void> started;
  std::promise<void> release;
  std::atomic<bool> running_ended = false;
  pool->spawn([&, released = release.get_future().share()] {
    started.set_value();
    released.wait();
    running_ended = true;
  });
  started.get_future().wait();

  std::atomic<bool> queued_ran = false;
  std::promise<void> queued_gone;
  {
    auto gone = std::make_shared<WhenGone>([&] { queued_gone.set_value(); });
    pool->spawn([gone, &queued_ran] { queued_ran = true; });
  }
  std::thread ending([&] { pool.reset(); });
  // The queued task is let go while the running one still runs (a bounded wait, so that a pool that
  // keeps it fails here instead of hanging).
  const bool dropped = queued_gone.get_future().wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  EXPECT_FALSE(running_ended);
  release.set_value();
  ending.join();
  EXPECT_TRUE(dropped);
  EXPECT_TRUE(running_ended) << "the pool was gone before its running task ended";
  EXPECT_FALSE(queued_ran);
}

TEST(WorkerPool, RunsTasksOnItsWorkersUntilStopped) {
  WorkerPool pool(2);
  std::promise<std::thread::id> ran_on;
  pool.spawn([&] { ran_on.set_value(std::this_thread::get_id()); });
  EXPECT_NE(ran_on.get_future().get(), std::this_thread::get_id());

  pool.stop();
  bool ran = false;
  pool.spawn([&] { ran = true; });
  pool.stop();
  EXPECT_FALSE(ran) << "a task spawned after the stop never runs";
}

}  // namespace
}  // namespace vltr::shell
