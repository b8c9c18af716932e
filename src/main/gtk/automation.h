#pragma once
// WebKit's own WebDriver server (WebKitWebDriver) drives the real program in the end-to-end tests. Only a
// build with the automation option compiles that in (automation.cpp; automation_off.cpp otherwise), and
// only a launch started with --automation uses it: a person's launch is never open to a driver.

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

namespace vltr::shell {

// Allows automation on the context and hands every session the view that driven_view gives (the main
// window's; null while there is none). The views of a driven launch are made controlled by automation.
using AutomationSetup = std::function<void(WebKitWebContext* context, std::function<WebKitWebView*()> driven_view)>;

// The setup when this build has automation and the launch's arguments ask for it; empty otherwise.
AutomationSetup automation_for_launch(const std::vector<std::string>& args);

}  // namespace vltr::shell
