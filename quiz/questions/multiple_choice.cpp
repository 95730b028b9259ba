#include "quiz/operations.hpp"

namespace quiz {

step ask_choice_question(quiz_state&) { return step::end_of_question; }  // to be written

}  // namespace quiz
