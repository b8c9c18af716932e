#pragma once
// Builds the application manifest of this program from the compiled-in page and the build settings.

#include "main/manifest/manifest.h"
#include "signer/result.h"

namespace vltr::shell {

// The manifest, or an error text naming what in the compiled-in configuration is unusable.
Result<AppManifest> app_manifest();

}  // namespace vltr::shell
