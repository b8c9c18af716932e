#include "base/wipe.h"

#include <cstring>

namespace vltr {

void secure_wipe(void* data, std::size_t size) {
  if (size == 0) return;
  std::memset(data, 0, size);
  // The empty statement claims to read the memory, so the stores above must happen.
  __asm__ __volatile__("" : : "r"(data) : "memory");
}

}  // namespace vltr
