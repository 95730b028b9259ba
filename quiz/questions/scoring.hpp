#pragma once
// The score of the run, the lines that close a question and the sounds of the score.
#include "quiz/outcome.hpp"
#include "quiz/questions/typed.hpp"
#include "quiz/state.hpp"

namespace quiz {

// Counts a finished question: one more done, and its full value to the maximum when the
// student had a chance at its points.
void finish_question(quiz_state& s, bool asked = true);
void print_separator_line(quiz_state& s, bool advance);
void normalise_colours(quiz_state& s);
void print_score_percent(quiz_state& s);
void wrong_choice_tone(quiz_state& s, int attempt);
// Plays a tone when the sound switch is on.
void beep(quiz_state& s, console::number frequency, console::number duration);

// The typed question's outcome lines and its pause; each returns the outcome.
outcome report_correct(quiz_state& s, const typed_question& q);
outcome report_no_points(quiz_state& s, const typed_question& q, bool given_up);
void close_typed_question(quiz_state& s, const typed_question& q);

}  // namespace quiz
