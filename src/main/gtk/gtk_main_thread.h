#pragma once
// The main thread as GLib's default main context: jobs from workers are queued on it and run by the
// event loop (or by a dialog's nested loop) on the thread that made this object.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "main/platform/main_thread.h"

namespace vltr::shell {

class GtkMainThread final : public MainThread {
 public:
  // Made on the main thread; that thread is the one jobs run on.
  GtkMainThread();

  void post(std::function<void()> job) override;
  bool run_and_wait(std::function<void()> job) override;

  // Called on the main thread once the event loop has ended: queued jobs are dropped when they come up,
  // later ones are not queued, and workers waiting for one return at once.
  void stop();

 private:
  static int run_job(void* job);

  const std::thread::id main_id_;
  std::mutex mutex_;
  std::condition_variable finished_;
  bool stopped_ = false;
};

}  // namespace vltr::shell
