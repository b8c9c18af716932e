/*
 * Wraps the C SHAKE-256 routines as a one-shot function and as an object fed in pieces. The object
 * owns its C context through a heap-allocated State, which keeps the C types out of the header.
 * The first squeeze ends the input, and later ones continue the same output stream.
 */
#include "signer/crypto/shake256.h"

extern "C" {
#include "fips202.h"
}

namespace vltr {

struct Shake256::State {
  shake256incctx context;
};

void shake256(std::span<std::uint8_t> out, ByteView in) {
  ::shake256(out.data(), out.size(), in.data(), in.size());
}

Shake256::Shake256() : state_(new State) { shake256_inc_init(&state_->context); }

Shake256::~Shake256() {
  shake256_inc_ctx_release(&state_->context);
  delete state_;
}

void Shake256::absorb(ByteView in) { shake256_inc_absorb(&state_->context, in.data(), in.size()); }

void Shake256::squeeze(std::span<std::uint8_t> out) {
  // Finalizing again would pad the state a second time and change the stream.
  if (!finalized_) {
    shake256_inc_finalize(&state_->context);
    finalized_ = true;
  }
  shake256_inc_squeeze(out.data(), out.size(), &state_->context);
}

}  // namespace vltr
