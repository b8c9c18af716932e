/*
 * Encrypts and authenticates data with AES in Galois/Counter Mode. AesGcm::create expands the key
 * into a Cipher, which both seal and open use through a const pointer target, so one object serves
 * many messages. Each message starts from a pre-counter block made of the nonce: counter mode runs
 * from the block after it, and the tag is a Ghash over additional data and ciphertext, masked with
 * the encrypted pre-counter block. seal encrypts and then computes the tag, while open checks the
 * tag before it decrypts.
 */
#include "signer/crypto/aes_gcm.h"

#include <array>
#include <cstring>

extern "C" {
#include "aes.h"
}

namespace vltr {
namespace {

using Block = std::array<std::uint8_t, 16>;

// Multiplication in GF(2^128) with GCM's bit order, without branches or table look-ups on secret data.
Block gf_multiply(const Block& x, const Block& y) {
  // Both halves are loaded big-endian, so the top bit of v_high is the coefficient of x^0 and the
  // lowest bit of v_low that of x^127.
  std::uint64_t z_high = 0, z_low = 0;
  std::uint64_t v_high = 0, v_low = 0;
  for (int i = 0; i < 8; ++i) {
    v_high = v_high << 8 | y[i];
    v_low = v_low << 8 | y[8 + i];
  }
  for (int i = 0; i < 128; ++i) {
    const std::uint64_t bit = (x[i / 8] >> (7 - i % 8)) & 1;
    // 0 - bit is all ones for 1 and all zeros for 0, so v is added or left out without a branch on
    // secret data.
    const std::uint64_t take = 0 - bit;
    z_high ^= v_high & take;
    z_low ^= v_low & take;
    // The bit about to be shifted out has to be read before the shift. It stands for x^128, which
    // equals x^7 + x^2 + x + 1 in this field; in this bit order those terms are 0xE1 in the top
    // byte.
    const std::uint64_t reduce = 0 - (v_low & 1);
    v_low = (v_low >> 1) | (v_high << 63);
    v_high = (v_high >> 1) ^ (0xE100000000000000ULL & reduce);
  }
  Block z;
  for (int i = 0; i < 8; ++i) {
    z[i] = static_cast<std::uint8_t>(z_high >> (56 - 8 * i));
    z[8 + i] = static_cast<std::uint8_t>(z_low >> (56 - 8 * i));
  }
  return z;
}

// Running hash over 16-byte blocks. The last short block of each update counts as padded with
// zeros, so data split over several updates gives the same hash only when split at multiples of
// 16.
class Ghash {
 public:
  explicit Ghash(const Block& hash_key) : key_(hash_key) {}

  void update(ByteView data) {
    for (std::size_t offset = 0; offset < data.size(); offset += 16) {
      const std::size_t n = std::min<std::size_t>(16, data.size() - offset);
      // Bytes past n stay as they are, which equals an XOR with the zero padding.
      for (std::size_t i = 0; i < n; ++i) acc_[i] ^= data[offset + i];
      acc_ = gf_multiply(acc_, key_);
    }
  }

  // The closing block holds both sizes in bits, additional data first, as big-endian 64-bit
  // numbers. For 51 bytes of text that is 408, or 0x198: byte 14 is 0x01 and byte 15 is 0x98.
  Block finish(std::uint64_t aad_size, std::uint64_t text_size) {
    Block lengths{};
    for (int i = 0; i < 8; ++i) {
      lengths[i] = static_cast<std::uint8_t>((aad_size * 8) >> (56 - 8 * i));
      lengths[8 + i] = static_cast<std::uint8_t>((text_size * 8) >> (56 - 8 * i));
    }
    update(lengths);
    return acc_;
  }

  ~Ghash() {
    secure_wipe(key_.data(), key_.size());
    secure_wipe(acc_.data(), acc_.size());
  }

 private:
  Block key_;
  Block acc_{};
};

}  // namespace

// Expanded key for one of the three AES sizes. size names the context in use, so it must be set
// together with the matching key expansion.
struct AesGcm::Cipher {
  enum class Size { k128, k192, k256 } size;
  aes128ctx ctx128{};
  aes192ctx ctx192{};
  aes256ctx ctx256{};

  ~Cipher() {
    switch (size) {
      case Size::k128: aes128_ctx_release(&ctx128); break;
      case Size::k192: aes192_ctx_release(&ctx192); break;
      case Size::k256: aes256_ctx_release(&ctx256); break;
    }
  }

  Block encrypt(const Block& in) const {
    Block out;
    switch (size) {
      case Size::k128: aes128_ecb(out.data(), in.data(), 1, &ctx128); break;
      case Size::k192: aes192_ecb(out.data(), in.data(), 1, &ctx192); break;
      case Size::k256: aes256_ecb(out.data(), in.data(), 1, &ctx256); break;
    }
    return out;
  }

  // Counter mode from the block after the pre-counter block, as GCM's encryption runs.
  void crypt(const Block& pre_counter, ByteView in, std::uint8_t* out) const {
    Block counter = pre_counter;
    for (std::size_t offset = 0; offset < in.size(); offset += 16) {
      // Adds one to the last four bytes, big-endian: 00 00 00 ff becomes 00 00 01 00. The carry
      // stops at byte 12, so the nonce in bytes 0 to 11 never changes.
      for (int i = 15; i >= 12; --i) {
        if (++counter[i] != 0) break;
      }
      Block stream = encrypt(counter);
      const std::size_t n = std::min<std::size_t>(16, in.size() - offset);
      // XOR with the key stream is its own inverse, so the same loop encrypts and decrypts. A
      // short last block uses just the first n stream bytes.
      for (std::size_t i = 0; i < n; ++i) out[offset + i] = in[offset + i] ^ stream[i];
      secure_wipe(stream.data(), stream.size());
    }
  }

  Block tag(const Block& pre_counter, ByteView additional_data, ByteView ciphertext) const {
    // The hash key is the encryption of the all-zero block, as GCM defines it.
    Ghash ghash(encrypt(Block{}));
    ghash.update(additional_data);
    ghash.update(ciphertext);
    Block tag = ghash.finish(additional_data.size(), ciphertext.size());
    // crypt steps past the pre-counter block before its first use, which leaves this block's
    // encryption for the mask.
    const Block mask = encrypt(pre_counter);
    for (int i = 0; i < 16; ++i) tag[i] ^= mask[i];
    return tag;
  }
};

Result<AesGcm> AesGcm::create(ByteView key) {
  auto cipher = std::make_unique<Cipher>();
  switch (key.size()) {
    case 16: cipher->size = Cipher::Size::k128; aes128_ecb_keyexp(&cipher->ctx128, key.data()); break;
    case 24: cipher->size = Cipher::Size::k192; aes192_ecb_keyexp(&cipher->ctx192, key.data()); break;
    case 32: cipher->size = Cipher::Size::k256; aes256_ecb_keyexp(&cipher->ctx256, key.data()); break;
    default: return error("invalid key size " + std::to_string(key.size()));
  }
  return AesGcm(std::move(cipher));
}

// The move operations and destructor are defined here because unique_ptr needs the complete Cipher
// to delete it, and the header only declares that type.
AesGcm::AesGcm(std::unique_ptr<Cipher> cipher) : cipher_(std::move(cipher)) {}
AesGcm::AesGcm(AesGcm&&) noexcept = default;
AesGcm& AesGcm::operator=(AesGcm&&) noexcept = default;
AesGcm::~AesGcm() = default;

namespace {
// The copy takes kNonceSize bytes without looking at the nonce's size, so the caller must pass
// that many. The last four bytes form the counter, which starts at 1.
Block pre_counter_block(ByteView nonce) {
  Block block{};
  std::memcpy(block.data(), nonce.data(), AesGcm::kNonceSize);
  block[15] = 1;
  return block;
}
}  // namespace

// A nonce must not be used twice with the same key: the key stream would repeat, and the XOR of
// two ciphertexts would equal the XOR of their plaintexts.
Bytes AesGcm::seal(ByteView nonce, ByteView plaintext, ByteView additional_data) const {
  const Block j0 = pre_counter_block(nonce);
  Bytes sealed(plaintext.size() + kTagSize);
  cipher_->crypt(j0, plaintext, sealed.data());
  const Block tag = cipher_->tag(j0, additional_data, ByteView(sealed.data(), plaintext.size()));
  std::memcpy(sealed.data() + plaintext.size(), tag.data(), kTagSize);
  return sealed;
}

Result<SecretBytes> AesGcm::open(ByteView nonce, ByteView sealed, ByteView additional_data) const {
  // Without this check the subtraction below would wrap around for input shorter than a tag.
  if (sealed.size() < kTagSize) return error("message authentication failed");
  const Block j0 = pre_counter_block(nonce);
  const ByteView ciphertext = sealed.first(sealed.size() - kTagSize);
  const Block expected = cipher_->tag(j0, additional_data, ciphertext);
  // Differences are gathered over all 16 bytes, so the time taken doesn't tell where the first
  // mismatch is.
  std::uint8_t difference = 0;
  for (std::size_t i = 0; i < kTagSize; ++i) difference |= expected[i] ^ sealed[ciphertext.size() + i];
  if (difference != 0) return error("message authentication failed");
  SecretBytes plaintext(ciphertext.size());
  cipher_->crypt(j0, ciphertext, plaintext.data());
  return plaintext;
}

}  // namespace vltr
