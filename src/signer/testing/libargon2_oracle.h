#pragma once
// Debian's libargon2 as an independent Argon2id for tests. It is opened at run time rather than linked,
// because the test binary carries the reference Argon2 of the module under the same symbol names; the
// binary does not export those, so the library's own calls stay inside the library. (Deep binding would
// say so explicitly, but the sanitizer runtime refuses it.)

#include <dlfcn.h>

#include <cstdint>
#include <cstddef>

namespace vltr::testing {

struct LibArgon2 {
  using HashRaw = int (*)(std::uint32_t t, std::uint32_t m, std::uint32_t p, const void* pwd, std::size_t pwdlen,
                          const void* salt, std::size_t saltlen, void* hash, std::size_t hashlen);
  HashRaw argon2id_hash_raw = nullptr;

  static const LibArgon2& instance() {
    static const LibArgon2 library = [] {
      LibArgon2 loaded;
      if (void* handle = dlopen("libargon2.so.1", RTLD_NOW | RTLD_LOCAL)) {
        loaded.argon2id_hash_raw = reinterpret_cast<HashRaw>(dlsym(handle, "argon2id_hash_raw"));
      }
      return loaded;
    }();
    return library;
  }
};

}  // namespace vltr::testing
