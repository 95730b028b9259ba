#include "quiz/operations.hpp"

namespace quiz {

step ask_typed_question(quiz_state&, bool) { return step::end_of_unasked_question; }  // to be written

}  // namespace quiz
