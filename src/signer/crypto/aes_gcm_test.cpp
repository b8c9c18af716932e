/*
 * Checks AesGcm against OpenSSL, against published vectors and against altered input. Inputs for
 * the comparison and tampering tests come from a fixed byte pattern, so each run repeats the same
 * data and a failure can be reproduced. The OpenSSL helper returns ciphertext and tag joined in
 * the layout of seal, which lets the results be compared as one hex string. The remaining test
 * covers key sizes that create must refuse.
 */
#include "signer/crypto/aes_gcm.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <functional>
#include <string>

namespace vltr {
namespace {

// Repeatable test bytes, reduced modulo 256: seed 2 gives 2, 75, 148, 221, 38 and so on. Different
// seeds keep key, plaintext and additional data from being equal.
Bytes pattern(std::size_t size, std::uint8_t seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 73 + seed);
  return bytes;
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so don't fit a function
// that returns Bytes. Bad hex marks the test as failed and yields empty bytes.
Bytes unhex(std::string_view text) {
  Result<Bytes> bytes = decode_hex(text);
  EXPECT_TRUE(bytes.ok()) << text;
  return bytes.ok() ? bytes.value() : Bytes{};
}

// The default stands for 32 bytes, so callers must pass only 16, 24 or 32.
const EVP_CIPHER* openssl_cipher(std::size_t key_size) {
  switch (key_size) {
    case 16: return EVP_aes_128_gcm();
    case 24: return EVP_aes_192_gcm();
    default: return EVP_aes_256_gcm();
  }
}

// The ciphertext followed by the 16-byte tag, as OpenSSL computes it.
Bytes openssl_seal(ByteView key, ByteView nonce, ByteView plaintext, ByteView aad) {
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  Bytes sealed(plaintext.size() + AesGcm::kTagSize);
  int n = 0;
  // The cipher is set first, without key or nonce, because the nonce length has to be settled
  // before the nonce itself is handed over in the second call.
  EXPECT_EQ(EVP_EncryptInit_ex(context, openssl_cipher(key.size()), nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr), 1);
  EXPECT_EQ(EVP_EncryptInit_ex(context, nullptr, nullptr, key.data(), nonce.data()), 1);
  // A null output pointer tells OpenSSL that the input is additional data, which must go in before
  // the plaintext.
  if (!aad.empty()) {
    EXPECT_EQ(EVP_EncryptUpdate(context, nullptr, &n, aad.data(), static_cast<int>(aad.size())), 1);
  }
  if (!plaintext.empty()) {
    EXPECT_EQ(EVP_EncryptUpdate(context, sealed.data(), &n, plaintext.data(), static_cast<int>(plaintext.size())), 1);
  }
  // GCM has no padding, so this call writes no ciphertext. It completes the tag, which can be
  // fetched only afterwards.
  EXPECT_EQ(EVP_EncryptFinal_ex(context, sealed.data() + plaintext.size(), &n), 1);
  EXPECT_EQ(EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, AesGcm::kTagSize, sealed.data() + plaintext.size()), 1);
  EVP_CIPHER_CTX_free(context);
  return sealed;
}

const std::size_t kKeySizes[] = {16, 24, 32};
// The sizes lie on and around the 16-byte block edge: 15, 16 and 17 cover one byte short, exact
// and one over, while 51 is three blocks and 3 bytes and 100 is six blocks and 4 bytes.
const std::size_t kLengths[] = {0, 1, 15, 16, 17, 51, 100};

// Runs 3 key sizes with 7 text and 7 additional data sizes, 147 combinations in all. Agreement
// with OpenSSL is checked before open, so a mistake shared by seal and open can't hide behind a
// successful round trip.
TEST(AesGcm, SealMatchesOpenSslAndOpenReversesIt) {
  for (std::size_t key_size : kKeySizes) {
    const Bytes key = pattern(key_size, 1);
    Result<AesGcm> gcm = AesGcm::create(key);
    ASSERT_TRUE(gcm.ok()) << gcm.error();
    for (std::size_t text_size : kLengths) {
      for (std::size_t aad_size : kLengths) {
        // The largest seed is 100 + 100 = 200, which fits the byte. Pairs with an equal sum share
        // a nonce, which doesn't matter for this fixed test data.
        const Bytes nonce = pattern(AesGcm::kNonceSize, static_cast<std::uint8_t>(text_size + aad_size));
        const Bytes plaintext = pattern(text_size, 2);
        const Bytes aad = pattern(aad_size, 3);
        const Bytes sealed = gcm->seal(nonce, plaintext, aad);
        ASSERT_EQ(to_hex(sealed), to_hex(openssl_seal(key, nonce, plaintext, aad)))
            << "key " << key_size << ", text " << text_size << ", aad " << aad_size;
        Result<SecretBytes> opened = gcm->open(nonce, sealed, aad);
        ASSERT_TRUE(opened.ok()) << opened.error();
        EXPECT_EQ(to_hex(opened.value()), to_hex(plaintext));
      }
    }
  }
}

// Published GCM test cases (the GCM submission to NIST: cases 2, 4, 10 and 16).
TEST(AesGcm, PublishedTestVectors) {
  struct Case {
    std::string key, nonce, plaintext, aad, ciphertext, tag;
  };
  // 60 bytes, so the last block is a partial one of 12 bytes. The additional data below is 20
  // bytes and also ends in a partial block.
  const std::string text =
      "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de"
      "657ba637b39";
  const std::string aad = "feedfacedeadbeeffeedfacedeadbeefabaddad2";
  const std::string nonce = "cafebabefacedbaddecaf888";
  const Case cases[] = {
      {"00000000000000000000000000000000", "000000000000000000000000", "00000000000000000000000000000000", "",
       "0388dace60b6a392f328c2b971b2fe78", "ab6e47d42cec13bdf53a67b21257bddf"},
      {"feffe9928665731c6d6a8f9467308308", nonce, text, aad,
       "42831ec2217774244b7221b784d0d49ce3aa212f2c02a4e035c17e2329aca12e21d514b25466931c7d8f6a5aac84aa051ba30b396a0aa"
       "c973d58e091",
       "5bc94fbc3221a5db94fae95ae7121a47"},
      {"feffe9928665731c6d6a8f9467308308feffe9928665731c", nonce, text, aad,
       "3980ca0b3c00e841eb06fac4872a2757859e1ceaa6efd984628593b40ca1e19c7d773d00c144c525ac619d18c84a3f4718e2448b2fe32"
       "4d9ccda2710",
       "2519498e80f1478f37ba55bd6d27618c"},
      {"feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", nonce, text, aad,
       "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7"
       "a0abcc9f662",
       "76fc6ece0f4e1768cddf8853bb2d551b"},
  };
  for (const Case& c : cases) {
    Result<AesGcm> gcm = AesGcm::create(unhex(c.key));
    ASSERT_TRUE(gcm.ok()) << gcm.error();
    // seal returns the tag right behind the ciphertext, hence the joined expected value.
    EXPECT_EQ(to_hex(gcm->seal(unhex(c.nonce), unhex(c.plaintext), unhex(c.aad))), c.ciphertext + c.tag) << c.key;
  }
}

// Each change is applied to a correctly sealed message of 51 + 16 = 67 bytes, so a refusal comes
// from that change alone. Ciphertext is at indexes 0 to 50 and the tag at 51 to 66.
TEST(AesGcm, OpenRefusesAnyChange) {
  struct Tamper {
    const char* name;
    std::function<void(Bytes& nonce, Bytes& sealed, Bytes& aad)> apply;
  };
  // The added zero byte in the additional data is a special case: 20 and 21 bytes pad to the same
  // two blocks, so only the length block of the hash tells them apart. Cutting or adding a byte at
  // the end of the sealed data moves the border between ciphertext and tag. The bare tag passes
  // the size check in open and fails at the comparison, while 15 bytes and empty input fail at the
  // size check.
  const Tamper tampers[] = {
      {"first ciphertext byte", [](Bytes&, Bytes& s, Bytes&) { s[0] ^= 0x01; }},
      {"last ciphertext byte", [](Bytes&, Bytes& s, Bytes&) { s[s.size() - AesGcm::kTagSize - 1] ^= 0x80; }},
      {"first tag byte", [](Bytes&, Bytes& s, Bytes&) { s[s.size() - AesGcm::kTagSize] ^= 0x01; }},
      {"last tag byte", [](Bytes&, Bytes& s, Bytes&) { s.back() ^= 0x80; }},
      {"aad byte", [](Bytes&, Bytes&, Bytes& a) { a[5] ^= 0x01; }},
      {"aad one byte longer", [](Bytes&, Bytes&, Bytes& a) { a.push_back(0); }},
      {"aad dropped", [](Bytes&, Bytes&, Bytes& a) { a.clear(); }},
      {"nonce first byte", [](Bytes& n, Bytes&, Bytes&) { n[0] ^= 0x01; }},
      {"nonce last byte", [](Bytes& n, Bytes&, Bytes&) { n[11] ^= 0x01; }},
      {"last byte cut off", [](Bytes&, Bytes& s, Bytes&) { s.pop_back(); }},
      {"zero byte appended", [](Bytes&, Bytes& s, Bytes&) { s.push_back(0); }},
      {"only the tag, no ciphertext", [](Bytes&, Bytes& s, Bytes&) { s.erase(s.begin(), s.end() - 16); }},
      {"shorter than a tag", [](Bytes&, Bytes& s, Bytes&) { s.resize(AesGcm::kTagSize - 1); }},
      {"empty", [](Bytes&, Bytes& s, Bytes&) { s.clear(); }},
  };
  for (std::size_t key_size : kKeySizes) {
    Result<AesGcm> gcm = AesGcm::create(pattern(key_size, 9));
    ASSERT_TRUE(gcm.ok()) << gcm.error();
    for (const Tamper& tamper : tampers) {
      // Nonce, additional data and sealed bytes are made afresh for each entry, because apply
      // changes them in place and one change must not carry over to the next.
      Bytes nonce = pattern(AesGcm::kNonceSize, 4);
      Bytes aad = pattern(20, 5);
      Bytes sealed = gcm->seal(nonce, pattern(51, 6), aad);
      tamper.apply(nonce, sealed, aad);
      Result<SecretBytes> opened = gcm->open(nonce, sealed, aad);
      // EXPECT lets the loop go on after a failure, so one run names every change that was wrongly
      // accepted.
      EXPECT_FALSE(opened.ok()) << "key " << key_size << ": " << tamper.name;
    }
  }
}

// Covers the empty key, the direct neighbours of 16, 24 and 32, and larger multiples of 16 such as
// 48 and 64, so a check for "at least 16" or "a multiple of 8" would not pass.
TEST(AesGcm, CreateRefusesOtherKeySizes) {
  for (std::size_t size : {0, 1, 8, 15, 17, 20, 23, 25, 31, 33, 48, 64}) {
    EXPECT_FALSE(AesGcm::create(pattern(size, 0)).ok()) << size;
  }
}

}  // namespace
}  // namespace vltr
