/*
 * Builds signature files by hand, spoils them one part at a time and holds the reader to an exact
 * answer for each. A file is put together as plain lines and then encoded as a whole, because the
 * reader takes the Base64 of the entire file; the signature and global lines inside it are Base64
 * already, so their bytes are encoded twice. The last test reads what the signing tool produces,
 * so that the reader is not measured by hand-built files alone.
 */
#include "updater/minisign/minisign_signature.h"

#include <gtest/gtest.h>

#include <string>

#include "updater/testing/minisign_tool.h"

namespace vltr::updater {
namespace {

using testing::base64;

// 2 + 8 + 64 = 74 bytes: algorithm, key id, signature. The fillers differ (0x11, 0x22, and 0x33 in
// the global line), so a field cut at the wrong offset shows up as a wrong byte.
const std::string kSignatureLine = base64("ED" + std::string(8, '\x11') + std::string(64, '\x22'));
const std::string kGlobalLine = base64(std::string(64, '\x33'));

// An argument replaces one part and leaves the others valid, so a refusal can be traced to the
// part that was changed.
std::string file(const std::string& signature_line = kSignatureLine, const std::string& comment = "version:1.2.3",
                 const std::string& global_line = kGlobalLine) {
  return "untrusted comment: signature from minisign secret key\n" + signature_line + "\ntrusted comment: " + comment +
         "\n" + global_line + "\n";
}

TEST(MinisignSignature, ReadsEveryPart) {
  const auto read = read_minisign_signature(base64(file()));
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->signed_data, SignedData::prehashed);
  EXPECT_EQ(read->key_id, (std::array<std::uint8_t, 8>{0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}));
  EXPECT_EQ(read->signature[0], 0x22);
  EXPECT_EQ(read->signature[63], 0x22);
  EXPECT_EQ(read->trusted_comment, "version:1.2.3");
  EXPECT_EQ(read->global_signature[63], 0x33);
  const auto carriage_returns = read_minisign_signature(base64(file(kSignatureLine, "version:1.2.3\r\r")));
  ASSERT_TRUE(carriage_returns.ok()) << carriage_returns.error();
  EXPECT_EQ(carriage_returns->trusted_comment, "version:1.2.3") << "as minisign reads it";
  // 72 bytes cover the key id and the signature together (8 + 64); only the two letters in front
  // choose the form.
  const auto legacy = read_minisign_signature(base64(file(base64("Ed" + std::string(72, '\x01')))));
  ASSERT_TRUE(legacy.ok()) << legacy.error();
  EXPECT_EQ(legacy->signed_data, SignedData::whole);
}

TEST(MinisignSignature, Forms) {
  const std::string good = file();
  // The "too long" text is 4096 + 4 = 4100 letters, a multiple of four and so well-formed Base64:
  // its length is what must refuse it. One final line feed ends the fourth line, so a second one
  // opens an empty fifth.
  const struct {
    const char* name;
    std::string text;
    const char* error;  // empty when the signature is read
  } cases[] = {
      {"no final line feed", base64(good.substr(0, good.size() - 1)), ""},
      {"carriage returns",
       base64("untrusted comment: x\r\n" + kSignatureLine + "\r\ntrusted comment: c\r\n" + kGlobalLine + "\r\n"), ""},
      {"empty trusted comment", base64(file(kSignatureLine, "")), ""},
      {"not Base64", good, "signature: not Base64"},
      {"Base64 a character short", base64(good).substr(1), "signature: not Base64"},
      {"too long", std::string(MAX_SIGNATURE_TEXT_BYTES + 4, 'A'), "signature: too long"},
      {"three lines", base64(good.substr(0, good.rfind(kGlobalLine))), "signature: not four lines"},
      {"five lines", base64(good + "\n"), "signature: not four lines"},
      {"empty", base64("\n"), "signature: not four lines"},
      {"untrusted comment missing", base64("comment: x\n" + good.substr(good.find('\n') + 1)),
       "signature: no untrusted comment line"},
      {"trusted comment missing",
       base64("untrusted comment: x\n" + kSignatureLine + "\ncomment: version:1.2.3\n" + kGlobalLine + "\n"),
       "signature: no trusted comment line"},
      {"unknown algorithm", base64(file(base64("EX" + std::string(72, '\x01')))),
       "signature: not an Ed25519 signature"},
      {"signature a byte short", base64(file(base64("ED" + std::string(71, '\x01')))),
       "signature: not an Ed25519 signature"},
      {"signature a byte long", base64(file(base64("ED" + std::string(73, '\x01')))),
       "signature: not an Ed25519 signature"},
      {"signature line not Base64", base64(file("ED!!")), "signature: not an Ed25519 signature"},
      {"global signature a byte short", base64(file(kSignatureLine, "c", base64(std::string(63, 'g')))),
       "signature: no global signature"},
      {"global signature missing", base64(file(kSignatureLine, "c", "")), "signature: no global signature"},
  };
  for (const auto& c : cases) {
    const auto read = read_minisign_signature(c.text);
    // A signature that was read counts as an empty text, so one comparison covers both outcomes,
    // and a file accepted by mistake shows up as an empty text against the expected error.
    EXPECT_EQ(read.ok() ? "" : read.error(), c.error) << c.name;
  }
}

TEST(MinisignSignature, ReadsWhatMinisignWrites) {
  const testing::MinisignTool minisign;
  for (const bool legacy : {false, true}) {
    const auto read = read_minisign_signature(minisign.sign("package bytes", "version:0.1.12", legacy));
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read->signed_data, legacy ? SignedData::whole : SignedData::prehashed);
    EXPECT_EQ(read->trusted_comment, "version:0.1.12");
  }
}

}  // namespace
}  // namespace vltr::updater
