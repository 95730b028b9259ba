#pragma once
// The one way the quiz's tests drive the quiz: a quiz::session on the scripted console and
// scripted draws. A whole program run (quiz_run), or one question asked the way the quiz loop
// asks it (question_run), from its header or from its kind's handler.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "console/error.hpp"
#include "console/scripted_console.hpp"
#include "quiz/operations.hpp"
#include "screen_support.hpp"

namespace quiz_test {

// A quiz program wired to a scripted console and scripted draws; run() drives it to its end.
struct quiz_run {
  console::scripted_console con;
  console::scripted_random rng;
  quiz::session session;
  quiz::quiz_state& state;
  int status = -1;

  explicit quiz_run(const std::filesystem::path& folder)
      : session(con, rng, folder), state(session.state()) {}
  // No screen writes row 25, which a window of 24 rows does not show.
  ~quiz_run() { EXPECT_FALSE(con.drew_on_row_25()) << "something was drawn on row 25"; }
  void run() { status = session.run(); }

  // One question of a random quiz as the quiz loop asks it once the file and slot are picked:
  // the file table, the quiz's start screen, the load (with its draw that may turn a short file
  // away), the question and its end. A file that fails raises console::program_error.
  quiz::outcome ask_in_random_quiz(const std::string& file, int slot) {
    con.function_key_line_off();
    quiz::build_file_table(state);
    state.choose_quiz(quiz::quiz_kind::random);
    quiz::start_quiz(state);
    state.question_number = 1;
    state.question_file_name = file;
    state.question_slot = slot;
    quiz::load_question_file(state);
    quiz::outcome ended = quiz::show_question(state);
    if (ended.kind != quiz::outcome_kind::left) quiz::end_question(state, ended);
    return ended;
  }

  // Rows 1 to 25 of the screen, trailing blanks removed.
  std::vector<std::string> rows() const { return screen_test::screen_rows(con); }
};

// How a question run stopped.
enum class stopped { question_ended, waiting_for_key, left_for_menu, error_exit };

// One question in slot 1 of the question set, on a console whose screen the test sets up.
struct question_run {
  console::scripted_console con;
  console::scripted_random rng;
  quiz::session session{con, rng, "."};
  quiz::quiz_state& s = session.state();
  // How the last run's question ended; empty when the script ran out or the quiz failed.
  std::optional<quiz::outcome> ended;

  question_run() {
    s.question_file_name = "TALVOQ1.1";
    s.question_slot = 1;
    s.background_colour = 7;
    s.separator_colour = 3;
    con.function_key_line_off();
  }
  // No screen writes row 25, which a window of 24 rows does not show.
  ~question_run() { EXPECT_FALSE(con.drew_on_row_25()) << "something was drawn on row 25"; }

  quiz::question_slot_data& slot() { return s.slot_at(1); }
  void draws(std::initializer_list<float> list) {
    for (const float r : list) rng.add(r);
  }
  void draws(const std::vector<float>& list) {
    for (const float r : list) rng.add(r);
  }

  // Asks the question with `ask` (the header, or a kind's handler) as the quiz loop does: a
  // colour key asks it again from its header (unless the test stops there); then, when `end_it`
  // holds for the outcome, the question's end (counting and the separator) follows.
  stopped run_question(const std::function<quiz::outcome()>& ask,
                       const std::function<bool(const quiz::outcome&)>& end_it,
                       bool follow_restarts = true) {
    ended.reset();
    try {
      quiz::outcome o = ask();
      while (follow_restarts && o.kind == quiz::outcome_kind::left &&
             o.action == quiz::global_action::restart)
        o = quiz::print_question_header(s);
      ended = o;
      if (o.kind == quiz::outcome_kind::left) return stopped::left_for_menu;
      if (end_it(o)) quiz::end_question(s, o);
      return stopped::question_ended;
    } catch (const console::script_exhausted&) {
      return stopped::waiting_for_key;
    } catch (const console::program_error& e) {
      s.error_reason = e.what();
      return stopped::error_exit;
    }
  }

  const console::cell& at(int row, int column) const { return con.screen().at(row, column); }
  std::vector<std::string> rows() const { return screen_test::screen_rows(con); }
};

}  // namespace quiz_test
