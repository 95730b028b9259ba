// Placeholders for the question kinds still to come: each ends its question as counted.
#include "quiz/operations.hpp"

namespace quiz {

step ask_true_false(quiz_state&) { return step::end_of_question; }
step ask_choice_question(quiz_state&) { return step::end_of_question; }
step ask_list_question(quiz_state&) { return step::end_of_unasked_question; }
step ask_typed_question(quiz_state&, bool) { return step::end_of_unasked_question; }
void build_remarks(quiz_state& s) {
  for (auto& t : s.tried_at) t = 0;
}

}  // namespace quiz
