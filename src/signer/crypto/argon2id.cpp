#include "signer/crypto/argon2id.h"

extern "C" {
#include "argon2.h"
#include "core.h"
}

namespace vltr {

// The reference library's own entry point refuses salts shorter than 8 bytes, which the keystore format
// allows; this drives the same initialise, fill and finalise steps after our own checks instead.
Status argon2id(std::span<std::uint8_t> out, ByteView password, ByteView salt, const Argon2Params& params) {
  if (out.size() < ARGON2_MIN_OUTLEN || params.passes < 1 || params.lanes < 1 ||
      params.lanes > ARGON2_MAX_LANES) {
    return error("argon2id: invalid parameters");
  }
  argon2_context context{};
  context.out = out.data();
  context.outlen = static_cast<std::uint32_t>(out.size());
  context.pwd = const_cast<std::uint8_t*>(password.data());
  context.pwdlen = static_cast<std::uint32_t>(password.size());
  context.salt = const_cast<std::uint8_t*>(salt.data());
  context.saltlen = static_cast<std::uint32_t>(salt.size());
  context.t_cost = params.passes;
  context.m_cost = params.memory_kib;
  context.lanes = params.lanes;
  context.threads = 1;
  context.version = ARGON2_VERSION_13;
  context.flags = ARGON2_DEFAULT_FLAGS;

  std::uint32_t memory_blocks = params.memory_kib;
  if (memory_blocks < 2 * ARGON2_SYNC_POINTS * params.lanes) memory_blocks = 2 * ARGON2_SYNC_POINTS * params.lanes;
  const std::uint32_t segment_length = memory_blocks / (params.lanes * ARGON2_SYNC_POINTS);

  argon2_instance_t instance{};
  instance.version = context.version;
  instance.passes = params.passes;
  instance.memory_blocks = segment_length * params.lanes * ARGON2_SYNC_POINTS;
  instance.segment_length = segment_length;
  instance.lane_length = segment_length * ARGON2_SYNC_POINTS;
  instance.lanes = params.lanes;
  instance.threads = 1;
  instance.type = Argon2_id;

  if (initialize(&instance, &context) != ARGON2_OK) return error("argon2id: out of memory");
  if (fill_memory_blocks(&instance) != ARGON2_OK) {
    free_memory(&context, reinterpret_cast<std::uint8_t*>(instance.memory), instance.memory_blocks, sizeof(block));
    return error("argon2id: failed");
  }
  finalize(&context, &instance);
  return {};
}

}  // namespace vltr
