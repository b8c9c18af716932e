#include "main/instance/handover_receiver.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace vltr::shell {

HandoverReceiver::HandoverReceiver(InstanceListener& listener, std::function<void(Handover)> deliver)
    : listener_(listener), deliver_(std::move(deliver)) {
  if (::pipe2(stop_, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  thread_ = std::thread([this] { receive(); });
}

HandoverReceiver::~HandoverReceiver() {
  (void)!::write(stop_[1], "s", 1);
  thread_.join();
  ::close(stop_[0]);
  ::close(stop_[1]);
}

void HandoverReceiver::receive() {
  for (;;) {
    pollfd ready[2] = {{listener_.fd(), POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (::poll(ready, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (ready[1].revents != 0) return;
    if (std::optional<Handover> handover = listener_.accept_handover(HANDOVER_LIMIT, stop_[0])) {
      deliver_(std::move(*handover));
    }
  }
}

}  // namespace vltr::shell
