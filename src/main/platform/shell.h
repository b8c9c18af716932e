#pragma once
// The web-view application shell that start-up assembles: a builder that takes the program's callbacks
// and manifest, and the event loop it then runs.

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "base/result.h"
#include "main/manifest/manifest.h"
#include "main/platform/app.h"

namespace vltr::shell {

struct Invocation;  // main/services/invocation.h

enum class RunEvent {
  ready,  // once, when the loop runs and before any window exists
  exit,   // once, when the loop is about to end
};

struct ShellParts {
  // Called on the main thread when a later launch hands over (its arguments and working directory).
  std::function<void(const AppHandle&, const std::vector<std::string>&, const std::string&)> on_second_instance;
  // The program's command handler: false for a command name it does not know.
  std::function<bool(CommandServices&, Invocation)> command_handler;
  // Runs once on the main thread when the loop is ready; an error stops the program.
  std::function<Status(const AppHandle&)> setup;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Runs the event loop, passing every event to on_event, until it ends. An error when the setup step
  // failed (no window is then shown).
  virtual Status run(const std::function<void(const AppHandle&, RunEvent)>& on_event) = 0;
};

// A later launch that gave its turn to the running program; it ends with exit code 0.
struct HandedOver {};

using BuildOutcome = std::variant<std::unique_ptr<Shell>, HandedOver>;

class ShellBuilder {
 public:
  virtual ~ShellBuilder() = default;
  // Installs the single-instance guard first: a later launch hands over here, before any window or
  // display is touched. Otherwise the shell, or an error whose text describes why it cannot be built.
  virtual Result<BuildOutcome> build(ShellParts parts, const AppManifest& manifest) = 0;
};

}  // namespace vltr::shell
