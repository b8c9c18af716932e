#pragma once
// Stand-ins for the platform that the command tests drive: scripted dialogs, a clipboard of one text, a
// main thread that is the test's own thread, and a private keystore folder per test.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/testing/temp_folder.h"
#include "main/services/command_services.h"
#include "main/services/invocation.h"
#include "main/services/worker_pool.h"
#include "main/transport/page_message.h"

namespace vltr::shell {

// How a failed expectation shows a reply.
inline void PrintTo(const Reply& reply, std::ostream* out) {
  *out << (reply.ok ? "value " : "failure ") << reply.text;
}

}  // namespace vltr::shell

namespace vltr::shell::testing {

// The base's temporary folder, named with the other fakes: the shell's tests reach it as testing::TempFolder.
using vltr::testing::TempFolder;

// Answers each dialog from a script (or fails, if asked to) and records what it was shown. With hold() set, a
// confirmation waits until release() (for tests of what goes on while a dialog is open).
class FakeDialogs final : public Dialogs {
 public:
  bool confirm_dialog(const ConfirmDialog& dialog) override {
    if (fail) throw std::runtime_error("the dialog failed");
    std::unique_lock<std::mutex> hold(mutex_);
    confirms.push_back(dialog);
    changed_.notify_all();
    changed_.wait(hold, [&] { return !holding_; });
    return answer;
  }
  Result<std::optional<std::filesystem::path>> choose_save_path(const SaveDialog& dialog) override {
    if (fail) throw std::runtime_error("the dialog failed");
    const std::lock_guard<std::mutex> hold(mutex_);
    saves.push_back(dialog);
    return save_answer;
  }

  void hold() { holding_ = true; }
  void release() {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      holding_ = false;
    }
    changed_.notify_all();
  }
  void wait_for_confirms(std::size_t count) {
    std::unique_lock<std::mutex> hold(mutex_);
    changed_.wait(hold, [&] { return confirms.size() >= count; });
  }
  std::size_t confirm_count() {
    const std::lock_guard<std::mutex> hold(mutex_);
    return confirms.size();
  }

  bool answer = true;
  // Both dialogs fail with an exception instead of answering.
  bool fail = false;
  Result<std::optional<std::filesystem::path>> save_answer = std::optional<std::filesystem::path>();
  std::vector<ConfirmDialog> confirms;
  std::vector<SaveDialog> saves;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_ = false;
};

// A clipboard that holds one text and remembers whether the program put it there as a secret; putting
// and emptying fail on request, and every use by the program is counted.
class FakeClipboard final : public Clipboard {
 public:
  bool put_secret_text(std::string_view utf8) override {
    ++uses;
    if (fail_put) return false;
    contents = std::string(utf8);
    marked_secret = true;
    return true;
  }
  std::optional<std::string> text() override {
    ++uses;
    return contents;
  }
  bool clear() override {
    ++uses;
    if (fail_clear) return false;
    contents.reset();
    marked_secret = false;
    return true;
  }

  // Another program replaces the contents.
  void copied_by_user(const std::string& text) {
    contents = text;
    marked_secret = false;
  }

  std::optional<std::string> contents;
  bool marked_secret = false;
  int uses = 0;
  bool fail_put = false;
  bool fail_clear = false;
};

// The test's own thread is the main thread; jobs from other threads wait in a queue until run_queued().
class QueuedMainThread final : public MainThread {
 public:
  void post(std::function<void()> job) override {
    if (std::this_thread::get_id() == id_) {
      job();
      return;
    }
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      queue_.push_back(std::move(job));
    }
    changed_.notify_all();
  }
  bool run_and_wait(std::function<void()> job) override {
    if (std::this_thread::get_id() == id_) {
      job();
      return true;
    }
    std::mutex done_mutex;
    std::condition_variable done_changed;
    bool done = false;
    post([&] {
      job();
      const std::lock_guard<std::mutex> hold(done_mutex);
      done = true;
      done_changed.notify_all();
    });
    std::unique_lock<std::mutex> hold(done_mutex);
    done_changed.wait(hold, [&] { return done; });
    return true;
  }
  // Waits until at least count jobs are queued.
  void wait_for_queued(std::size_t count) {
    std::unique_lock<std::mutex> hold(mutex_);
    changed_.wait(hold, [&] { return queue_.size() >= count; });
  }
  void run_queued() {
    std::deque<std::function<void()>> jobs;
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      jobs.swap(queue_);
    }
    for (auto& job : jobs) job();
  }

 private:
  const std::thread::id id_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
};

// Runs each task at once on the calling thread.
class InlineTasks final : public TaskRunner {
 public:
  void spawn(std::function<void()> task) override { task(); }
};

// An invocation of command with the arguments of arguments_json (a JSON object), read as the page's
// message is read.
inline Invocation invocation_of(const std::string& command, std::string_view arguments_json, Responder respond) {
  const std::string message =
      R"({"cmd":)" + nlohmann::json(command).dump() + R"(,"args":)" + std::string(arguments_json) + "}";
  std::optional<PageMessage> read = read_page_message(message);
  if (!read) throw std::invalid_argument("not a page message: " + message);
  return Invocation{command, std::move(read->arguments), std::move(respond)};
}

// A set of command services over the fakes, with a clock that moves one second per reading.
struct FakeServices {
  explicit FakeServices(TaskRunner* runner = nullptr)
      : services{statics,
                 [this]() -> Result<std::filesystem::path> { return folder.path(); },
                 dialogs,
                 clipboard,
                 main_thread,
                 runner != nullptr ? *runner : inline_tasks,
                 [this] { return clock += std::chrono::seconds(1); }} {}

  std::filesystem::path keystore() const { return folder.path() / "keystore.json"; }

  TempFolder folder;
  NativeStatics statics;
  FakeDialogs dialogs;
  FakeClipboard clipboard;
  QueuedMainThread main_thread;
  InlineTasks inline_tasks;
  std::chrono::nanoseconds clock{std::chrono::seconds(1'700'000'000)};
  CommandServices services;
};

// Collects the replies of invocations, from any thread.
class Replies {
 public:
  Responder responder(int id) {
    return [this, id](Reply reply) {
      const std::lock_guard<std::mutex> hold(mutex_);
      replies_[id] = std::move(reply);
    };
  }
  std::optional<Reply> of(int id) {
    const std::lock_guard<std::mutex> hold(mutex_);
    const auto found = replies_.find(id);
    return found == replies_.end() ? std::nullopt : std::optional<Reply>(found->second);
  }

 private:
  std::mutex mutex_;
  std::map<int, Reply> replies_;
};

// An acceptable keystore text of the wallet whose address digits are all digit; salt varies the bytes
// as a new password would.
inline std::string keystore_text(char digit, const std::string& salt = "5555") {
  return R"({"address":"Q)" + std::string(128, digit) + R"(","crypto":{"kdf":"argon2id","salt":")" + salt + R"("}})";
}

// The short address of the wallet of keystore_text(digit).
inline std::string short_of(char digit) {
  return "Q" + std::string(10, digit) + "\u2026" + std::string(8, digit);
}

// Makes a lock poisoned the way a failing task does: by failing while it holds it.
template <class Lock>
void poison(Lock& lock) {
  try {
    auto guard = lock.take();
    throw std::runtime_error("task failed");
  } catch (const std::runtime_error&) {
  }
}

}  // namespace vltr::shell::testing
