#pragma once
// Builds the application manifest of this program from the compiled-in page and the build settings.

#include "base/result.h"
#include "main/manifest/manifest.h"

namespace vltr::shell {

// The manifest, or an error text naming what in the compiled-in configuration is unusable.
Result<AppManifest> app_manifest();

}  // namespace vltr::shell
