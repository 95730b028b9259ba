#include "quiz/operations.hpp"

namespace quiz {

step ask_list_question(quiz_state&) { return step::end_of_unasked_question; }  // to be written

}  // namespace quiz
