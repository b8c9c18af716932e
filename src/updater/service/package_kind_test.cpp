/*
 * Runs package_kind over a table of openings, with whole signatures alone or followed by more
 * bytes, and near misses that differ by length or case.
 */
#include "updater/service/package_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace vltr::updater {
namespace {

TEST(PackageKind, ByTheFirstBytes) {
  using namespace std::string_literals;
  const struct {
    // A std::string built with the s suffix keeps the zero byte at the end of some rows, which a
    // plain C string would drop.
    std::string bytes;
    PackageKind kind;
  } cases[] = {
      {"\x7f" "ELF\x02\x01\x01"s, PackageKind::elf_program},
      {"\x7f" "ELF"s, PackageKind::elf_program},
      {"MZ\x90\x00"s, PackageKind::windows_program},
      {"MZ"s, PackageKind::windows_program},
      {"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1\x00"s, PackageKind::windows_installer},
      {"\xd0\xcf\x11\xe0\xa1\xb1\x1a"s, PackageKind::unknown},  // a byte short
      {"\x7f" "EL"s, PackageKind::unknown},
      {"\x7f" "elf"s, PackageKind::unknown},
      {"M"s, PackageKind::unknown},
      {"mz"s, PackageKind::unknown},
      {"#!/bin/sh\n"s, PackageKind::unknown},
      {"PK\x03\x04"s, PackageKind::unknown},
      {""s, PackageKind::unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(package_kind(c.bytes), c.kind) << c.bytes;
}

}  // namespace
}  // namespace vltr::updater
