// The build tool that embeds the page: a page file or a script hash it cannot produce fails the build
// instead of leaving the file out of the program or its hash out of the policy.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "main/testing/command_fakes.h"

namespace vltr::shell {
namespace {

struct EmbedderRun {
  int exit_code;
  std::string output;  // standard output and error together
};

EmbedderRun run_embedder(const std::string& arguments) {
  const std::string command = std::string(VLTR_PAGE_EMBEDDER) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(PageEmbedder, EveryListedFileAndHashIsProducedOrTheBuildFails) {
  testing::TempFolder folder;
  const std::string dir = folder.path().string();
  std::ofstream(folder.path() / "index.html") << "<!doctype html>";
  std::ofstream(folder.path() / "app.js") << "'use strict';";
  const std::string generated = dir + "/page.cpp";
  const std::string files = "/index.html=" + dir + "/index.html /app.js=" + dir + "/app.js";
  const struct {
    const char* what;
    std::string arguments;
    int exit_code;
    std::string message;
  } cases[] = {
      {"every file there, every hash of one of them", "--hash /app.js " + files, 0, ""},
      {"a listed file that is missing", files + " /i18n.js=" + dir + "/i18n.js", 1,
       "page_embedder: cannot read " + dir + "/i18n.js\n"},
      {"a hash of a file that is not listed", "--hash /app.js --hash /platform.js " + files, 1,
       "page_embedder: no file to hash for /platform.js\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(generated);
    const EmbedderRun run = run_embedder(generated + " " + c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
    EXPECT_EQ(run.output, c.message) << c.what;
    EXPECT_EQ(std::filesystem::exists(generated), c.exit_code == 0) << c.what << ": a failed run writes nothing";
  }
}

}  // namespace
}  // namespace vltr::shell
