#include "main/instance/handover_receiver.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

#include "main/testing/command_fakes.h"

namespace vltr::shell {
namespace {

using Clock = std::chrono::steady_clock;

int connect_to(const std::filesystem::path& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  return fd;
}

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
  Handover at(std::size_t i) {
    const std::lock_guard<std::mutex> hold(mutex_);
    return handovers_.at(i);
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Handover> handovers_;
};

// A launch that connects and says nothing delays the next one by the hand-over's limit at most, and the
// receiver stops at once even while such a launch is connected.
TEST(HandoverReceiver, ASilentLaunchDelaysTheNextByTheLimitAtMost) {
  testing::TempFolder folder;
  auto claim = claim_single_instance(folder.path(), "com.veltranoma.wallet", {});
  ASSERT_TRUE(claim.ok() && claim->listener);
  Delivered delivered;
  auto receiver =
      std::make_unique<HandoverReceiver>(*claim->listener, [&](Handover handover) { delivered.add(handover); });

  const int silent = connect_to(folder.path() / "com.veltranoma.wallet.sock");
  const auto started = Clock::now();
  const auto later = claim_single_instance(folder.path(), "com.veltranoma.wallet", {{"wallet", "--x"}, "/here"});
  ASSERT_TRUE(later.ok()) << later.error();
  EXPECT_EQ(later->listener, nullptr);
  ASSERT_TRUE(delivered.wait_for(1, HANDOVER_LIMIT + std::chrono::seconds(2)));
  EXPECT_LT(Clock::now() - started, HANDOVER_LIMIT + std::chrono::seconds(1));
  EXPECT_EQ(delivered.at(0).cwd, "/here");
  EXPECT_EQ(delivered.at(0).args, (std::vector<std::string>{"wallet", "--x"}));

  const int another = connect_to(folder.path() / "com.veltranoma.wallet.sock");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the receiver is reading it now
  const auto stopping = Clock::now();
  receiver.reset();
  EXPECT_LT(Clock::now() - stopping, std::chrono::milliseconds(500));
  close(another);
  close(silent);
}

}  // namespace
}  // namespace vltr::shell
