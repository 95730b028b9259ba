#include "quiz/loading.hpp"

#include <algorithm>

#include "bank/bank.hpp"
#include "bank/files.hpp"
#include "bank/question_file.hpp"
#include "console/error.hpp"
#include "quiz/driver.hpp"
#include "quiz/questions/kinds.hpp"

namespace quiz {

using console::number_value;

void clear_question_set(quiz_state& s) {
  for (int i = 1; i <= 9; ++i) s.tried_at[static_cast<std::size_t>(i)] = 0;
  for (std::size_t q = 1; q <= 10; ++q) {
    auto& slot = s.question_set[q];
    slot.slot_text = "NO QUESTION";
    slot.slot_answer = "1";
    slot.slot_type = "T/F";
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

bool load_question_file(quiz_state& s, bool chosen) {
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
  if (s.watcher != nullptr || s.chooser != nullptr) s.stored_set = s.question_set;
  // The drop mark is the shuffler's; the quiz asks the question all the same.
  for (int q = 1; q <= std::min(stopped_in, 10); ++q) {
    auto& slot = s.question_set[static_cast<std::size_t>(q)];
    if (q == stopped_in && read.stopped == bank::stop::end_marker) break;
    if (!slot.slot_type.empty() && slot.slot_type[0] == '*') slot.slot_type.erase(0, 1);
    if (q <= read.records)
      for (auto& c : slot.slot_choice) expand_star_choice(c);
  }
  s.loaded_question_count = read.records;
  const bool short_file = read.stopped != bank::stop::ten_records;
  if (!chosen && !accept_loaded_file(s, short_file)) return false;
  if (s.menu_choice != "4") {
    s.quiz_length = s.loaded_question_count;
    s.con.print_text("", true);
  }
  return true;
}

step show_question(quiz_state& s) {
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

step print_question_header(quiz_state& s) {
  auto& slot = s.slot();
  auto& c = s.con;
  if (is_no_question(slot.slot_text)) return step::check_quiz_length;
  if (slot.slot_text[0] >= 'a' && slot.slot_text[0] <= 'z')
    slot.slot_text[0] = static_cast<char>(slot.slot_text[0] - 32);
  s.wrap_text = slot.slot_text;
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

step dispatch_question(quiz_state& s) {
  s.choice_count = 1;
  build_remarks(s);
  s.attempt_number = 1;
  s.first_attempt = 2;
  const std::string& type = s.slot().slot_type;
  if (type.starts_with("T/F")) return step::ask_true_false;
  if (type == "MATCHING" || type == "HANGMAN") return step::end_of_unasked_question;
  if (type == "LIST") return step::ask_list_question;
  if (type == "PAGE") {
    s.question_mode = question_mode_kind::page;
    s.fill_in_prompt = "YES";
    return step::ask_typed_question;
  }
  // "#" and "NUMBER" name no question kind this program can ask: they end like an unknown type.
  if (type == "#" || type == "NUMBER" || !type.starts_with("mc")) return reject_unknown_type(s);
  return step::ask_choice_question;
}

step reject_unknown_type(quiz_state& s) {
  s.con.print_text(">This data requires a later version quiz program", true);
  s.con.print_text("", true);
  return step::end_uncounted;
}

void print_wrapped(quiz_state& s) {
  auto& c = s.con;
  int indent = 0;
  // The pieces are taken from the front by moving a start, never by erasing the front: a long
  // text costs time in proportion to its length.
  const std::string text = std::move(s.wrap_text);
  std::string_view rest(text);
  for (;;) {
    const std::size_t n = rest.size();
    if (!rest.empty() && rest[0] == '[') {
      indent = console::to_int(number_value(rest.substr(1, 2)));
      rest.remove_prefix(std::min<std::size_t>(3, rest.size()));
      // Column prefixes past the usable width would leave no room for any text.
      indent = std::clamp(indent, 0, 70);
    }
    if (static_cast<std::size_t>(78 - indent) > n) {
      c.print_text(rest);
      s.wrap_text = std::string(rest);
      return;
    }
    const auto w = static_cast<std::size_t>(78 - indent);
    ++s.wrapped_line_count;
    std::size_t k = std::min(w, rest.size());
    while (k > 0 && rest[k - 1] != ' ') --k;
    // A piece with no blank to break at is cut at the full width.
    if (k == 0) k = std::min(w, rest.size());
    c.print_text(rest.substr(0, k), true);
    if (indent >= 2) c.tab_to(indent);
    c.print_text("");
    rest.remove_prefix(k);
    if (rest.empty()) {
      s.wrap_text.clear();
      return;
    }
  }
}

void print_sentence(quiz_state& s) {
  s.wrap_text += ".";
  print_wrapped(s);
}

std::string convert_letter_case(std::string_view text, letter_case to, case_scope scope) {
  std::string r(text);
  const int direction = to == letter_case::to_lower ? 1 : -1;
  const char lo = direction > 0 ? 'A' : 'a';
  const char hi = direction > 0 ? 'Z' : 'z';
  const auto convert = [&](char& ch) {
    if (ch >= lo && ch <= hi) ch = static_cast<char>(ch + 32 * direction);
  };
  if (scope == case_scope::all_letters) {
    for (char& ch : r) convert(ch);
  } else {
    // The opening letter of a sentence: leading quotes, brackets and blanks are passed over;
    // a sentence that opens with a digit ("2 ATP ...") keeps its letters as they are.
    for (char& ch : r) {
      if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
        convert(ch);
        break;
      }
      if (ch >= '0' && ch <= '9') break;
    }
  }
  return r;
}

std::string upper_case(std::string_view text) {
  return convert_letter_case(text, letter_case::to_upper, case_scope::all_letters);
}

}  // namespace quiz
