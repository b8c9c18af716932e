/*
 * Checks when a failure marks a lock as poisoned, and that the keystore lock can be held for good,
 * held again and given back. Worker tasks that throw stand for failing holders, and a second
 * thread shows whether the lock is really held.
 */
#include "main/services/poisonable_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "main/services/native_statics.h"
#include "main/services/worker_pool.h"

namespace vltr::shell {
namespace {

TEST(PoisonableLock, AHolderThatFailsPoisonsItForEveryLaterTaking) {
  PoisonableLock<int> lock;
  { *lock.take() = 1; }
  EXPECT_FALSE(lock.take().poisoned()) << "an ordinary release";
  {
    // With one worker, the second task can start only after the first has unwound and its guard
    // has set the poison mark. Waiting for next_ran therefore orders the checks below after the
    // failure.
    WorkerPool pool(1);
    pool.spawn([&] {
      auto guard = lock.take();
      *guard = 2;
      throw std::runtime_error("the task fails");
    });
    std::promise<void> next_ran;
    pool.spawn([&] { next_ran.set_value(); });  // the worker survives the failure
    next_ran.get_future().wait();
  }
  auto guard = lock.take();
  EXPECT_TRUE(guard.poisoned());
  EXPECT_EQ(*guard, 2) << "the value stays reachable";
}

TEST(PoisonableLock, FailingWithoutHoldingItDoesNotPoison) {
  PoisonableLock<int> lock;
  try {
    auto guard = lock.take();
    // The move hands the mutex to moved, so guard's destructor neither unlocks nor poisons.
    auto moved = std::move(guard);
  } catch (...) {
  }
  try {
    { auto guard = lock.take(); }
    // The inner scope has already ended the guard, so no destructor sees this exception in flight.
    throw std::runtime_error("after the release");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(lock.take().poisoned());
}

TEST(PoisonableLock, HoldingTheKeystoreLockForGoodIsTakenOnce) {
  NativeStatics statics;
  hold_keystore_lock_for_good(statics);
  hold_keystore_lock_for_good(statics);  // a second call does not wait for itself
  EXPECT_TRUE(statics.keystore_held_for_good.has_value());
}

TEST(PoisonableLock, TheKeystoreLockHeldForGoodCanBeGivenBack) {
  NativeStatics statics;
  give_back_keystore_lock(statics);  // not held: nothing happens
  for (int round = 0; round < 2; ++round) {
    hold_keystore_lock_for_good(statics);
    std::atomic<bool> saved = false;
    std::thread save([&] {
      const KeystoreGuard keystore = lock_keystore(statics);
      saved = true;
    });
    // Gives the thread time to reach the lock. A slow start cannot fail the check below, because
    // saved stays false either way.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(saved) << "a save waits while the lock is held, round " << round;
    give_back_keystore_lock(statics);
    save.join();
    EXPECT_TRUE(saved) << round;
  }
}

}  // namespace
}  // namespace vltr::shell
