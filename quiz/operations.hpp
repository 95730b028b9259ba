#pragma once
// The operations the screens of the quiz share, and the step functions the driver runs. A step
// function returns the step that follows it.
#include <string>
#include <string_view>

#include "quiz/state.hpp"

namespace quiz {

// The driver: runs steps from start_program until the program ends. Returns the exit status.
int run_quiz(quiz_state& s);
// Runs one named step and returns the next, as run_quiz's loop does; tests that stop at a
// chosen step drive it themselves.
step run_step(quiz_state& s, step st);

// The subject letters of the menu; a subject quiz draws from the topics whose titles start with
// its letter.
inline constexpr std::string_view menu_letters = "AEFHLNP";

// True for the steps from showing a question to its end; any other step leaves the question.
inline bool within_question(step st) {
  switch (st) {
    case step::show_question:
    case step::print_question_header:
    case step::dispatch_question:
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
step next_question(quiz_state& s);
step end_of_question(quiz_state& s, bool asked);
step end_uncounted(quiz_state& s);
step check_quiz_length(quiz_state& s);
step show_summary(quiz_state& s);
step error_exit(quiz_state& s);
step end_program(quiz_state& s);
void print_score_percent(quiz_state& s);
void wrong_choice_tone(quiz_state& s);

// Loading and dispatch.
void clear_question_set(quiz_state& s);
bool load_question_file(quiz_state& s);  // true when accepted
step show_question(quiz_state& s);
void strip_question_label(quiz_state& s);
step print_question_header(quiz_state& s);
step dispatch_question(quiz_state& s);
// The end of a question whose type this program cannot ask: its message, then uncounted.
step reject_unknown_type(quiz_state& s);
void print_wrapped(quiz_state& s);
void print_sentence(quiz_state& s);
std::string upper_case(std::string_view text);
std::string convert_letter_case(std::string_view text, int direction, int all_letters);

// Scoring and the lines that close a question.
void finish_question(quiz_state& s, bool asked = true);
void print_separator_line(quiz_state& s, bool advance);
void normalise_colours(quiz_state& s);
step report_correct(quiz_state& s);
step report_no_points(quiz_state& s);
step close_typed_question(quiz_state& s);

// The answer-key wait. Sets answer_key; throws continue_with when a global key hands control
// elsewhere.
void wait_answer_key(quiz_state& s, int mode);
void toggle_sound(quiz_state& s);

// Question kinds.
step ask_true_false(quiz_state& s);
step ask_choice_question(quiz_state& s);
step ask_list_question(quiz_state& s);
step ask_typed_question(quiz_state& s, bool from_list);
void build_remarks(quiz_state& s);

// Plays a tone when the sound switch is on.
void beep(quiz_state& s, number frequency, number duration);

}  // namespace quiz
