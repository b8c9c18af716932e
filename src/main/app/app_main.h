#pragma once
// The program's main function: builds the manifest, assembles the shell and runs its event loop.

#include <functional>
#include <ostream>

#include "base/result.h"
#include "main/manifest/manifest.h"
#include "main/platform/shell.h"

namespace vltr::shell {

inline constexpr int EXIT_OK = 0;
// The program's code for an unrecoverable start-up failure; the reason goes to the standard error stream.
inline constexpr int EXIT_FATAL = 101;

struct StartUp {
  // Runs the manifest's building on a thread with an 8 MiB stack and waits for it.
  std::function<Status(const std::function<void()>&)> run_on_manifest_thread;
  std::function<Result<AppManifest>()> build_manifest;
  std::function<bool(CommandServices&, Invocation)> command_handler;
  // The body of the update thread that the setup step starts.
  std::function<void(const AppHandle&)> update_loop;
  ShellBuilder& shell_builder;
  std::ostream& err;
};

// The process's exit code: 0 when the event loop ended or a later launch handed over, 101 when start-up
// failed.
int app_main(const StartUp& start);

}  // namespace vltr::shell
