#pragma once
// The question kinds the dispatch hands a question to, and the remark table drawn up before
// each of them. Each handler returns how its question ended.
#include "quiz/outcome.hpp"
#include "quiz/state.hpp"

namespace quiz {

outcome ask_true_false(quiz_state& s);
outcome ask_choice_question(quiz_state& s);
outcome ask_list_question(quiz_state& s);
outcome ask_typed_question(quiz_state& s, bool from_list);
void build_remarks(quiz_state& s);

}  // namespace quiz
