#include "signer/crypto/wipe.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace vltr {

void secure_wipe(void* data, std::size_t size) {
  if (size == 0) return;
  std::memset(data, 0, size);
  // The empty statement claims to read the memory, so the stores above must happen.
  __asm__ __volatile__("" : : "r"(data) : "memory");
}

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
