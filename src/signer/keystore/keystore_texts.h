#pragma once

namespace vltr {

// A wrong password and a changed text cannot be told apart; both read as this.
inline constexpr const char* kDecryptFailed = "could not decrypt key with given password";

}  // namespace vltr
