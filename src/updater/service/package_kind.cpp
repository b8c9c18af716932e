/*
 * Matches the package's opening bytes against fixed signatures; input too short for a signature
 * fails it.
 */
#include "updater/service/package_kind.h"

namespace vltr::updater {

PackageKind package_kind(std::string_view package) {
  using namespace std::string_view_literals;
  // Split because E is a hex digit and would join the \x7f escape.
  if (package.starts_with("\x7f"
                          "ELF"sv))
    return PackageKind::elf_program;
  if (package.starts_with("MZ"sv)) return PackageKind::windows_program;
  if (package.starts_with("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"sv)) return PackageKind::windows_installer;
  return PackageKind::unknown;
}

}  // namespace vltr::updater
