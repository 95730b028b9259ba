#pragma once
// The answer-key wait and the keys that act during every question.
#include "quiz/outcome.hpp"
#include "quiz/state.hpp"

namespace quiz {

// Waits for a key that fits the mode, serving the keys of every question meanwhile; returns the
// key (upper-cased where letters count) or the global action that leaves the question.
key_result wait_answer_key(quiz_state& s, key_mode_kind mode);
void toggle_sound(quiz_state& s);

}  // namespace quiz
