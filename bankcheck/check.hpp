#pragma once
// The bank authors' checker. Every error is decided by the code the two programs run on the
// bank (the shuffler's reader and record checks, the quiz's loader and its question screens),
// so the checker cannot say "0 errors" about a bank that either program refuses.
#include <filesystem>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace bankcheck {

struct findings {
  std::vector<std::string> errors;    // what makes a program refuse, skip, stop or lose something
  std::vector<std::string> warnings;  // what a student would see as wrong or odd
};

// The check cannot be made at all: no such folder, or no index in it.
class cannot_run : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Checks the bank in the folder. Nothing is written.
findings check_bank(const std::filesystem::path& folder);

// The subject index for a list of topics: one line a topic, its number of question files (1 to
// 10), blanks and the title; blank lines and lines starting with "#" are passed over. Raises
// cannot_run naming the line that is not of that form.
std::string index_from_list(const std::string& list);

// The program: arguments without the program name; returns the exit status (0 no errors,
// 1 errors, 2 the check could not run).
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace bankcheck
