#pragma once
// Debian's minisign, the independent signer the verifier is checked against: a key pair of its own in a
// folder of its own, and signatures of data in both of its forms, given as the release manifest carries
// them (Base64 of the file minisign writes).

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/testing/folder_contents.h"
#include "base/testing/temp_folder.h"

namespace vltr::updater::testing {

inline std::string base64(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class MinisignTool {
 public:
  MinisignTool() { run({"minisign", "-G", "-W", "-p", pub().string(), "-s", sec().string()}); }

  // Base64 of the public-key file, the form of the program's update key setting.
  std::string public_key() const { return base64(vltr::testing::file_contents(pub())); }
  // The public-key file's key line.
  std::string public_key_line() const {
    const std::string file = vltr::testing::file_contents(pub());
    const std::size_t start = file.find('\n') + 1;
    return file.substr(start, file.find('\n', start) - start);
  }

  // Base64 of the signature file of data with the trusted comment; the legacy form signs the data itself,
  // the default form its BLAKE2b-512 hash.
  std::string sign(std::string_view data, const std::string& trusted_comment, bool legacy = false) const {
    const std::filesystem::path message = folder_.path() / "message";
    const std::filesystem::path signature = folder_.path() / "message.minisig";
    write_file(message, data);
    std::vector<std::string> command = {
        "minisign",         "-S", "-s",           sec().string(), "-m", message.string(), "-x",
        signature.string(), "-t", trusted_comment};
    if (legacy) command.push_back("-l");
    run(command);
    return base64(vltr::testing::file_contents(signature));
  }

 private:
  std::filesystem::path pub() const { return folder_.path() / "key.pub"; }
  std::filesystem::path sec() const { return folder_.path() / "key.sec"; }

  static void run(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      // minisign reports on standard output; the test's own output stays readable without it.
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, STDOUT_FILENO);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      throw std::runtime_error("minisign failed (scripts/setup installs it): " + command[1]);
  }

  vltr::testing::TempFolder folder_;
};

}  // namespace vltr::updater::testing
