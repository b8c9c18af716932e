#pragma once
// A mutual-exclusion lock around a value that remembers when a holder ended by an unrecoverable
// failure (an exception leaving the holder's scope) while holding it. Every later taking still gets
// the value, together with the news that an earlier holder failed inside.

#include <atomic>
#include <exception>
#include <mutex>

namespace vltr::shell {

inline constexpr const char* POISONED_LOCK_TEXT = "poisoned lock: another task failed inside";

namespace poisoning {
inline thread_local unsigned poisoned_here = 0;
}  // namespace poisoning

// How many times a failure on the calling thread has poisoned a lock. A task runner compares it before
// and after a task that failed to tell whether the task failed while holding a lock.
inline unsigned locks_poisoned_on_this_thread() {
  return poisoning::poisoned_here;
}

template <class T>
class PoisonableLock {
 public:
  class Guard {
   public:
    explicit Guard(PoisonableLock& lock) : lock_(&lock), hold_(lock.mutex_), failures_(std::uncaught_exceptions()) {
      poisoned_ = lock.poisoned_.load();
    }
    Guard(Guard&& other) noexcept = default;
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
      if (hold_.owns_lock() && std::uncaught_exceptions() > failures_) {
        lock_->poisoned_.store(true);
        ++poisoning::poisoned_here;
      }
    }

    // True when an earlier holder failed while holding the lock.
    bool poisoned() const { return poisoned_; }
    T& operator*() { return lock_->value_; }
    T* operator->() { return &lock_->value_; }

   private:
    PoisonableLock* lock_;
    std::unique_lock<std::mutex> hold_;
    int failures_;
    bool poisoned_ = false;
  };

  PoisonableLock() = default;
  PoisonableLock(const PoisonableLock&) = delete;
  PoisonableLock& operator=(const PoisonableLock&) = delete;

  // Blocks until the lock is free.
  Guard take() { return Guard(*this); }

 private:
  std::mutex mutex_;
  std::atomic<bool> poisoned_{false};
  T value_{};
};

}  // namespace vltr::shell
