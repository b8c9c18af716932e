#pragma once
// The page's way to the commands: a script that the web view runs before the page's own scripts defines
// __SHELL__.core.invoke, which posts each call as JSON text to a message channel of the web view and
// settles its promise with the JSON text that comes back.

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "main/manifest/manifest.h"
#include "main/services/invocation.h"

namespace vltr::shell {

struct PageBridge {
  const AppManifest* manifest;
  std::string window;  // label of the window whose page calls
  WebKitWebView* view;
  std::function<bool(Invocation)> dispatch;
};

// Installs the script and the channel on manager; bridge must outlive it.
void install_page_bridge(WebKitUserContentManager* manager, PageBridge& bridge);

}  // namespace vltr::shell
