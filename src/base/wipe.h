#pragma once
// Overwriting secrets with zeros in a way the optimiser cannot drop as a dead store, and containers that
// overwrite every buffer they give back.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vltr {

void secure_wipe(void* data, std::size_t size);

template <class T>
struct WipingAllocator {
  using value_type = T;
  WipingAllocator() = default;
  template <class U>
  WipingAllocator(const WipingAllocator<U>&) {}  // NOLINT(google-explicit-constructor)
  T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* p, std::size_t n) {
    secure_wipe(p, n * sizeof(T));
    std::allocator<T>().deallocate(p, n);
  }
  template <class U>
  bool operator==(const WipingAllocator<U>&) const {
    return true;
  }
};

// A byte buffer for secrets: every buffer it ever used, including one left behind by growth, is
// overwritten before it goes back to the heap.
using SecretBytes = std::vector<std::uint8_t, WipingAllocator<std::uint8_t>>;

// Text that may hold a secret, in a buffer overwritten before it goes back to the heap, growth included.
using WipedChars = std::vector<char, WipingAllocator<char>>;

// A fixed-size secret that overwrites itself when it goes.
template <std::size_t N>
struct SecretArray : std::array<std::uint8_t, N> {
  ~SecretArray() { secure_wipe(this->data(), N); }
};

}  // namespace vltr
