#pragma once
// The update thread: a first check shortly after the window is created, then one every six hours.

#include <chrono>
#include <functional>
#include <ostream>

#include "main/platform/app.h"
#include "main/update/check_for_update.h"

namespace vltr::updater {

inline constexpr std::chrono::seconds UPDATE_FIRST_DELAY{2};
// The pause after each cycle, whether its check succeeded, failed or was skipped.
inline constexpr std::chrono::seconds UPDATE_INTERVAL{21'600};

// One cycle: skipped while an install is under way; otherwise one check, whose error goes to err as
// "updater: ", the error and a line feed.
void run_update_cycle(const shell::AppHandle& app, std::ostream& err,
                      std::chrono::milliseconds time_limit = UPDATE_TIMEOUT);

// Waits UPDATE_FIRST_DELAY, then runs a cycle and waits UPDATE_INTERVAL, over and over; it ends only if
// sleep throws.
[[noreturn]] void run_update_cycles(const shell::AppHandle& app, const std::function<void(std::chrono::seconds)>& sleep,
                                    std::ostream& err);

// The body of the update thread: the cycles for the life of the process, errors on standard error.
[[noreturn]] void update_loop(const shell::AppHandle& app);

}  // namespace vltr::updater
