#pragma once
// The bank authors' checker. Every error is decided by the code the two programs run on the
// bank (the shuffler's reader and record checks, the quiz's loader and its question screens),
// so the checker cannot say "0 errors" about a bank that either program refuses.
#include <filesystem>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "bankcheck/findings.hpp"

namespace bankcheck {

// The check cannot be made at all: no such folder, or no index in it.
class cannot_run : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Checks the bank in the folder. Nothing is written.
findings check_bank(const std::filesystem::path& folder);

// The program: arguments without the program name; returns the exit status (0 no errors,
// 1 errors, 2 the check could not run).
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace bankcheck
