#pragma once
// What a later launch sends the running one: its working directory and then each argument, every one
// ended by a NUL byte. The running launch answers with HANDOVER_TAKEN once it has taken them; a launch
// that sees the connection end without it was not taken (the running launch is ending, or refused it).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vltr::shell {

struct Handover {
  std::vector<std::string> args;
  std::string cwd;
};

inline constexpr std::size_t MAX_HANDOVER_BYTES = 64 * 1024;
inline constexpr char HANDOVER_TAKEN = 'T';

std::string encode_handover(const Handover& handover);

// Nothing when bytes is not a whole message.
std::optional<Handover> decode_handover(std::string_view bytes);

}  // namespace vltr::shell
