#pragma once
// What the choice questions share: the question line and its generated statements, the pick
// among alternatives, the explanation sentence, the correct-answer display and the refusal of a
// record that could not be answered, and the working values of one choice question.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quiz/loading.hpp"
#include "quiz/questions/key_wait.hpp"
#include "quiz/questions/kinds.hpp"
#include "quiz/questions/scoring.hpp"
#include "quiz/text.hpp"

namespace quiz {

// The remark shown above the list at each attempt, drawn afresh for every question. Attempts
// count from 1 as the student sees them; the first has no remark and the sixth an empty one,
// which shows only the ">".
class remark_table {
 public:
  const std::string& at(int attempt) const { return by_attempt_.at(index(attempt)); }
  std::string& at(int attempt) { return by_attempt_.at(index(attempt)); }

 private:
  static std::size_t index(int attempt) { return static_cast<std::size_t>(attempt - 1); }
  std::array<std::string, 6> by_attempt_;
};

// Draws the remarks of the question about to be asked; every question kind draws them first.
remark_table build_remarks(quiz_state& s);

// A choice question being asked: created when it is dispatched, gone when its outcome is
// returned, so nothing of it carries over to the next question.
struct choice_question {
  choice_question(question_slot_data& asked, remark_table drawn)
      : slot(asked), remarks(std::move(drawn)) {}

  question_slot_data& slot;
  int choice_count = 1;
  int attempt = 1;
  // Attempt 1 is the typed answer, so the listed choices start at 2 unless the type ends in
  // "ON" (no typed attempt).
  int first_attempt = 2;
  // By choice number - 1: the attempt at which that choice was tried and found wrong, or 0.
  std::array<int, 6> tried_at{};
  std::string typed_answer;
  int list_row = 0;  // where the list of choices begins on screen, for its redraws
  remark_table remarks;
  // Generated statements keep their order: the answer was drawn among them.
  bool statements_generated = false;

  int& tried(int choice) { return tried_at.at(static_cast<std::size_t>(choice - 1)); }
};

// The question line of a choice question, written or generated from its keyword.
void prepare_prompt(quiz_state& s, choice_question& q);
// Fills the statements of a "PERMUTE" question from its templates and picks its answer.
void generate_statements(quiz_state& s, choice_question& q);
// Every offered template of a "PERMUTE" question has its "<", ">" and a "?" between them.
bool templates_sound(const choice_question& q);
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
std::string build_explanation(quiz_state& s, choice_question& q, std::string answer_text);

// The correct answer with its points and the explanation lines: the question's outcome.
outcome show_correct_answer(quiz_state& s, choice_question& q);
// The explanation lines: the choice fields past the offered choices.
void show_extra_lines(quiz_state& s, const choice_question& q);

// The choice field the answer names, or an empty text when it names none.
const std::string& answer_choice(const choice_question& q);
// A choice that is not listed: empty, one blank or two blanks.
bool absent_choice(std::string_view text);
// A record that could not be answered is not asked: one line names it, and the question is not
// counted.
outcome end_damaged_record(quiz_state& s, std::string_view fault);

}  // namespace quiz
