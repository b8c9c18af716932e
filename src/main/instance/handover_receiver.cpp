#include "main/instance/handover_receiver.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/owned_fd.h"

namespace vltr::shell {
namespace {

// How many later launches are read at once. Each holds at most MAX_HANDOVER_BYTES for HANDOVER_LIMIT at
// most; while all places are held, further launches wait in the socket's backlog.
constexpr std::size_t READING_PLACES = 8;
// How long the reader leaves the listener alone once the process had no descriptor for a waiting launch,
// which keeps the listener readable: short beside the HANDOVER_LIMIT that launch still has (it is taken
// this long at most after descriptors come back), long enough that the reader wakes only ten times a
// second while they stay scarce.
constexpr auto NO_DESCRIPTOR_PAUSE = std::chrono::milliseconds(100);

using Clock = std::chrono::steady_clock;

struct Reading {
  OwnedFd connection;
  Clock::time_point deadline;
  std::string bytes;
};

enum class Progress { more, whole, dropped };

// Reads what has arrived: the whole message once the launch has closed its side, dropped on an error or
// beyond MAX_HANDOVER_BYTES.
Progress read_more(Reading& reading) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = recv(reading.connection.get(), buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return Progress::more;
    if (n < 0) return Progress::dropped;
    if (n == 0) return Progress::whole;
    reading.bytes.append(buffer, static_cast<std::size_t>(n));
    if (reading.bytes.size() > MAX_HANDOVER_BYTES) return Progress::dropped;
  }
}

// Milliseconds until the earliest of the readings' deadlines and `until` (none: -1, wait for ever).
int time_left(const std::vector<Reading>& readings, std::optional<Clock::time_point> until) {
  for (const Reading& reading : readings)
    if (!until || reading.deadline < *until) until = reading.deadline;
  if (!until) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now()).count();
  return static_cast<int>(std::max<decltype(left)>(left, 0));
}

}  // namespace

struct HandoverReceiver::Waiting {
  explicit Waiting(std::function<void(const Handover&)> run_it) : on_handover(std::move(run_it)) {}

  std::mutex mutex;
  std::optional<Handover> handover;
  Clock::time_point last_run = Clock::time_point::min();  // when the last launch began to run
  const std::function<void(const Handover&)> on_handover;

  // Keeps taken to run unless a launch already waits, or the last one began to run less than
  // HANDOVER_INTERVAL ago; true when it is kept, and a run must be queued.
  bool keep(Handover&& taken) {
    const std::lock_guard<std::mutex> hold(mutex);
    if (handover || Clock::now() < last_run + HANDOVER_INTERVAL) return false;
    handover = std::move(taken);
    return true;
  }

  void run() {
    std::optional<Handover> taken;
    {
      const std::lock_guard<std::mutex> hold(mutex);
      taken.swap(handover);
      if (taken) last_run = Clock::now();
    }
    if (taken) on_handover(*taken);
  }
};

HandoverReceiver::HandoverReceiver(std::unique_ptr<InstanceListener> listener, MainThread& main_thread,
                                   std::function<void(const Handover&)> on_handover)
    : listener_(std::move(listener)),
      main_thread_(main_thread),
      waiting_(std::make_shared<Waiting>(std::move(on_handover))) {
  if (::pipe2(stop_, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  thread_ = std::thread([this] { receive(); });
}

HandoverReceiver::~HandoverReceiver() {
  listener_->withdraw();
  (void)!::write(stop_[1], "s", 1);
  thread_.join();
  {
    const std::lock_guard<std::mutex> hold(waiting_->mutex);
    waiting_->handover.reset();
  }
  ::close(stop_[0]);
  ::close(stop_[1]);
}

void HandoverReceiver::receive() {
  std::vector<Reading> readings;
  std::optional<Clock::time_point> accept_again;  // the listener's pause for want of descriptors
  for (;;) {
    if (accept_again && Clock::now() >= *accept_again) accept_again.reset();
    const bool accepting = readings.size() < READING_PLACES && !accept_again;
    std::vector<pollfd> ready{{stop_[0], POLLIN, 0}, {accepting ? listener_->fd() : -1, POLLIN, 0}};
    for (const Reading& reading : readings) ready.push_back({reading.connection.get(), POLLIN, 0});
    if (::poll(ready.data(), ready.size(), time_left(readings, accept_again)) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (ready[0].revents != 0) return;

    const Clock::time_point now = Clock::now();
    std::vector<Reading> still_reading;
    for (std::size_t i = 0; i < readings.size(); ++i) {
      Reading& reading = readings[i];
      const Progress progress = ready[i + 2].revents != 0 ? read_more(reading) : Progress::more;
      if (progress == Progress::whole) {
        if (std::optional<Handover> handover = decode_handover(reading.bytes))
          take(std::move(*handover), reading.connection.get());
      } else if (progress == Progress::more && now < reading.deadline) {
        still_reading.push_back(std::move(reading));
      }
    }
    readings = std::move(still_reading);

    if (ready[1].revents == 0) continue;
    while (readings.size() < READING_PLACES) {
      const InstanceListener::Accepted launch = listener_->accept_launch();
      if (launch.no_descriptor_left) accept_again = Clock::now() + NO_DESCRIPTOR_PAUSE;
      if (launch.connection < 0) break;
      readings.push_back({OwnedFd(launch.connection), Clock::now() + HANDOVER_LIMIT, {}});
    }
  }
}

void HandoverReceiver::take(Handover handover, int connection) {
  if (waiting_->keep(std::move(handover))) main_thread_.post([waiting = waiting_] { waiting->run(); });
  // Told only now: a launch that ends with exit code 0 has the window brought forward for it, by a
  // hand-over on its way to the main thread (its own or an earlier one) or by one that began to run there
  // less than HANDOVER_INTERVAL before.
  (void)::send(connection, &HANDOVER_TAKEN, 1, MSG_NOSIGNAL);
}

}  // namespace vltr::shell
