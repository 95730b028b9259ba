#include "quiz/loading.hpp"

#include <algorithm>

#include "bank/bank.hpp"
#include "bank/files.hpp"
#include "bank/keywords.hpp"
#include "bank/question_file.hpp"
#include "console/error.hpp"
#include "quiz/questions/choice.hpp"
#include "quiz/questions/kinds.hpp"
#include "quiz/questions/scoring.hpp"
#include "quiz/text.hpp"

namespace quiz {

using console::number_value;

void clear_question_set(quiz_state& s) {
  for (auto& slot : s.question_set) {
    slot.slot_text = bank::empty_slot_text;
    slot.slot_answer = "1";
    slot.slot_type = bank::true_false_type;
    for (auto& c : slot.slot_choice) c.clear();
  }
}

namespace {

// "*a" and its kin name a choice about the other choices.
void expand_star_choice(std::string& c) {
  if (c.empty() || c[0] != '*') return;
  if (c == "*a")
    c = "All";
  else if (c == "*n")
    c = "None";
  else if (c == "*2")
    c = "Two";
  else if (c == "*3")
    c = "Three";
  c += " of these";
}

bool is_no_question(std::string_view t) {
  return t.empty() || bank::quiz_empty_slot(t);
}

// Whether the file just read serves the question: a full file always; a short one by its share
// of nine; one that loaded no question never, or a bank of such files would be re-read for ever.
bool accept_loaded_file(quiz_state& s, bool short_file) {
  if (!short_file) return true;
  if (s.loaded_question_count == 0) return false;
  const number r = s.rng.next();
  return r <= static_cast<number>(s.loaded_question_count) / 9.0f;
}

}  // namespace

bool read_question_set(quiz_state& s) {
  const auto path = bank::resolve(s.bank_folder, s.question_file_name);
  std::string bytes;
  try {
    bytes = bank::read_bank_file(path, bank::question_file_limit, bank::links::follow);
  } catch (const bank::file_refused& e) {
    using cause = bank::file_refused::cause;
    if (e.why() == cause::missing || e.why() == cause::unreadable)
      // Messages name the file as the student sees it in the folder, without "./" in front.
      throw console::program_error("cannot open " + path.lexically_normal().string());
    throw;
  }
  const auto read =
      bank::read_question_file(s.question_file_name, bytes, bank::reading::quiz, s.question_set);
  const int stopped_in = read.records + 1;
  // An onlooker names a question by its record as stored, before the quiz's own changes below.
  if (s.watcher != nullptr || s.chooser != nullptr) s.watching.stored_set = s.question_set;
  // The drop mark is the shuffler's; the quiz asks the question all the same.
  for (int q = 1; q <= std::min(stopped_in, 10); ++q) {
    auto& slot = s.slot_at(q);
    if (q == stopped_in && read.stopped == bank::stop::end_marker) break;
    if (slot.slot_type.starts_with(bank::drop_mark)) slot.slot_type.erase(0, 1);
    if (q <= read.records)
      for (auto& c : slot.slot_choice) expand_star_choice(c);
  }
  s.loaded_question_count = read.records;
  return read.stopped != bank::stop::ten_records;
}

bool load_question_file(quiz_state& s, bool chosen) {
  const bool short_file = read_question_set(s);
  if (!chosen && !accept_loaded_file(s, short_file)) return false;
  if (s.kind_of_quiz() == quiz_kind::subject) {
    s.quiz_length = s.loaded_question_count;
    s.con.print_text("", true);
  }
  return true;
}

outcome show_question(quiz_state& s) {
  strip_question_label(s);
  return print_question_header(s);
}

void strip_question_label(quiz_state& s) {
  auto& t = s.slot().slot_text;
  if (t.size() < 2 || t[1] != ':') return;
  std::size_t i = s.bank_name.size() + 8;
  if (i <= t.size() && t[i - 1] == ':') ++i;
  // A text too short for its label is a damaged record: the error exit names it.
  if (t.size() < i)
    throw console::program_error("question label too short in " + s.question_file_name);
  s.question_file_name = t.substr(0, i - 2);
  t = t.substr(i);
}

outcome print_question_header(quiz_state& s) {
  auto& slot = s.slot();
  auto& c = s.con;
  // An empty slot uses up its question number without any output.
  if (is_no_question(slot.slot_text)) return outcome::refused(refusal::empty_slot);
  if (slot.slot_text[0] >= 'a' && slot.slot_text[0] <= 'z')
    slot.slot_text[0] = static_cast<char>(slot.slot_text[0] - 32);
  std::size_t sum = slot.slot_text.size();
  for (std::size_t k = 1; k <= 6; ++k) sum += slot.slot_choice[k].size();
  if (sum >= 799) {
    if (slot.slot_text.size() < 248) {
      c.print_text("Q#" + console::number_text(static_cast<number>(s.question_number)) + ". ");
    }
  } else {
    c.print_text(">");
    c.print_text("Question ");
    c.print_number(static_cast<number>(s.question_number));
    c.print_text("   ");
    if (s.topic_title.size() < 63) print_score_percent(s);
    c.print_text("", true);
  }
  return dispatch_question(s);
}

outcome dispatch_question(quiz_state& s) {
  // The remarks are drawn before every kind, typed ones too: every question starts with them.
  choice_question q(s.slot(), build_remarks(s));
  const std::string& type = s.slot().slot_type;
  if (type.starts_with(bank::true_false_type)) return ask_true_false(s, q);
  if (type == bank::matching_type || type == bank::hangman_type) return outcome::shown();
  typed_question typed;  // the passage and blank of a page or list question, gone with it
  if (type == bank::list_type) return ask_list_question(s, typed);
  if (type == bank::page_type) return ask_typed_question(s, typed);
  // "#" and "NUMBER" name no question kind this program can ask: they end like an unknown type.
  if (type == bank::number_type || type == bank::number_word_type ||
      !type.starts_with(bank::choice_type))
    return reject_unknown_type(s);
  return ask_choice_question(s, q);
}

outcome reject_unknown_type(quiz_state& s) {
  s.con.print_text(">This data requires a later version quiz program", true);
  s.con.print_text("", true);
  return outcome::refused(refusal::unknown_type);
}

}  // namespace quiz
