#pragma once
// The thread that owns the window system. Dialogs, the clipboard and every reply to the page belong to
// it; worker threads reach it only through this interface.

#include <functional>

namespace vltr::shell {

class MainThread {
 public:
  virtual ~MainThread() = default;

  // Queues job to run on the main thread and returns at once. A job queued after the main thread has
  // stopped running jobs is dropped.
  virtual void post(std::function<void()> job) = 0;

  // Runs job on the main thread and waits until it has run; on the main thread itself it runs job
  // directly. False when job did not run because the main thread has stopped running jobs.
  virtual bool run_and_wait(std::function<void()> job) = 0;
};

}  // namespace vltr::shell
