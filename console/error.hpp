#pragma once
#include <stdexcept>
#include <string>

namespace console {

// The one failure that every file and text operation raises. Each program catches it in a
// single place (the quiz's error exit, the shuffler's error report); the message says what went
// wrong so the user sees a reason, not just that something did.
class program_error : public std::runtime_error {
 public:
  explicit program_error(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace console
