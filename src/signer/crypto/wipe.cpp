#include "signer/crypto/wipe.h"

#include <malloc.h>

#include <cstdlib>

namespace vltr {

__attribute__((noinline)) void wipe_stack_below() {
  // Deep enough for the polynomial routines of ML-DSA-87 called under our key generation and signing.
  constexpr std::size_t kDepth = 96 * 1024;
  volatile unsigned char region[kDepth];
  secure_wipe(const_cast<unsigned char*>(region), kDepth);
}

}  // namespace vltr

// The crypto sources free their hash and cipher states through this, so key material never lingers
// in freed heap blocks.
extern "C" void vltr_wiping_free(void* pointer) {
  if (pointer == nullptr) return;
  vltr::secure_wipe(pointer, malloc_usable_size(pointer));
  std::free(pointer);
}
