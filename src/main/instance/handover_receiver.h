#pragma once
// The running launch's reception of later launches, on a thread of its own: a slow or silent launch of
// the same user holds one of a few reading places, for HANDOVER_LIMIT at most, and never the window's main
// thread; however many launches arrive, the main thread has at most one of them to run at any time, and
// runs one at most once per HANDOVER_INTERVAL.

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "main/instance/single_instance.h"
#include "main/platform/main_thread.h"

namespace vltr::shell {

// The least time from the start of one run of a later launch on the main thread to the next. Each run
// brings the window forward (a round trip to the display server, then the window manager's activation);
// a flood of launches would otherwise repeat that without pause and keep the main thread busy.
inline constexpr std::chrono::milliseconds HANDOVER_INTERVAL{250};

class HandoverReceiver {
 public:
  // Takes every later launch that waits on listener and runs on_handover with what it sent on
  // main_thread. A launch that arrives while an earlier one still waits to run there, or less than
  // HANDOVER_INTERVAL after the last one began to run, adds nothing (it is taken and answered all the
  // same: the window has just been, or is about to be, brought forward).
  HandoverReceiver(std::unique_ptr<InstanceListener> listener, MainThread& main_thread,
                   std::function<void(const Handover&)> on_handover);
  // Stops taking launches at once: the socket is withdrawn, so that a later launch from now on starts
  // its own window; launches being read or waiting on the socket are cut off without being taken (they
  // claim again); a taken launch that has not yet run on the main thread is dropped; the thread is joined.
  ~HandoverReceiver();
  HandoverReceiver(const HandoverReceiver&) = delete;
  HandoverReceiver& operator=(const HandoverReceiver&) = delete;

 private:
  struct Waiting;  // the launch that waits to run on the main thread

  void receive();
  void take(Handover handover, int connection);

  std::unique_ptr<InstanceListener> listener_;
  MainThread& main_thread_;
  std::shared_ptr<Waiting> waiting_;  // shared with the job queued on the main thread
  int stop_[2] = {-1, -1};            // a pipe: writing to stop_[1] ends the thread
  std::thread thread_;
};

}  // namespace vltr::shell
