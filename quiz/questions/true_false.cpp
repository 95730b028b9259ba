#include "quiz/operations.hpp"

namespace quiz {

step ask_true_false(quiz_state&) { return step::end_of_question; }  // to be written

}  // namespace quiz
