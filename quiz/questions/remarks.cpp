#include "quiz/operations.hpp"

namespace quiz {

void build_remarks(quiz_state& s) {  // to be written
  for (auto& t : s.tried_at) t = 0;
}

}  // namespace quiz
