#pragma once
// The quiz's few calls to its observer: each does nothing when no one watches.
#include "quiz/outcome.hpp"
#include "quiz/state.hpp"

namespace quiz {

void watch_quiz_started(quiz_state& s);
// After a question was picked and loaded, before any screen changes its slot.
void watch_question_picked(quiz_state& s);
// After a counted question was added to the score.
void watch_question_ended(quiz_state& s, const outcome& o);
// When a quiz ends in any way: its length reached, ESC, M, the summary, the error exit.
void watch_quiz_ended(quiz_state& s);

}  // namespace quiz
