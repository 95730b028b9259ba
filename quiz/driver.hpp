#pragma once
// The driver: the steps from start-up through the menu and the quiz loop to the summary, and the
// one loop that runs steps.
#include <string_view>

#include "console/console.hpp"
#include "console/error.hpp"
#include "console/steps.hpp"
#include "quiz/state.hpp"

namespace quiz {

// Runs one named step and returns the next.
step run_step(quiz_state& s, step st);

// The user asked to end while the window was too small to show the quiz (during step `at`):
// the step to go on with, the summary and the closing tail, or the end when even the tail's key
// cannot be asked for.
step end_requested_in(quiz_state& s, step at);

// Runs steps from `from`, each naming the next, until the program has finished or stop_when is
// true for the step about to run; returns that step. A global key's hand-over goes on with its
// step and a failing operation with the error exit, so nothing nests and the stack stays flat
// however long the run.
template <class stop_rule>
step run_steps(quiz_state& s, step from, stop_rule&& stop_when) {
  const auto run = [&s](step st) {
    try {
      return run_step(s, st);
    } catch (const continue_with& c) {
      return c.next;
    } catch (const console::end_requested&) {
      return end_requested_in(s, st);
    }
  };
  const auto on_failure = [&s](step at, const console::program_error& e) {
    // A failure inside the error exit itself must not loop: end at once.
    const bool ending = at == step::error_exit || at == step::end_program;
    if (!ending || s.error_reason.empty()) s.error_reason = e.what();
    return ending ? step::finished : step::error_exit;
  };
  return console::run_named_steps(from, step::finished, run, stop_when, on_failure);
}

// The whole program, from start-up until it ends. Returns the exit status.
int run_quiz(quiz_state& s);

// The subject letters of the menu; a subject quiz draws from the topics whose titles start with
// its letter.
inline constexpr std::string_view menu_letters = "AEFHLNP";

// True for the steps from showing a question to its end; any other step leaves the question.
inline bool within_question(step st) {
  switch (st) {
    case step::show_question:
    case step::print_question_header:
    case step::ask_true_false:
    case step::ask_choice_question:
    case step::ask_list_question:
    case step::ask_typed_question:
    case step::ask_typed_list_question:
    case step::end_of_question:
    case step::end_of_unasked_question:
    case step::end_uncounted:
      return true;
    default:
      return false;
  }
}

// Start-up, menu, quiz loop, summary.
step start_program(quiz_state& s);
void build_file_table(quiz_state& s);
step return_to_menu(quiz_state& s);
step show_title_and_menu(quiz_state& s);
step start_quiz(quiz_state& s);
// The file-table entries the menu choice's quiz draws from, into quiz_files.
void choose_quiz_files(quiz_state& s);
step next_question(quiz_state& s);
step end_of_question(quiz_state& s, bool asked);
step end_uncounted(quiz_state& s);
step check_quiz_length(quiz_state& s);
step show_summary(quiz_state& s);
step error_exit(quiz_state& s);
step end_program(quiz_state& s);
void print_score_percent(quiz_state& s);
void wrong_choice_tone(quiz_state& s);
// Plays a tone when the sound switch is on.
void beep(quiz_state& s, number frequency, number duration);

}  // namespace quiz
