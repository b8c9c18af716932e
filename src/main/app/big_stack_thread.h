#pragma once
// Runs one job on a thread of its own with a given stack size and waits for it.

#include <cstddef>
#include <functional>

#include "base/result.h"

namespace vltr::shell {

inline constexpr std::size_t MANIFEST_THREAD_STACK = 8 * 1024 * 1024;

// An error with the system's text when the thread cannot be created; the job has then not run.
Status run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& job);

}  // namespace vltr::shell
