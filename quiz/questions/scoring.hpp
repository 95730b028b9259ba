#pragma once
// The score of the run, the lines that close a question and the sounds of the score.
#include <array>

#include "quiz/outcome.hpp"
#include "quiz/questions/typed.hpp"
#include "quiz/state.hpp"

namespace quiz {

// What a right answer earns at attempts 1 to 7, the same for every question; any other attempt
// earns nothing.
inline constexpr std::array<console::number, 7> points_by_attempt{10, 9, 8, 7, 6, 4, 0};
constexpr console::number points_for_attempt(int attempt) {
  return attempt >= 1 && attempt <= static_cast<int>(points_by_attempt.size())
             ? points_by_attempt[static_cast<std::size_t>(attempt - 1)]
             : 0;
}
// A question's full value: what a right first attempt earns.
inline constexpr console::number full_points = points_for_attempt(1);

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
