#pragma once
// The answer-key wait and the keys that act during every question.
#include "quiz/state.hpp"

namespace quiz {

// Sets answer_key; throws continue_with when a global key hands control elsewhere.
void wait_answer_key(quiz_state& s, key_mode_kind mode);
void toggle_sound(quiz_state& s);

}  // namespace quiz
