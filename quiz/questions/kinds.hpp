#pragma once
// The question kinds the dispatch hands a question to. Each handler returns how its question
// ended and works on the question's own values: the choice kinds on a choice_question
// (choice.hpp), the typed questions (page and list) on theirs, declared in typed.hpp.
#include "quiz/outcome.hpp"
#include "quiz/questions/typed.hpp"
#include "quiz/state.hpp"

namespace quiz {

struct choice_question;

outcome ask_true_false(quiz_state& s, choice_question& q);
outcome ask_choice_question(quiz_state& s, choice_question& q);

}  // namespace quiz
