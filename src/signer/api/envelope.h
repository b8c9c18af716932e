#pragma once
// The result envelope every function answers with, as JSON: {"ok":true,"value":...} or
// {"ok":false,"error":"..."}. The loader turns it into a new plain object.

#include "base/result.h"
#include "base/wipe.h"

namespace vltr::api {

// `value` holds the JSON text of the function's value.
SecretBytes Envelope(const Result<SecretBytes>& value);

}  // namespace vltr::api
