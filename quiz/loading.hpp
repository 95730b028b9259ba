#pragma once
// Loading a question file into the question set, the question header and the dispatch by type.
#include "quiz/outcome.hpp"
#include "quiz/state.hpp"

namespace quiz {

void clear_question_set(quiz_state& s);
// True when accepted; a file the chooser picked is always accepted, short or not.
bool load_question_file(quiz_state& s, bool chosen = false);
// Reads the file named by question_file_name into the question set, without the draw that may
// reject a short file; true when the file ended before its tenth question.
bool read_question_set(quiz_state& s);
// The question label, the header, the question by its kind.
outcome show_question(quiz_state& s);
void strip_question_label(quiz_state& s);
outcome print_question_header(quiz_state& s);
outcome dispatch_question(quiz_state& s);
// A question whose type this program cannot ask: its message; the question is not counted.
outcome reject_unknown_type(quiz_state& s);

}  // namespace quiz
