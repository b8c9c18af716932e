#pragma once
// SHAKE-256 (FIPS 202), one-shot and incremental.

#include <cstdint>
#include <span>

#include "signer/crypto/bytes.h"

namespace vltr {

void shake256(std::span<std::uint8_t> out, ByteView in);

// Absorb any number of pieces, then squeeze; the state is wiped when the object goes.
class Shake256 {
 public:
  Shake256();
  ~Shake256();
  Shake256(const Shake256&) = delete;
  Shake256& operator=(const Shake256&) = delete;

  void absorb(ByteView in);
  void squeeze(std::span<std::uint8_t> out);

 private:
  struct State;
  State* state_;
  bool finalized_ = false;
};

}  // namespace vltr
