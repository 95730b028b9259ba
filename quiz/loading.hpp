#pragma once
// Loading a question file into the question set, the question header, the dispatch by type,
// and the text operations the question screens share.
#include <string>
#include <string_view>

#include "quiz/state.hpp"

namespace quiz {

void clear_question_set(quiz_state& s);
// True when accepted; a file the chooser picked is always accepted, short or not.
bool load_question_file(quiz_state& s, bool chosen = false);
step show_question(quiz_state& s);
void strip_question_label(quiz_state& s);
step print_question_header(quiz_state& s);
step dispatch_question(quiz_state& s);
// The end of a question whose type this program cannot ask: its message, then uncounted.
step reject_unknown_type(quiz_state& s);

void print_wrapped(quiz_state& s);
void print_sentence(quiz_state& s);
std::string upper_case(std::string_view text);
enum class letter_case { to_upper, to_lower };
enum class case_scope { all_letters, first_letter };
std::string convert_letter_case(std::string_view text, letter_case to, case_scope scope);

}  // namespace quiz
