#pragma once
// Shared by the transaction tests only: a reader of RLP written from the published definition apart from
// the encoder (it also refuses non-canonical forms, so a wrong header shows), a fixed wallet, and a fixed
// signing randomness.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "signer/crypto/bytes.h"
#include "signer/crypto/random.h"
#include "signer/wallet/wallet.h"

namespace vltr::testing {

struct RlpItem {
  bool list = false;
  ByteView payload;   // the string's bytes, or the list's items' encodings
  ByteView encoding;  // header and payload
};

// The item at the start of `in`; nothing when it is cut short or not in its canonical form.
inline std::optional<RlpItem> read_rlp_item(ByteView in) {
  if (in.empty()) return std::nullopt;
  const std::uint8_t b = in[0];
  std::size_t header = 1;
  std::size_t length = 0;
  bool list = b >= 0xC0;
  if (b < 0x80) {
    return RlpItem{false, in.first(1), in.first(1)};
  } else if (b <= 0xB7 || (b >= 0xC0 && b <= 0xF7)) {
    length = b - (list ? 0xC0 : 0x80);
  } else {
    const std::size_t n = b - (list ? 0xF7 : 0xB7);
    if (in.size() < 1 + n || in[1] == 0) return std::nullopt;  // leading zero in the length
    for (std::size_t i = 0; i < n; ++i) length = length << 8 | in[1 + i];
    if (length <= 55) return std::nullopt;  // the short form was due
    header = 1 + n;
  }
  if (in.size() - header < length) return std::nullopt;
  const ByteView payload = in.subspan(header, length);
  if (!list && length == 1 && payload[0] < 0x80) return std::nullopt;  // a single byte is its own encoding
  return RlpItem{list, payload, in.first(header + length)};
}

// The items of a list's payload; fails the current test if they do not fill it exactly.
inline std::vector<RlpItem> rlp_list_items(ByteView payload) {
  std::vector<RlpItem> items;
  while (!payload.empty()) {
    std::optional<RlpItem> item = read_rlp_item(payload);
    if (!item) {
      ADD_FAILURE() << "malformed RLP item";
      return items;
    }
    items.push_back(*item);
    payload = payload.subspan(item->encoding.size());
  }
  return items;
}

inline Bytes bytes_of(ByteView view) {
  return Bytes(view.begin(), view.end());
}

inline const Wallet& fixed_wallet() {
  static const Wallet wallet = [] {
    Bytes seed(kSeedSize);
    for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return NewWalletFromSeed(seed).value();
  }();
  return wallet;
}

// While alive, every random draw is filled with `fill` bytes, so a signature is a function of its input.
class FixedRandomness {
 public:
  explicit FixedRandomness(std::uint8_t fill) {
    fill_ = fill;
    set_random_source_for_testing([](std::span<std::uint8_t> out) -> Status {
      std::fill(out.begin(), out.end(), fill_);
      return {};
    });
  }
  ~FixedRandomness() { set_random_source_for_testing(nullptr); }
  FixedRandomness(const FixedRandomness&) = delete;
  FixedRandomness& operator=(const FixedRandomness&) = delete;

 private:
  static inline std::uint8_t fill_ = 0;
};

}  // namespace vltr::testing
