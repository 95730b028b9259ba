#pragma once
// The programs' reason lines name the file and often the slot ("FILE, slot N: reason",
// "FILE: reason", "FILE reason"): split into the finding's parts.
#include <string>

namespace bankcheck {

struct program_message {
  int slot = 0;
  std::string reason;
};

program_message split_message(const std::string& file, const std::string& message);

}  // namespace bankcheck
