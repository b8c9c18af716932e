/*
 * Takes the program from start-up to its exit code in a fixed order: manifest, shell, event loop.
 * A failure at any of these steps writes one line to the error stream and ends with EXIT_FATAL.
 * The window and the update thread come later, when the shell calls the setup part.
 */
#include "main/app/app_main.h"

#include <optional>
#include <utility>

#include "main/app/app_callbacks.h"

namespace vltr::shell {
namespace {

int fatal(std::ostream& err, const std::string& message) {
  err << message << '\n';
  err.flush();
  return EXIT_FATAL;
}

}  // namespace

int app_main(const StartUp& start) {
  // Stays empty if the job never ran, which is reported below as "no result".
  std::optional<Result<AppManifest>> built;
  if (Status thread = start.run_on_manifest_thread([&] { built.emplace(start.build_manifest()); }); !thread)
    return fatal(start.err, "unable to create thread with 8MiB stack: " + thread.error());
  if (!built || !*built)
    return fatal(start.err, "failed to build the application manifest: " + (built ? built->error() : "no result"));
  // Declared before the shell, and so destroyed after it, because the setup function keeps a
  // reference to it.
  const AppManifest manifest = std::move(*built).value();

  ShellParts parts{
      .on_second_instance = on_second_instance,
      .command_handler = start.command_handler,
      .setup = [&manifest, &start](const AppHandle& app) { return setup_app(manifest, app, start.update_loop); },
  };
  auto shell = start.shell_builder.build(std::move(parts), manifest);
  if (!shell) return fatal(start.err, "error while building Veltranoma Wallet: " + shell.error());
  if (std::holds_alternative<HandedOver>(*shell)) return EXIT_OK;

  if (Status run = std::get<std::unique_ptr<Shell>>(*shell)->run(on_run_event); !run)
    return fatal(start.err, "error while running Veltranoma Wallet: " + run.error());
  return EXIT_OK;
}

}  // namespace vltr::shell
