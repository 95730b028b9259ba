#pragma once
// A choice question run on its own: one loaded slot, the scripted console and scripted draws,
// and the steps from the question header to the end of the question, run as the driver runs
// them. The screen starts as a quiz screen does, with the cursor on row 24.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/scripted_console.hpp"
#include "quiz/operations.hpp"
#include "quiz/questions/choice.hpp"
#include "screen_support.hpp"

namespace quiz_test {

// Draws that leave every remark at its plain wording: "You chose the wrong one - Try again...",
// "Still not correct - Keep trying...", "That's not the correct response either.",
// "This is your last chance." and an empty last remark.
inline const std::vector<float> plain_remarks = {0, 0, 0, 0, 0, .5f, .5f, .5f, .5f, 0};

// How a run stopped.
enum class stopped { question_ended, waiting_for_key, left_for_menu, error_exit };

struct choice_run {
  console::scripted_console con;
  console::scripted_random rng;
  quiz::quiz_state s{con, rng, "."};
  std::vector<quiz::step> steps;  // every step the run went through

  choice_run() {
    s.points_table = {0, 10, 9, 8, 7, 6, 4, 0};
    s.bank_name = "TALVO";
    s.question_file_name = "TALVOQ1.1";
    s.question_slot = 1;
    s.question_number = 1;
    s.quiz_length = 99;
    s.question_mode = quiz::question_mode_kind::null;
    s.background_colour = 7;
    s.separator_colour = 3;
    con.function_key_line_off();
    con.set_colour(3, 7, 0);
    con.clear_screen();
    con.locate(24, 1);
  }
  // No screen writes row 25, which a window of 24 rows does not show.
  ~choice_run() { EXPECT_FALSE(con.drew_on_row_25()) << "something was drawn on row 25"; }

  void record(std::string type, std::string text, std::array<std::string, 6> choices,
              std::string answer) {
    auto& slot = s.question_set[1];
    slot.slot_type = std::move(type);
    slot.slot_text = std::move(text);
    for (std::size_t k = 0; k < 6; ++k) slot.slot_choice[k + 1] = choices[k];
    slot.slot_answer = std::move(answer);
  }
  quiz::question_slot_data& slot() { return s.question_set[1]; }

  void draws(const std::vector<float>& list) {
    for (const float r : list) rng.add(r);
  }
  // The remark draws of the question, then its own.
  void question_draws(const std::vector<float>& own) {
    draws(plain_remarks);
    draws(own);
  }

  // Runs from the header until the question has ended, a key is missing from the script, or a
  // global key left the question.
  stopped run(quiz::step from = quiz::step::print_question_header) {
    try {
      const quiz::step at = quiz::run_steps(s, from, [this](quiz::step st) {
        steps.push_back(st);
        switch (st) {
          case quiz::step::print_question_header:
          case quiz::step::ask_true_false:
          case quiz::step::ask_choice_question:
          case quiz::step::end_of_question:
          case quiz::step::end_uncounted:
            return false;
          default:
            return true;
        }
      });
      if (at == quiz::step::check_quiz_length) return stopped::question_ended;
      if (at == quiz::step::error_exit) return stopped::error_exit;
      return stopped::left_for_menu;
    } catch (const console::script_exhausted&) {
      return stopped::waiting_for_key;
    }
  }

  bool went_through(quiz::step st) const {
    for (const auto x : steps) {
      if (x == st) return true;
    }
    return false;
  }

  std::vector<std::string> rows() const { return screen_test::screen_rows(con); }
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
