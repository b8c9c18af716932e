// The program as the whole-program update test builds it: the same shell, bridge and updater, a probe page
// in place of the wallet page, and updater settings that point at the test's local HTTPS server (its
// address with a port, and the certificate authority the test makes) and at the test's own release key.
// They are compile definitions of this test program only: no build of the product can carry them.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "main/app/app_main.h"
#include "main/app/big_stack_thread.h"
#include "main/bridge/command_bridge.h"
#include "main/gtk/gtk_shell.h"
#include "main/manifest/app_manifest.h"
#include "main/update/update_loop.h"

namespace {

vltr::Result<vltr::shell::AppManifest> manifest_for_the_local_server() {
  auto manifest = vltr::shell::app_manifest();
  if (!manifest) return manifest;
  manifest->updater.endpoints = {VLTR_TEST_UPDATE_ENDPOINT};
  manifest->updater.extra_ca_file = VLTR_TEST_UPDATE_CA_FILE;
  manifest->updater.public_key = VLTR_TEST_UPDATE_PUBLIC_KEY;
  return manifest;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vltr::shell;
  GtkShellBuilder shell_builder(std::vector<std::string>(argv, argv + argc), "/");
  const int code = app_main(StartUp{
      .run_on_manifest_thread =
          [](const std::function<void()>& job) { return run_on_thread_with_stack(MANIFEST_THREAD_STACK, job); },
      .build_manifest = manifest_for_the_local_server,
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
