#include "main/gtk/automation.h"

namespace vltr::shell {

// A build without the automation option: no launch can be driven, whatever its arguments.
AutomationSetup automation_for_launch(const std::vector<std::string>&) {
  return {};
}

}  // namespace vltr::shell
