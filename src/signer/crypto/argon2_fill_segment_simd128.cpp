// Filling one segment of Argon2id memory with the 128-bit SIMD block function. In the WebAssembly module
// this takes the place of the reference segment filler, which the native build keeps; the two are held
// byte for byte to the same output. Only Argon2id version 1.3 is filled here: the only kind the module
// derives keys with.
#if defined(__wasm_simd128__)

#include "base/wipe.h"
#include "signer/crypto/argon2_block_simd128.h"

extern "C" {
#include "core.h"
}

namespace vltr {
namespace {

using argon2_simd128::Scratch;

// Argon2id's first half pass takes reference positions from a counter-driven stream of address blocks,
// independent of the password (so they need no wiping); afterwards they come from the previous block.
struct AddressStream {
  block input{};
  block addresses{};
  block zero{};

  AddressStream(const argon2_instance_t& instance, const argon2_position_t& position) {
    input.v[0] = position.pass;
    input.v[1] = position.lane;
    input.v[2] = position.slice;
    input.v[3] = instance.memory_blocks;
    input.v[4] = instance.passes;
    input.v[5] = instance.type;
  }

  void next(Scratch& scratch) {
    ++input.v[6];
    argon2_simd128::fill_block(zero.v, input.v, addresses.v, false, scratch);
    argon2_simd128::fill_block(zero.v, addresses.v, addresses.v, false, scratch);
  }
};

bool independent_addressing(const argon2_position_t& position) {
  return position.pass == 0 && position.slice < ARGON2_SYNC_POINTS / 2;
}

}  // namespace
}  // namespace vltr

extern "C" void fill_segment(const argon2_instance_t* instance, argon2_position_t position) {
  using namespace vltr;
  const std::uint32_t lane_length = instance->lane_length;
  const bool independent = independent_addressing(position);
  const bool first_segment = position.pass == 0 && position.slice == 0;
  // The first two blocks of each lane come from the initial hash.
  const std::uint32_t start = first_segment ? 2 : 0;

  Scratch scratch;
  AddressStream stream(*instance, position);
  std::uint32_t offset = position.lane * lane_length + position.slice * instance->segment_length + start;
  for (std::uint32_t i = start; i < instance->segment_length; ++i, ++offset) {
    // A lane is a ring: its first block follows its last.
    const std::uint32_t prev_offset = offset % lane_length == 0 ? offset + lane_length - 1 : offset - 1;
    std::uint64_t pseudo_random;
    if (independent) {
      // A new block of addresses every 128 blocks, and one where the segment starts (at block 2 in the first).
      if (i % ARGON2_ADDRESSES_IN_BLOCK == 0 || i == start) stream.next(scratch);
      pseudo_random = stream.addresses.v[i % ARGON2_ADDRESSES_IN_BLOCK];
    } else {
      pseudo_random = instance->memory[prev_offset].v[0];
    }
    // No other lane has a finished segment to reference during the first slice of the first pass.
    const std::uint32_t ref_lane =
        first_segment ? position.lane : static_cast<std::uint32_t>((pseudo_random >> 32) % instance->lanes);
    position.index = i;
    const std::uint32_t ref_index =
        index_alpha(instance, &position, static_cast<std::uint32_t>(pseudo_random), ref_lane == position.lane);
    argon2_simd128::fill_block(instance->memory[prev_offset].v, instance->memory[lane_length * ref_lane + ref_index].v,
                               instance->memory[offset].v, position.pass != 0, scratch);
  }
  secure_wipe(&scratch, sizeof scratch);
}

#endif  // __wasm_simd128__
