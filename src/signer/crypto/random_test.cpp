/*
 * Checks random_fill with the system source, with a repeatable source and with one that fails. The
 * source is a process-wide pointer, so the fixture puts the system one back after each test.
 * PQCLEAN_randombytes is called beside random_fill to show that both read the same source and that
 * a failure reaches each in its own form, an error Status or -1.
 */
#include "signer/crypto/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "signer/testing/random_sources.h"

// C linkage does not encode parameter types, so a signature that drifts from the definition would
// still link; keep the two in step by hand.
extern "C" int PQCLEAN_randombytes(std::uint8_t* output, std::size_t n);

namespace vltr {
namespace {

using testing::failing_source;
constexpr auto counting_source = testing::counting_source<1>;

class RandomSource : public ::testing::Test {
 protected:
  void TearDown() override { set_random_source_for_testing(nullptr); }
};

bool all_zero(std::span<const std::uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// The system source is read in pieces of at most 256 bytes; every piece of a long request must arrive.
TEST_F(RandomSource, SystemSourceFillsLongRequestsToTheEnd) {
  // 32 random bytes are all zero with probability 2^-256.
  for (std::size_t size : {32, 255, 256, 257, 512, 1000}) {
    std::vector<std::uint8_t> out(size, 0);
    ASSERT_TRUE(random_fill(out).ok()) << size;
    for (std::size_t start = 0; start + 32 <= size; start += 32) {
      EXPECT_FALSE(all_zero(std::span(out).subspan(start, 32))) << size << " at " << start;
    }
    // The loop stops short when the size is no multiple of 32: at 255 its last window ends at byte
    // 223, and this check covers bytes 223 to 254.
    EXPECT_FALSE(all_zero(std::span(out).last(32))) << size << " at the end";
  }
}

TEST_F(RandomSource, OverrideServesEveryReaderAndNullRestoresTheSystem) {
  set_random_source_for_testing(counting_source);
  std::vector<std::uint8_t> ours(40), pqclean(40);
  ASSERT_TRUE(random_fill(ours).ok());
  ASSERT_EQ(PQCLEAN_randombytes(pqclean.data(), pqclean.size()), 0);
  // Both buffers must start at 1, so the counting source has to begin anew on each call.
  for (std::size_t i = 0; i < ours.size(); ++i) {
    EXPECT_EQ(ours[i], i + 1) << i;
    EXPECT_EQ(pqclean[i], i + 1) << i;
  }

  set_random_source_for_testing(nullptr);
  std::vector<std::uint8_t> system(40);
  ASSERT_TRUE(random_fill(system).ok());
  EXPECT_NE(system, ours);
}

TEST_F(RandomSource, FailingSourcePropagates) {
  set_random_source_for_testing(failing_source);
  std::vector<std::uint8_t> out(16);
  const Status status = random_fill(out);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "entropy pool gone");
  EXPECT_EQ(PQCLEAN_randombytes(out.data(), out.size()), -1);
}

}  // namespace
}  // namespace vltr
