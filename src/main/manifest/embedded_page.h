#pragma once
// The page files compiled into the program. The build compresses each file with Brotli and computes the
// hash sources of the page's scripts; this header is how the rest of the shell reaches them.

#include <cstddef>
#include <span>
#include <string_view>

namespace vltr::shell {

struct EmbeddedFile {
  std::string_view key;  // the file's path with a leading "/", as the page requests it
  std::span<const unsigned char> brotli;
  std::size_t size;  // length of the file before compression
};

// Every embedded file, in the order of the manifest's list.
std::span<const EmbeddedFile> embedded_files();

// "'sha256-…'" for each of the page's scripts, in the order the content security policy lists them.
std::span<const std::string_view> script_hash_sources();

}  // namespace vltr::shell
