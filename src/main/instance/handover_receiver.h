#pragma once
// The running launch's reception of later launches, on a thread of its own: a slow or silent launch of
// the same user holds only this thread, and only for HANDOVER_LIMIT, never the window's main thread.

#include <functional>
#include <memory>
#include <thread>

#include "main/instance/single_instance.h"

namespace vltr::shell {

class HandoverReceiver {
 public:
  // Takes every later launch that waits on listener and gives what it sent to deliver, on the receiver's
  // thread. listener must outlive the receiver.
  HandoverReceiver(InstanceListener& listener, std::function<void(Handover)> deliver);
  // Stops taking launches at once (a hand-over being read is dropped) and joins the thread.
  ~HandoverReceiver();
  HandoverReceiver(const HandoverReceiver&) = delete;
  HandoverReceiver& operator=(const HandoverReceiver&) = delete;

 private:
  void receive();

  InstanceListener& listener_;
  std::function<void(Handover)> deliver_;
  int stop_[2] = {-1, -1};  // a pipe: writing to stop_[1] ends the thread
  std::thread thread_;
};

}  // namespace vltr::shell
