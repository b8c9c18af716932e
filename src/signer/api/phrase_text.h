#pragma once
// A recovery phrase as typed: lower-cased, split at runs of white space, joined by single spaces.

#include <string_view>

#include "base/wipe.h"

namespace vltr::api {

SecretBytes NormalisePhrase(std::string_view typed);

}  // namespace vltr::api
