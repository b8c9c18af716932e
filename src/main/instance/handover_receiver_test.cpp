#include "main/instance/handover_receiver.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <vector>

#include "main/testing/command_fakes.h"
#include "main/testing/instance_peers.h"
#include "main/testing/looping_main_thread.h"
#include "main/testing/timed_claim.h"

namespace vltr::shell {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kId = "com.veltranoma.wallet";

class Delivered {
 public:
  void add(Handover handover) {
    const std::lock_guard<std::mutex> hold(mutex_);
    handovers_.push_back(std::move(handover));
    changed_.notify_all();
  }
  bool wait_for(std::size_t count, Clock::duration limit) {
    std::unique_lock<std::mutex> hold(mutex_);
    return changed_.wait_for(hold, limit, [&] { return handovers_.size() >= count; });
  }
  std::size_t count() {
    const std::lock_guard<std::mutex> hold(mutex_);
    return handovers_.size();
  }
  Handover at(std::size_t i) {
    const std::lock_guard<std::mutex> hold(mutex_);
    return handovers_.at(i);
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Handover> handovers_;
};

// The guard of a running launch in a folder of its own, with its receiver on a main thread of its own.
struct RunningLaunch {
  explicit RunningLaunch(std::function<void(const Handover&)> on_handover) {
    auto claim = claim_single_instance(folder.path(), kId, {});
    EXPECT_TRUE(claim.ok() && claim->listener);
    receiver = std::make_unique<HandoverReceiver>(std::move(claim->listener), main_thread, std::move(on_handover));
  }
  std::filesystem::path socket() const { return folder.path() / "com.veltranoma.wallet.sock"; }

  testing::TempFolder folder;
  testing::LoopingMainThread main_thread;
  std::unique_ptr<HandoverReceiver> receiver;
};

// A launch that connects and says nothing delays the next one by the hand-over's limit at most, and the
// receiver stops at once even while such a launch is connected.
TEST(HandoverReceiver, ASilentLaunchDelaysTheNextByTheLimitAtMost) {
  Delivered delivered;
  RunningLaunch running([&](const Handover& handover) { delivered.add(handover); });

  const int silent = testing::connect_to(running.socket());
  const auto started = Clock::now();
  const auto later = claim_single_instance(running.folder.path(), kId, {{"wallet", "--x"}, "/here"});
  ASSERT_TRUE(later.ok()) << later.error();
  EXPECT_EQ(later->listener, nullptr);
  ASSERT_TRUE(delivered.wait_for(1, HANDOVER_LIMIT + std::chrono::seconds(2)));
  EXPECT_LT(Clock::now() - started, HANDOVER_LIMIT + std::chrono::seconds(1));
  EXPECT_EQ(delivered.at(0).cwd, "/here");
  EXPECT_EQ(delivered.at(0).args, (std::vector<std::string>{"wallet", "--x"}));

  const int another = testing::connect_to(running.socket());
  std::this_thread::sleep_for(milliseconds(100));  // the receiver is reading it now
  const auto stopping = Clock::now();
  running.receiver.reset();
  EXPECT_LT(Clock::now() - stopping, milliseconds(500));
  close(another);
  close(silent);
}

// A later launch of the same user that sends its message a byte at a time is dropped once the whole
// hand-over has taken its limit, however often it sends.
TEST(HandoverReceiver, ALaunchThatTricklesItsMessageIsDroppedAtTheLimit) {
  Delivered delivered;
  RunningLaunch running([&](const Handover& handover) { delivered.add(handover); });
  const int client = testing::connect_to(running.socket());
  ASSERT_GE(client, 0);
  const auto started = Clock::now();
  // A byte every 100 ms, for 6 s or until the receiver has cut the connection off.
  testing::trickle(client, 6);
  EXPECT_LT(Clock::now() - started, HANDOVER_LIMIT + milliseconds(500));
  EXPECT_EQ(delivered.count(), 0u);
  close(client);
}

// Launches of the same user that connect, send a valid hand-over and close, as fast as they can from 16
// threads: the main thread has at most one of them to run at any time, and runs one at most once per
// HANDOVER_INTERVAL, so its loop never stalls for more than one run and nothing piles up in its queue; a
// real launch amid them is still taken and answered at once (though it may add nothing to the window).
TEST(HandoverReceiver, AFloodOfLaunchesNeitherStallsNorFillsTheMainThread) {
  const auto started = Clock::now();
  std::atomic<int> runs{0};
  RunningLaunch running([&](const Handover&) {
    std::this_thread::sleep_for(milliseconds(2));  // what bringing a window forward may cost
    ++runs;
  });
  const std::string message = encode_handover({{"wallet"}, "/flood"});
  std::atomic<bool> flooding{true};
  std::atomic<int> sent{0};
  std::vector<std::thread> flood;
  for (int i = 0; i < 16; ++i) {
    flood.emplace_back([&] {
      while (flooding) {
        const int fd = testing::connect_to(running.socket());
        if (fd >= 0 && send(fd, message.data(), message.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(message.size()))
          ++sent;
        if (fd >= 0) close(fd);
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const testing::TimedClaim amid = testing::timed_claim(running.folder.path(), kId);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  flooding = false;
  for (auto& thread : flood) thread.join();
  std::this_thread::sleep_for(std::chrono::seconds(1));  // the loop after the flood

  EXPECT_GT(sent.load(), 3000) << "the flood was too thin to mean anything";
  EXPECT_GT(runs.load(), 0);
  EXPECT_LE(runs.load(), (Clock::now() - started) / HANDOVER_INTERVAL + 1);
  EXPECT_EQ(amid.outcome, "handed over");
  EXPECT_LT(running.main_thread.worst_lateness(), milliseconds(500));
  EXPECT_LE(running.main_thread.most_queued(), 1u);
}

// A burst of later launches is taken whole, each answered at once, but only the first brings the window
// forward: the others arrive less than HANDOVER_INTERVAL after it began to run, and add nothing. A launch
// after a quiet interval brings it forward again, with what it sent.
TEST(HandoverReceiver, TheWindowIsBroughtForwardAtMostOncePerInterval) {
  Delivered delivered;
  RunningLaunch running([&](const Handover& handover) { delivered.add(handover); });
  const auto started = Clock::now();
  for (int i = 0; i < 20; ++i) {
    const auto later = claim_single_instance(running.folder.path(), kId, {{"wallet", "--burst"}, "/burst"});
    ASSERT_TRUE(later.ok()) << later.error();
    EXPECT_EQ(later->listener, nullptr);
  }
  // Every run the burst queued (each before its launch was answered) has begun.
  running.main_thread.run_and_wait([] {});
  const std::size_t burst_runs = delivered.count();
  EXPECT_GE(burst_runs, 1u);
  EXPECT_LE(burst_runs, (Clock::now() - started) / HANDOVER_INTERVAL + 1);
  EXPECT_EQ(delivered.at(0).args, (std::vector<std::string>{"wallet", "--burst"}));

  std::this_thread::sleep_for(HANDOVER_INTERVAL);
  const auto after = claim_single_instance(running.folder.path(), kId, {{"wallet", "--after"}, "/after"});
  ASSERT_TRUE(after.ok()) << after.error();
  ASSERT_TRUE(delivered.wait_for(burst_runs + 1, std::chrono::seconds(5)));
  EXPECT_EQ(delivered.at(burst_runs).args, (std::vector<std::string>{"wallet", "--after"}));
  EXPECT_EQ(delivered.at(burst_runs).cwd, "/after");
}

// Once the exit begins (the receiver goes while the process lives on), a later launch starts its own
// window: one that arrives afterwards, and one that was waiting on the socket at that moment.
TEST(HandoverReceiver, LaunchesDuringTheExitStartTheirOwnWindow) {
  for (const bool waiting_at_exit : {false, true}) {
    SCOPED_TRACE(waiting_at_exit ? "waiting when the exit begins" : "arriving after the exit began");
    Delivered delivered;
    RunningLaunch running([&](const Handover& handover) { delivered.add(handover); });
    // Silent launches hold every reading place, so that the later launch waits on the socket.
    std::vector<int> silent;
    for (int i = 0; i < 20; ++i)
      if (const int fd = testing::connect_to(running.socket(), SOCK_NONBLOCK); fd >= 0) silent.push_back(fd);
    std::thread exit([&] {
      std::this_thread::sleep_for(milliseconds(waiting_at_exit ? 300 : 0));
      running.receiver.reset();
    });
    if (!waiting_at_exit) exit.join();
    const testing::TimedClaim later = testing::timed_claim(running.folder.path(), kId);
    if (waiting_at_exit) exit.join();
    EXPECT_EQ(later.outcome, "listening");
    EXPECT_LT(later.took, HANDOVER_LIMIT);
    EXPECT_EQ(delivered.count(), 0u);
    for (const int fd : silent) close(fd);
  }
}

// The processor time this process has taken so far.
Clock::duration processor_time() {
  timespec used{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

// While the running launch has no descriptor left, a later launch that waits keeps the listener readable
// but cannot be accepted: the reader waits for descriptors to come back without taking the processor the
// while, and takes the launch once they are back, within the launch's limit.
TEST(HandoverReceiver, WithNoDescriptorLeftTheReaderWaitsWithoutSpinning) {
  testing::TempFolder folder;
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t running = fork();
  ASSERT_GE(running, 0);
  if (running == 0) {
    // The running launch, in a process of its own whose only busy thread can be its reader.
    close(report[0]);
    auto claim = claim_single_instance(folder.path(), kId, {});
    if (!claim || !claim->listener) _exit(10);
    pollfd waiting{claim->listener->fd(), POLLIN, 0};
    testing::QueuedMainThread main_thread;
    const HandoverReceiver receiver(std::move(claim->listener), main_thread, [](const Handover&) {});
    rlimit descriptors{};
    getrlimit(RLIMIT_NOFILE, &descriptors);
    rlimit none_left = descriptors;
    none_left.rlim_cur = static_cast<rlim_t>(dup(report[1]));  // the lowest free number, as a limit
    close(static_cast<int>(none_left.rlim_cur));
    if (setrlimit(RLIMIT_NOFILE, &none_left) != 0) _exit(11);
    (void)!write(report[1], "r", 1);
    if (poll(&waiting, 1, 5000) != 1) _exit(12);  // a later launch waits on the socket
    const Clock::duration used_before = processor_time();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long long used_ms = std::chrono::duration_cast<milliseconds>(processor_time() - used_before).count();
    setrlimit(RLIMIT_NOFILE, &descriptors);
    (void)!write(report[1], &used_ms, sizeof used_ms);
    pause();  // the reader takes the launch meanwhile; the test ends this process
    _exit(0);
  }
  close(report[1]);
  char ready = 0;
  ASSERT_EQ(read(report[0], &ready, 1), 1);
  auto later = std::async(std::launch::async, [&] { return testing::timed_claim(folder.path(), kId); });
  long long used_ms = -1;
  pollfd reported{report[0], POLLIN, 0};
  if (poll(&reported, 1, 10'000) == 1) (void)!read(report[0], &used_ms, sizeof used_ms);
  const testing::TimedClaim claim = later.get();
  kill(running, SIGKILL);
  waitpid(running, nullptr, 0);
  close(report[0]);

  EXPECT_GE(used_ms, 0) << "the running launch reported nothing";
  EXPECT_LT(used_ms, 100) << "milliseconds of processor time over one second without descriptors";
  EXPECT_EQ(claim.outcome, "handed over");
}

}  // namespace
}  // namespace vltr::shell
