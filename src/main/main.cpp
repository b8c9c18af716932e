// The Veltranoma Wallet executable: the GTK shell around the program's main function.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "main/app/app_main.h"
#include "main/app/big_stack_thread.h"
#include "main/app/remote_inspector.h"
#include "main/bridge/command_bridge.h"
#include "main/gtk/automation.h"
#include "main/gtk/gtk_shell.h"
#include "main/manifest/app_manifest.h"
#include "main/update/update_loop.h"

namespace {

std::string working_directory() {
  std::vector<char> buffer(4096);
  return getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vltr::shell;
  const std::vector<std::string> args(argv, argv + argc);
  // First of all, before GTK or WebKit can read them. The one exception is a launch of the automation
  // build with --automation: WebKit's WebDriver reaches the program it drives through these settings.
  if (!automation_for_launch(args)) close_remote_inspector();
  GtkShellBuilder shell_builder(args, working_directory());
  const int code = app_main(StartUp{
      .run_on_manifest_thread =
          [](const std::function<void()>& job) { return run_on_thread_with_stack(MANIFEST_THREAD_STACK, job); },
      .build_manifest = app_manifest,
      .command_handler = dispatch_command,
      .update_loop = vltr::updater::update_loop,
      .shell_builder = shell_builder,
      .err = std::cerr,
  });
  // The update thread is never joined and may be inside a request: the exit handlers of the libraries it
  // uses (OpenSSL's among them) and the destructors of static objects must not run under it.
  std::fflush(nullptr);
  std::_Exit(code);
}
