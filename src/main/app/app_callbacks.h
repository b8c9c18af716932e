#pragma once
// The program's callbacks into the running shell: the setup step, the second-launch hand-over and the
// run callback.

#include <functional>
#include <string>
#include <vector>

#include "base/result.h"
#include "main/manifest/manifest.h"
#include "main/platform/app.h"
#include "main/platform/shell.h"

namespace vltr::shell {

inline constexpr const char* MAIN_WINDOW = "main";

// The body of the update thread; it never returns.
using UpdateLoop = std::function<void(const AppHandle&)>;

// Once the loop is ready: makes sure the data folder exists (a failure is left for the keystore commands
// to report), builds window "main" with its navigation and new-window handlers, then starts the update
// thread, which runs update_loop with its own handle of the application and is never joined. Errors:
// "missing main window config", the shell's text when the window cannot be built, or the system's when
// the thread cannot be started.
Status setup_app(const AppManifest& manifest, const AppHandle& app, const UpdateLoop& update_loop);

// A later launch handed over: un-minimise window "main", then focus it; its arguments and working
// directory are not used, and any error is ignored.
void on_second_instance(const AppHandle& app, const std::vector<std::string>& args, const std::string& cwd);

// The run callback: on "exit" it clears a copied secret that the clipboard still holds.
void on_run_event(const AppHandle& app, RunEvent event);

}  // namespace vltr::shell
