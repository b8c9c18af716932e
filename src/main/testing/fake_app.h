/*
 * Lets tests run code written against App and inspect the outcome through public fields. A
 * successful build stores the configuration and both handlers, which a test can then call as the
 * window system would, and creates the window that later lookups return. Commands run over the
 * fakes held here.
 */
#pragma once
// A running application without a window system: records the windows it was asked to build and the
// addresses it was asked to open, and can be told to fail either.

#include <memory>
#include <string>
#include <vector>

#include "main/platform/app.h"
#include "main/testing/command_fakes.h"

namespace vltr::shell::testing {

class FakeWindow final : public Window {
 public:
  // The call is recorded even when it is set to fail.
  Status unminimize() override {
    calls.push_back("unminimize");
    return unminimize_error.empty() ? Status{} : Status{error(unminimize_error)};
  }
  Status set_focus() override {
    calls.push_back("focus");
    return {};
  }

  std::string unminimize_error;
  std::vector<std::string> calls;
};

class FakeApp final : public App {
 public:
  Status build_window(const WindowConfig& config, NavigationHandler on_navigation,
                      NewWindowHandler on_new_window) override {
    // Fails before anything is stored, so a refused build leaves the earlier window and handlers
    // in place.
    if (!build_error.empty()) return error(build_error);
    built = config;
    navigation = std::move(on_navigation);
    new_window = std::move(on_new_window);
    main = std::make_shared<FakeWindow>();
    return {};
  }
  // Null for any other label, and for "main" until a build has succeeded.
  std::shared_ptr<Window> window(std::string_view label) override { return label == "main" ? main : nullptr; }
  Status open_url(const std::string& address) override {
    // Recorded before the result is chosen, so failed openings are listed too.
    opened.push_back(address);
    return open_error.empty() ? Status{} : Status{error(open_error)};
  }
  CommandServices& command_services() override { return fakes.services; }
  const AppManifest& manifest() const override { return app_manifest; }
  void clean_up_before_exit() override { ++clean_ups; }

  std::string build_error;
  std::string open_error;
  std::optional<WindowConfig> built;
  NavigationHandler navigation;
  NewWindowHandler new_window;
  std::shared_ptr<FakeWindow> main;
  std::vector<std::string> opened;
  int clean_ups = 0;
  AppManifest app_manifest;
  FakeServices fakes;
};

}  // namespace vltr::shell::testing
