#include "base/wipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace vltr {
namespace {

// An element wider than a byte, so that a wipe of n bytes instead of n elements shows.
struct Probe {
  std::uint8_t bytes[24];
};

// What the allocator underneath saw when memory came back to it, before it let go of the memory.
struct Returns {
  std::size_t count = 0;
  std::size_t bytes = 0;
  std::size_t not_wiped = 0;
};
Returns g_returns;

}  // namespace
}  // namespace vltr

// WipingAllocator hands memory back through std::allocator. Specialising it for a type of our own (which
// the standard allows) lets the test look at each block while it is still allocated, without reading
// freed memory.
template <>
struct std::allocator<vltr::Probe> {
  using value_type = vltr::Probe;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using propagate_on_container_move_assignment = std::true_type;

  constexpr allocator() noexcept = default;
  template <class U>
  constexpr allocator(const allocator<U>&) noexcept {}

  vltr::Probe* allocate(std::size_t n) { return static_cast<vltr::Probe*>(::operator new(n * sizeof(vltr::Probe))); }
  void deallocate(vltr::Probe* p, std::size_t n) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    const std::size_t size = n * sizeof(vltr::Probe);
    ++vltr::g_returns.count;
    vltr::g_returns.bytes += size;
    if (!std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; })) ++vltr::g_returns.not_wiped;
    ::operator delete(p);
  }
  friend bool operator==(const allocator&, const allocator&) { return true; }
};

namespace vltr {
namespace {

class WipingAllocatorTest : public ::testing::Test {
 protected:
  void SetUp() override { g_returns = {}; }
};

TEST_F(WipingAllocatorTest, WipesEveryElementOnDeallocate) {
  WipingAllocator<Probe> allocator;
  Probe* p = allocator.allocate(5);
  std::memset(p, 0xAB, 5 * sizeof(Probe));
  allocator.deallocate(p, 5);
  EXPECT_EQ(g_returns.count, 1u);
  EXPECT_EQ(g_returns.bytes, 5 * sizeof(Probe));
  EXPECT_EQ(g_returns.not_wiped, 0u);
}

// A growing vector leaves its old buffers behind; each of them is wiped too.
TEST_F(WipingAllocatorTest, WipesTheBuffersLeftBehindByGrowth) {
  {
    std::vector<Probe, WipingAllocator<Probe>> secrets;
    Probe probe;
    std::memset(probe.bytes, 0xCD, sizeof probe.bytes);
    for (int i = 0; i < 100; ++i) secrets.push_back(probe);
    secrets.shrink_to_fit();
  }
  EXPECT_GE(g_returns.count, 5u);
  EXPECT_EQ(g_returns.not_wiped, 0u);
}

TEST(SecureWipe, ClearsExactlyTheGivenRange) {
  std::vector<std::uint8_t> buffer(64, 0xEE);
  secure_wipe(buffer.data() + 3, 50);
  for (std::size_t i = 0; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], (i >= 3 && i < 53) ? 0x00 : 0xEE) << i;
  secure_wipe(nullptr, 0);
}

}  // namespace
}  // namespace vltr
