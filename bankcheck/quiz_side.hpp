#pragma once
// The quiz's loading and question screens, driven question by question with scripted keys and
// seeded draws: what the quiz refuses, skips, garbles or scores wrong.
#include <string>
#include <vector>

#include "bankcheck/bank_view.hpp"

namespace bankcheck {

struct quiz_file {
  std::string name;
  std::string title;
};

// The question files the quiz would draw from: its own file table; when the quiz refuses the
// index (more files than it holds), the files the index names, so their questions are still
// checked.
std::vector<quiz_file> quiz_files(bank_view& b, const std::string& index_bytes, int topics);

void check_quiz(bank_view& b, const std::vector<quiz_file>& files);

// Subject letters against topic titles, by the quiz's own choice of files for a letter.
void check_menu_letters(bank_view& b, const std::string& index_bytes, int topics);

}  // namespace bankcheck
