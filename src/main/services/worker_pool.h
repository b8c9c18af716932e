#pragma once
// The async run time of the commands: a fixed set of worker threads that take tasks in arrival order.
// A task blocked on a dialog or on the keystore lock holds its worker; the others go on.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "main/services/task_runner.h"

namespace vltr::shell {

class WorkerPool final : public TaskRunner {
 public:
  explicit WorkerPool(std::size_t workers);
  // Stops the pool (see stop()).
  ~WorkerPool() override;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Dropped once the pool has stopped.
  void spawn(std::function<void()> task) override;

  // Called when the program's window has gone: tasks not yet started are dropped, tasks under way are
  // waited for and the workers joined. Later calls do nothing.
  void stop();

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace vltr::shell
