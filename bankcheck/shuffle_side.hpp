#pragma once
// The shuffler's reading and record checks, file by file, run read-only on the bank.
#include <string>
#include <utility>
#include <vector>

#include "bank/bank.hpp"
#include "bankcheck/bank_view.hpp"

namespace bankcheck {

struct shuffled_file {
  bool readable = false;
  // The questions the shuffler keeps, by slot: what the next shuffle writes back.
  std::vector<std::pair<int, bank::question_record>> kept;
};

// Reads one question file as the shuffler does and adds what it refuses, loses or moves.
shuffled_file shuffle_file(bank_view& b, int topic, int part, const std::string& name);

// Questions of a topic that are the same record twice, trailing blanks of items aside.
void check_duplicates(bank_view& b,
                      const std::vector<std::pair<std::string, shuffled_file>>& files);

}  // namespace bankcheck
