#pragma once
// The score of a question and the lines that close it.
#include "quiz/state.hpp"

namespace quiz {

void finish_question(quiz_state& s, bool asked = true);
void print_separator_line(quiz_state& s, bool advance);
void normalise_colours(quiz_state& s);
step report_correct(quiz_state& s);
step report_no_points(quiz_state& s);
step close_typed_question(quiz_state& s);

}  // namespace quiz
