#pragma once
// The async run time: runs command tasks on worker threads, never on the main thread.

#include <functional>

namespace vltr::shell {

class TaskRunner {
 public:
  virtual ~TaskRunner() = default;
  // Starts task on a worker and returns at once; nobody waits for it or keeps a handle to it.
  virtual void spawn(std::function<void()> task) = 0;
};

}  // namespace vltr::shell
