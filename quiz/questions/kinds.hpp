#pragma once
// The question kinds the dispatch hands a question to, and the remark table drawn up before
// each of them. Each handler returns how its question ended. The typed questions (page and
// list) are declared with their own values in typed.hpp.
#include "quiz/outcome.hpp"
#include "quiz/questions/typed.hpp"
#include "quiz/state.hpp"

namespace quiz {

outcome ask_true_false(quiz_state& s);
outcome ask_choice_question(quiz_state& s);
void build_remarks(quiz_state& s);

}  // namespace quiz
