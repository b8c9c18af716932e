#pragma once
// Debian's libargon2 as an independent Argon2 for tests.

#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "argon2.h"

namespace vltr::testing {

// Debian's libargon2, opened at run time: linking it would clash with the Argon2 core inside our own
// library, and binding it deeply keeps its calls inside itself. AddressSanitizer refuses deep binding; the
// library exports only its public entry points (none of which we define), so its calls stay inside it anyway.
class Libargon2 {
 public:
  using HashRaw = int (*)(std::uint32_t t, std::uint32_t m, std::uint32_t p, const void* pwd, std::size_t pwd_size,
                          const void* salt, std::size_t salt_size, void* out, std::size_t out_size);
  using Ctx = int (*)(argon2_context* context, argon2_type type);

  static const Libargon2& get() {
    static const Libargon2 library;
    return library;
  }

  bool loaded() const { return hash_raw != nullptr && ctx != nullptr; }

  HashRaw hash_raw = nullptr;
  Ctx ctx = nullptr;
  std::string problem;

 private:
  Libargon2() {
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kFlags = RTLD_NOW | RTLD_LOCAL;
#else
    constexpr int kFlags = RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND;
#endif
    // The entry points it calls itself must not resolve to definitions in this program.
    if (dlsym(RTLD_DEFAULT, "argon2_ctx") != nullptr || dlsym(RTLD_DEFAULT, "argon2_hash") != nullptr) {
      problem = "this program defines libargon2's entry points";
      return;
    }
    void* handle = dlopen("libargon2.so.1", kFlags);
    if (handle == nullptr) {
      const char* text = dlerror();
      problem = text != nullptr ? text : "dlopen failed";
      return;
    }
    hash_raw = reinterpret_cast<HashRaw>(dlsym(handle, "argon2id_hash_raw"));
    ctx = reinterpret_cast<Ctx>(dlsym(handle, "argon2_ctx"));
    if (!loaded()) problem = "libargon2.so.1 lacks argon2id_hash_raw or argon2_ctx";
  }
};

}  // namespace vltr::testing
