#pragma once
// A choice question run on its own: one loaded slot, the scripted console and scripted draws,
// from the question header to the end of the question as the quiz loop asks it. The screen
// starts as a quiz screen does, with the cursor on row 24.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "quiz/questions/choice.hpp"
#include "quiz_harness.hpp"

namespace quiz_test {

// Draws that leave every remark at its plain wording: "You chose the wrong one - Try again...",
// "Still not correct - Keep trying...", "That's not the correct response either.",
// "This is your last chance." and an empty last remark.
inline const std::vector<float> plain_remarks = {0, 0, 0, 0, 0, .5f, .5f, .5f, .5f, 0};

// A choice question from its header, as the quiz loop asks it, to the end of the question.
struct choice_run : question_run {
  choice_run() {
    s.bank_name = "TALVO";
    s.question_number = 1;
    s.quiz_length = 99;
    con.set_colour(3, 7, 0);
    con.clear_screen();
    con.locate(24, 1);
  }

  void record(std::string type, std::string text, std::array<std::string, 6> choices,
              std::string answer) {
    auto& slot = s.slot_at(1);
    slot.slot_type = std::move(type);
    slot.slot_text = std::move(text);
    for (std::size_t k = 0; k < 6; ++k) slot.slot_choice[k + 1] = choices[k];
    slot.slot_answer = std::move(answer);
  }
  // The remark draws of the question, then its own.
  void question_draws(const std::vector<float>& own) {
    draws(plain_remarks);
    draws(own);
  }

  // Runs from the header until the question has ended, a key is missing from the script, or a
  // global key left the question.
  stopped run() {
    return run_question([this] { return quiz::print_question_header(s); },
                        [](const quiz::outcome&) { return true; });
  }
  // The question was counted, or ended without being counted.
  bool counted() const { return ended && ended->counted(); }
  bool uncounted() const { return ended && ended->kind == quiz::outcome_kind::not_asked; }
};

// A whole screen whose given rows end at row last_row; every other row is blank.
inline std::vector<std::string> screen_ending_at(int last_row,
                                                 const std::vector<std::string>& lines) {
  std::vector<std::string> r(25, "");
  const int first = last_row - static_cast<int>(lines.size()) + 1;
  for (std::size_t i = 0; i < lines.size(); ++i)
    r[static_cast<std::size_t>(first - 1) + i] = lines[i];
  return r;
}

// The separator line that closes every question.
inline const std::string stars(80, '*');

// Compares the whole screen, 25 rows, with the expected one.
inline void expect_rows(const choice_run& q, const std::vector<std::string>& expected) {
  screen_test::expect_rows(q.con, expected);
}

}  // namespace quiz_test
