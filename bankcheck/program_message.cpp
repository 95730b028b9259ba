/*
 * Peels the file name, one separator and a slot label off a message, front to back: "TALVOQ1.1,
 * slot 3: bad type" gives slot 3 and "bad type".
 */
#include "bankcheck/program_message.hpp"

#include <cctype>

namespace bankcheck {

program_message split_message(const std::string& file, const std::string& message) {
  if (!message.starts_with(file)) return {0, message};
  std::string rest = message.substr(file.size());
  for (const char* lead : {", ", ": ", " "})
    if (rest.starts_with(lead)) {
      rest.erase(0, std::string(lead).size());
      break;
    }
  if (rest.starts_with("slot ")) {
    std::size_t end = 5;
    int slot = 0;
    while (end < rest.size() && std::isdigit(static_cast<unsigned char>(rest[end])))
      slot = slot * 10 + (rest[end++] - '0');
    // Without a number of at least 1 and ": " after it, the words stay in the reason.
    if (rest.compare(end, 2, ": ") == 0 && slot >= 1) return {slot, rest.substr(end + 2)};
  }
  return {0, rest};
}

}  // namespace bankcheck
