#pragma once
// Serves the embedded page files on the page's own origin (vltr://localhost) to every web view of a
// web context.

#include <webkit2/webkit2.h>

#include "main/manifest/manifest.h"

namespace vltr::shell {

// Registers the page's scheme on context; the manifest must outlive the context.
void register_page_scheme(WebKitWebContext* context, const AppManifest& manifest);

}  // namespace vltr::shell
