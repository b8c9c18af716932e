/*
 * Compares the one-shot and the incremental SHAKE-256 with OpenSSL's output for the same message.
 * Input and output sizes cluster around the block size, where buffering mistakes would show. The
 * incremental tests cut either the input or the output into pieces with split, and the result must
 * not depend on the cuts.
 */
#include "signer/crypto/shake256.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <vector>

#include "signer/testing/openssl_oracle.h"

namespace vltr {
namespace {

using testing::openssl_shake256;

// SHAKE-256 keeps 512 of the 1600 state bits as capacity, which leaves 1088 bits, or 136 bytes,
// for each block.
constexpr std::size_t kRate = 136;

const std::size_t kInputSizes[] = {0, 1, 55, 56, 63, 64, 135, 136, 137, 271, 272, 273, 1000};

Bytes pattern(std::size_t size) {
  Bytes bytes(size);
  // The values repeat only after 256 bytes, which is no multiple of the 136-byte block, so the
  // blocks of these messages differ from one another.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 89 + 5);
  return bytes;
}

// Splits `size` bytes into pieces following `sizes` cyclically (a zero piece stays in the cycle).
std::vector<std::size_t> split(std::size_t size, const std::vector<std::size_t>& sizes) {
  std::vector<std::size_t> pieces;
  // At least one size must be nonzero or the loop would not end. Splitting 5 by {0, 3} gives 0, 3,
  // 0, 2; splitting 0 gives no pieces, so nothing is absorbed at all.
  for (std::size_t done = 0, i = 0; done < size; ++i) {
    const std::size_t n = std::min(sizes[i % sizes.size()], size - done);
    pieces.push_back(n);
    done += n;
  }
  return pieces;
}

TEST(Shake256, OneShotMatchesOpenSslForEveryOutputLengthUpTo300) {
  for (std::size_t in_size : kInputSizes) {
    const Bytes message = pattern(in_size);
    // A shorter output is a prefix of a longer one, so a single 300-byte reference serves all the
    // lengths below.
    const Bytes expected = openssl_shake256(message, 300);
    for (std::size_t out_size = 0; out_size <= 300; ++out_size) {
      // A guard byte after the output catches a write past its end.
      Bytes out(out_size + 1, 0xA5);
      shake256(std::span(out).first(out_size), message);
      ASSERT_EQ(to_hex(std::span(out).first(out_size)), to_hex(std::span(expected).first(out_size)))
          << "input " << in_size << ", output " << out_size;
      ASSERT_EQ(out[out_size], 0xA5) << "input " << in_size << ", output " << out_size;
    }
  }
}

// Pieces smaller than, equal to and larger than the rate, and mixtures that leave the state part-full.
const std::vector<std::vector<std::size_t>> kPieceSizes = {
    {1}, {7}, {64}, {135}, {136}, {137}, {0, 3}, {3, 133, 1, 200}, {135, 2}, {1000}};

TEST(Shake256, IncrementalAbsorbInPiecesMatchesOpenSsl) {
  for (std::size_t in_size : kInputSizes) {
    const Bytes message = pattern(in_size);
    for (const auto& sizes : kPieceSizes) {
      for (std::size_t out_size : {0, 1, 32, 64, 135, 136, 137, 272, 300}) {
        Shake256 shake;
        std::size_t offset = 0;
        for (std::size_t n : split(in_size, sizes)) {
          shake.absorb(ByteView(message).subspan(offset, n));
          offset += n;
        }
        Bytes out(out_size);
        shake.squeeze(out);
        ASSERT_EQ(to_hex(out), to_hex(openssl_shake256(message, out_size)))
            << "input " << in_size << ", first piece " << sizes[0] << ", output " << out_size;
      }
    }
  }
}

TEST(Shake256, SqueezingInPiecesContinuesTheSameStream) {
  const Bytes message = pattern(137);
  // 419 bytes, so the output crosses three block boundaries and ends inside the fourth block.
  const std::size_t total = 3 * kRate + 11;
  const Bytes expected = openssl_shake256(message, total);
  for (const auto& sizes : kPieceSizes) {
    Shake256 shake;
    shake.absorb(message);
    Bytes out;
    for (std::size_t n : split(total, sizes)) {
      Bytes piece(n);
      // With {0, 3} the first squeeze asks for no bytes but still finalizes; the next one must
      // start at the first byte of the stream.
      shake.squeeze(piece);
      out.insert(out.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(to_hex(out), to_hex(expected)) << "first piece " << sizes[0];
  }
}

}  // namespace
}  // namespace vltr
