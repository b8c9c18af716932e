/*
 * Repeats the update check on a schedule and turns a failed one into a line of text. update_loop
 * supplies the real sleep and standard error to run_update_cycles, whose parameters let a caller
 * drive the schedule without waiting.
 */
#include "main/update/update_loop.h"

#include <iostream>
#include <string>
#include <thread>

#include "main/services/command_services.h"

namespace vltr::updater {

void run_update_cycle(const shell::AppHandle& app, std::ostream& err, std::chrono::milliseconds time_limit) {
  // A skipped cycle is not made up for: the next try comes after the usual pause.
  if (app->command_services().statics.UPDATE_BUSY.load()) return;
  if (Status checked = check_for_update(app, time_limit); !checked) {
    // One write for the whole line, so that it never mixes with another thread's output.
    err << "updater: " + checked.error() + "\n" << std::flush;
  }
}

void run_update_cycles(const shell::AppHandle& app, const std::function<void(std::chrono::seconds)>& sleep,
                       std::ostream& err) {
  sleep(UPDATE_FIRST_DELAY);
  while (true) {
    run_update_cycle(app, err);
    sleep(UPDATE_INTERVAL);
  }
}

void update_loop(const shell::AppHandle& app) {
  run_update_cycles(
      app, [](std::chrono::seconds pause) { std::this_thread::sleep_for(pause); }, std::cerr);
}

}  // namespace vltr::updater
