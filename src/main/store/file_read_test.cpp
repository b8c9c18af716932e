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

TEST(ReadFileIfExists, StopsOneByteBeyondTheLimit) {
  testing::TempFolder temp;
  const auto path = temp.path() / "keystore.json";
  write(path, std::string(10, 'a'));
  EXPECT_EQ(read_file_if_exists(path, 10)->value(), std::string(10, 'a'));
  write(path, std::string(100'000, 'a'));
  EXPECT_EQ((**read_file_if_exists(path, 10)).size(), 11u);
  // Beyond the limit the bytes are not checked: the size alone refuses them.
  write(path, std::string(20, '\xff'));
  EXPECT_EQ((**read_file_if_exists(path, 10)).size(), 11u);
}

}  // namespace
}  // namespace vltr::shell
