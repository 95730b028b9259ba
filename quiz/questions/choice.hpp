#pragma once
// What the choice questions share: the question line and its generated statements, the pick
// among alternatives, the explanation sentence, the correct-answer display and the refusal of a
// record that could not be answered.
#include <string>
#include <string_view>
#include <vector>

#include "quiz/loading.hpp"
#include "quiz/questions/key_wait.hpp"
#include "quiz/questions/kinds.hpp"
#include "quiz/questions/scoring.hpp"
#include "quiz/text.hpp"

namespace quiz {

// The question line of a choice question, written or generated from its keyword.
void prepare_prompt(quiz_state& s);
// Fills the statements of a "PERMUTE" question from its templates and picks its answer.
void generate_statements(quiz_state& s);
// Every offered template of a "PERMUTE" question has its "<", ">" and a "?" between them.
bool templates_sound(quiz_state& s);
// What the "?" of a "PERMUTE" template can be replaced by: the true filler first, then every
// false alternative the pick can draw ("#" as itself).
std::vector<std::string> template_fillers(std::string_view field);
// One comma-terminated alternative of a list, or a wrong number near true_value for "#".
std::string pick_alternative(quiz_state& s, std::string_view list, std::string_view true_value);
// The alternatives of a "!" choice that would be listed: its comma-terminated pieces (the whole
// text when it has no comma) without the empty ones, which would name no choice on screen.
std::vector<std::string_view> shown_alternatives(std::string_view list);
// One of the shown alternatives, drawn as pick_alternative draws; the list must have one.
std::string pick_shown_alternative(quiz_state& s, std::string_view list,
                                   std::string_view true_value);

// The sentence that says why the chosen false statement is false.
std::string build_explanation(quiz_state& s, std::string answer_text);

// The correct answer with its points and the explanation lines: the question's outcome.
outcome show_correct_answer(quiz_state& s);
// The explanation lines: the choice fields past the offered choices.
void show_extra_lines(quiz_state& s);

// The choice field the answer names, or an empty text when it names none.
const std::string& answer_choice(quiz_state& s);
// A choice that is not listed: empty, one blank or two blanks.
bool absent_choice(std::string_view text);
// A record that could not be answered is not asked: one line names it, and the question is not
// counted.
outcome end_damaged_record(quiz_state& s, std::string_view fault);

}  // namespace quiz
