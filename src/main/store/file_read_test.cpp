#include "main/store/file_read.h"

#include <gtest/gtest.h>

#include <fstream>

#include "main/testing/command_fakes.h"

namespace vltr::shell {
namespace {

void write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ReadFileIfExists, TellsTextAbsenceAndErrorsApart) {
  testing::TempFolder temp;
  const auto path = temp.path() / "keystore.json";
  EXPECT_FALSE(read_file_if_exists(path, 100)->has_value());

  write(path, "caf\xc3\xa9");
  EXPECT_EQ(read_file_if_exists(path, 100)->value(), "caf\xc3\xa9");

  write(path, "bad \xff byte");
  EXPECT_EQ(read_file_if_exists(path, 100).error(), "E_KS_IO: stream did not contain valid UTF-8");

  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  const auto folder = read_file_if_exists(path, 100);
  ASSERT_FALSE(folder);
  EXPECT_TRUE(folder.error().starts_with("E_KS_IO: ")) << folder.error();
}

TEST(ReadFileIfExists, KeepsOneByteBeyondTheLimit) {
  testing::TempFolder temp;
  const auto path = temp.path() / "keystore.json";
  write(path, std::string(10, 'a'));
  EXPECT_EQ(read_file_if_exists(path, 10)->value(), std::string(10, 'a'));
  write(path, std::string(100'000, 'a'));
  EXPECT_EQ(read_file_if_exists(path, 10)->value(), std::string(11, 'a'));
}

// unit repeated until the text is at least size bytes long.
std::string repeated(const std::string& unit, std::size_t size) {
  std::string text;
  while (text.size() < size) text += unit;
  return text;
}

// A file over the limit is still text or not as a whole: the bytes beyond the limit are checked, not kept.
TEST(ReadFileIfExists, AFileOverTheLimitIsCheckedToItsEnd) {
  const struct {
    const char* what;
    std::string bytes;
    bool text;
  } cases[] = {
      {"invalid bytes only", std::string(20, '\xff'), false},
      {"an invalid byte at the very end", std::string(100'000, 'a') + "\xff", false},
      {"a sequence cut off at the end", std::string(100'000, 'a') + "\xe2\x82", false},
      {"an encoded surrogate far beyond the limit", std::string(70'000, 'a') + "\xed\xa0\x80" + "a", false},
      {"characters across every read boundary",
       repeated("\xe2\x82\xac"
                "a",
                100'000),
       true},
      {"characters of four bytes", repeated("\xf0\x9f\x94\x91", 100'000), true},
  };
  testing::TempFolder temp;
  const auto path = temp.path() / "keystore.json";
  for (const auto& c : cases) {
    write(path, c.bytes);
    const auto read = read_file_if_exists(path, 10);
    if (!c.text) {
      EXPECT_EQ(read.error(), "E_KS_IO: stream did not contain valid UTF-8") << c.what;
      continue;
    }
    ASSERT_TRUE(read) << c.what << ": " << read.error();
    EXPECT_EQ(read->value(), c.bytes.substr(0, 11)) << c.what;
  }
}

// A huge file over the limit is not read to its end (the keystore is read on the main thread): what lies
// past 16 MiB is not looked at, and the file is refused by its size.
TEST(ReadFileIfExists, AHugeFileIsReadOnlyFarEnoughToRefuseIt) {
  testing::TempFolder temp;
  const auto path = temp.path() / "keystore.json";
  write(path, "{");
  std::filesystem::resize_file(path, std::uintmax_t{64} << 30);  // 64 GiB of zero bytes, sparse
  std::ofstream(path, std::ios::binary | std::ios::in | std::ios::ate) << "\xff";
  const auto read = read_file_if_exists(path, 10);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->value(), std::string("{") + std::string(10, '\0'));
}

// A file that may never end, such as a device, is refused before anything is read from it.
TEST(ReadFileIfExists, AnEndlessFileIsRefusedUnread) {
  EXPECT_EQ(read_file_if_exists("/dev/zero", 10).error(), "E_KS_IO: not a regular file");
}

}  // namespace
}  // namespace vltr::shell
