#pragma once
// The GTK 3 + WebKitGTK shell: the single-instance guard, GTK's event loop and the application on it.

#include <string>
#include <vector>

#include "main/platform/shell.h"

namespace vltr::shell {

class GtkShellBuilder final : public ShellBuilder {
 public:
  // This launch's arguments and working directory, handed to the running launch if there is one.
  GtkShellBuilder(std::vector<std::string> args, std::string cwd);

  Result<BuildOutcome> build(ShellParts parts, const AppManifest& manifest) override;

 private:
  std::vector<std::string> args_;
  std::string cwd_;
};

}  // namespace vltr::shell
