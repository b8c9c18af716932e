#pragma once
// The embedded files as the build listed them (key and source file), for tests that check the compiled-in
// page against its sources with tools of their own.

#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace vltr::shell::testing {

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Key ("/index.html") to source path, from the list the build wrote next to the generated page.
inline std::map<std::string, std::string> page_sources() {
  std::map<std::string, std::string> sources;
  std::ifstream in(VLTR_PAGE_SOURCES);
  for (std::string line; std::getline(in, line);) {
    const auto tab = line.find('\t');
    if (tab != std::string::npos) sources[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return sources;
}

}  // namespace vltr::shell::testing
