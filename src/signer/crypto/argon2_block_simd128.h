#pragma once
// The Argon2 compression function G on WebAssembly's 128-bit vectors. A 1 KiB block is 64 vectors of two
// 64-bit words each; the permutation P works on eight vectors at a time. The reference block function,
// built natively, is the oracle this one is checked against.

#include <wasm_simd128.h>

#include <cstdint>

namespace vltr::argon2_simd128 {

constexpr int kVectorsInBlock = 64;

// Working state of one compression: password-derived, so the caller wipes it when a segment is done.
struct Scratch {
  v128_t r[kVectorsInBlock];  // R = prev ^ ref, permuted in place
};

// The value itself, which the compiler must take for an unknown one. The window's engine (JavaScriptCore,
// on x86-64) moves the count of every vector shift into a vector register first: four instructions where
// V8's immediate shift is one. So a doubling stays an addition (one instruction in both), which the
// compiler would otherwise turn into a shift by one.
inline v128_t opaque(v128_t value) {
  __asm__("" : "+r"(value));
  return value;
}

// Twice the value on each 64-bit lane, as an addition.
inline v128_t twice(v128_t value) {
  return wasm_i64x2_add(value, opaque(value));
}

// x + y + 2 * lo32(x) * lo32(y) on each 64-bit lane, for x0 with y0 and x1 with y1: BLAKE2b's addition
// with the multiplication that makes the permutation costly to compute with less memory. The low halves of
// x0 and x1 (and of y0 and y1) are gathered into one vector, so that the two multiplications share the
// shuffles that feed them.
inline void blamka_add(v128_t& x0, v128_t& x1, v128_t y0, v128_t y1) {
  const v128_t x_low = wasm_i32x4_shuffle(x0, x1, 0, 2, 4, 6);
  const v128_t y_low = wasm_i32x4_shuffle(y0, y1, 0, 2, 4, 6);
  x0 = wasm_i64x2_add(wasm_i64x2_add(x0, y0), twice(wasm_u64x2_extmul_low_u32x4(x_low, y_low)));
  x1 = wasm_i64x2_add(wasm_i64x2_add(x1, y1), twice(wasm_u64x2_extmul_high_u32x4(x_low, y_low)));
}

// Right rotations of each 64-bit lane. By 24 it is a byte shuffle: one pshufb in the window's engine, where
// two shifts take eight instructions (V8 rebuilds the shuffle's mask at every use, but the module runs in the
// window's engine).
inline v128_t rotr32(v128_t x) {
  return wasm_i32x4_shuffle(x, x, 1, 0, 3, 2);
}
inline v128_t rotr24(v128_t x) {
  return wasm_i8x16_shuffle(x, x, 3, 4, 5, 6, 7, 0, 1, 2, 11, 12, 13, 14, 15, 8, 9, 10);
}
inline v128_t rotr16(v128_t x) {
  return wasm_i8x16_shuffle(x, x, 2, 3, 4, 5, 6, 7, 0, 1, 10, 11, 12, 13, 14, 15, 8, 9);
}
inline v128_t rotr63(v128_t x) {
  return wasm_v128_or(twice(x), wasm_u64x2_shr(x, 63));
}

// The quarter-round on four columns at once: a0 holds words of columns 0 and 1, a1 of columns 2 and 3, and
// so on for b, c and d. The rounds must be inlined to keep their words in locals, and the inliner
// counts the empty asm of `opaque` as costly.
[[gnu::always_inline]] inline void mix(v128_t& a0, v128_t& a1, v128_t& b0, v128_t& b1, v128_t& c0, v128_t& c1,
                                       v128_t& d0, v128_t& d1) {
  blamka_add(a0, a1, b0, b1);
  d0 = rotr32(wasm_v128_xor(d0, a0));
  d1 = rotr32(wasm_v128_xor(d1, a1));
  blamka_add(c0, c1, d0, d1);
  b0 = rotr24(wasm_v128_xor(b0, c0));
  b1 = rotr24(wasm_v128_xor(b1, c1));
  blamka_add(a0, a1, b0, b1);
  d0 = rotr16(wasm_v128_xor(d0, a0));
  d1 = rotr16(wasm_v128_xor(d1, a1));
  blamka_add(c0, c1, d0, d1);
  b0 = rotr63(wasm_v128_xor(b0, c0));
  b1 = rotr63(wasm_v128_xor(b1, c1));
}

// One BLAKE2b round without message on 16 words held as a0 a1 (words 0-3), b0 b1 (4-7), c0 c1 (8-11) and
// d0 d1 (12-15): the columns, then the diagonals, which are brought into columns by moving words between
// the two vectors of each row and moved back afterwards.
[[gnu::always_inline]] inline void permute(v128_t& a0, v128_t& a1, v128_t& b0, v128_t& b1, v128_t& c0, v128_t& c1,
                                           v128_t& d0, v128_t& d1) {
  mix(a0, a1, b0, b1, c0, c1, d0, d1);

  v128_t b_diag0 = wasm_i64x2_shuffle(b0, b1, 1, 2);  // words 5, 6
  v128_t b_diag1 = wasm_i64x2_shuffle(b1, b0, 1, 2);  // words 7, 4
  v128_t d_diag0 = wasm_i64x2_shuffle(d1, d0, 1, 2);  // words 15, 12
  v128_t d_diag1 = wasm_i64x2_shuffle(d0, d1, 1, 2);  // words 13, 14
  mix(a0, a1, b_diag0, b_diag1, c1, c0, d_diag0, d_diag1);

  b0 = wasm_i64x2_shuffle(b_diag1, b_diag0, 1, 2);
  b1 = wasm_i64x2_shuffle(b_diag0, b_diag1, 1, 2);
  d0 = wasm_i64x2_shuffle(d_diag0, d_diag1, 1, 2);
  d1 = wasm_i64x2_shuffle(d_diag1, d_diag0, 1, 2);
}

inline v128_t load(const std::uint64_t* words, int vector) {
  return wasm_v128_load(words + 2 * vector);
}
inline void store(std::uint64_t* words, int vector, v128_t value) {
  wasm_v128_store(words + 2 * vector, value);
}

// next = G(prev, ref), or next ^= G(prev, ref) when `with_xor` (every pass after the first). `next` may be
// `ref`: each vector of `ref` is read before the same vector of `next` is written.
inline void fill_block(const std::uint64_t* prev, const std::uint64_t* ref, std::uint64_t* next, bool with_xor,
                       Scratch& scratch) {
  // R goes to the scratch for the rounds, and R (with the old `next` added when it is kept) straight into
  // `next`, which takes the permuted R at the end. The reference block and the old `next` are mostly not in
  // cache: reading all of both before the rounds lets their cache misses overlap. Unrolled, every access is
  // a constant offset from its block and the loop takes under half the instructions, so the misses are under
  // way sooner: with 256 MiB of memory a block is filled about a tenth faster. (A second scratch array in
  // place of `next` would lose the constant offsets: clang computes each address in a struct's later member.)
  v128_t* r = scratch.r;
#pragma clang loop unroll(full)
  for (int i = 0; i < kVectorsInBlock; ++i) {
    r[i] = wasm_v128_xor(load(prev, i), load(ref, i));
    store(next, i, with_xor ? wasm_v128_xor(r[i], load(next, i)) : r[i]);
  }
  // P on each run of 16 consecutive words (8 vectors), then on each pair of word columns (vectors c,
  // c + 8, ..., c + 56), whose result is added to `next`. The copies into locals keep the rounds in registers.
  for (int row = 0; row < 8; ++row) {
    v128_t v[8];
    for (int j = 0; j < 8; ++j) v[j] = r[8 * row + j];
    permute(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    for (int j = 0; j < 8; ++j) r[8 * row + j] = v[j];
  }
  for (int column = 0; column < 8; ++column) {
    v128_t v[8];
    for (int j = 0; j < 8; ++j) v[j] = r[column + 8 * j];
    permute(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    for (int j = 0; j < 8; ++j) store(next, column + 8 * j, wasm_v128_xor(load(next, column + 8 * j), v[j]));
  }
}

}  // namespace vltr::argon2_simd128
