#pragma once
// The checker's findings as the plain lines an author reads, for tests that compare them.
#include <filesystem>
#include <string>
#include <vector>

#include "bankcheck/check.hpp"

namespace bankcheck_test {

struct plain_findings {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

inline plain_findings plain_check(const std::filesystem::path& folder) {
  const auto f = bankcheck::check_bank(folder);
  return {bankcheck::plain_lines(f.errors), bankcheck::plain_lines(f.warnings)};
}

}  // namespace bankcheck_test
