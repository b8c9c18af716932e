#pragma once
// What kind of installer a downloaded package is, told by its first bytes.

#include <string_view>

namespace vltr::updater {

enum class PackageKind {
  elf_program,        // 7F 45 4C 46: the installer on Linux
  windows_program,    // 4D 5A
  windows_installer,  // D0 CF 11 E0 A1 B1 1A E1, a Windows Installer database
  unknown,
};

PackageKind package_kind(std::string_view package);

}  // namespace vltr::updater
