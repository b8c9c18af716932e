// The Veltranoma Wallet executable: the GTK shell around the program's main function.

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "main/app/app_main.h"
#include "main/app/big_stack_thread.h"
#include "main/app/remote_inspector.h"
#include "main/bridge/command_bridge.h"
#include "main/manifest/app_manifest.h"
#include "main/platform/gtk/gtk_shell.h"

namespace {

std::string working_directory() {
  std::vector<char> buffer(4096);
  return getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vltr::shell;
  // First of all, before GTK or WebKit can read it. Hook for the automation build: a launch of that build
  // with --automation keeps both settings, through which WebKit's WebDriver reaches the program.
  close_remote_inspector();
  GtkShellBuilder shell_builder(std::vector<std::string>(argv, argv + argc), working_directory());
  return app_main(StartUp{
      .run_on_manifest_thread =
          [](const std::function<void()>& job) { return run_on_thread_with_stack(MANIFEST_THREAD_STACK, job); },
      .build_manifest = app_manifest,
      .command_handler = dispatch_command,
      .shell_builder = shell_builder,
      .err = std::cerr,
  });
}
