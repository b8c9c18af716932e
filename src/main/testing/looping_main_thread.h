#pragma once
// A main thread of its own that runs as an event loop runs: on each turn it takes every job queued since
// the last turn and runs them, then fires its timer if that is due. How late the timer is (fired, or
// still waiting behind jobs) is how long the loop stalled; how many jobs waited at once is what the queue
// cost. Jobs still queued when it goes are dropped.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "main/platform/main_thread.h"

namespace vltr::shell::testing {

class LoopingMainThread final : public MainThread {
 public:
  using Clock = std::chrono::steady_clock;

  explicit LoopingMainThread(Clock::duration tick = std::chrono::milliseconds(10)) : tick_(tick) {
    thread_ = std::thread([this] { loop(); });
  }
  ~LoopingMainThread() override {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  void post(std::function<void()> job) override {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      queue_.push_back(std::move(job));
      most_queued_ = std::max(most_queued_, queue_.size());
    }
    changed_.notify_all();
  }
  bool run_and_wait(std::function<void()> job) override {
    std::promise<void> done;
    post([&] {
      job();
      done.set_value();
    });
    done.get_future().wait();
    return true;
  }

  // The longest the timer has been late so far.
  Clock::duration worst_lateness() {
    const std::lock_guard<std::mutex> hold(mutex_);
    return std::max(worst_lateness_, Clock::now() - due_);
  }
  // The most jobs that have waited in the queue at once so far.
  std::size_t most_queued() {
    const std::lock_guard<std::mutex> hold(mutex_);
    return most_queued_;
  }

 private:
  void loop() {
    std::unique_lock<std::mutex> hold(mutex_);
    while (!stopping_) {
      changed_.wait_until(hold, due_, [&] { return stopping_ || !queue_.empty(); });
      std::deque<std::function<void()>> jobs;
      jobs.swap(queue_);
      hold.unlock();
      for (auto& job : jobs) {
        if (stopping_) break;
        job();
      }
      const Clock::time_point now = Clock::now();
      hold.lock();
      if (now >= due_) {
        worst_lateness_ = std::max(worst_lateness_, now - due_);
        due_ = now + tick_;
      }
    }
  }

  const Clock::duration tick_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
  std::atomic<bool> stopping_ = false;
  Clock::time_point due_ = Clock::now() + tick_;
  Clock::duration worst_lateness_{};
  std::size_t most_queued_ = 0;
  std::thread thread_;
};

}  // namespace vltr::shell::testing
