#include <algorithm>
#include <utility>

#include "bank/keywords.hpp"
#include "quiz/questions/choice.hpp"
#include "quiz/screen_layout.hpp"

namespace quiz {

using console::number;
using console::number_text;
using console::number_value;
using console::to_int;

namespace {

std::string last_digit(int k) {
  return console::right(number_text(static_cast<number>(k)), 1);
}

bool without_typed_attempt(const choice_question& q) {
  return q.slot.slot_type.ends_with(bank::without_typed_attempt);
}

std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}

bool answer_names_offered_choice(const choice_question& q) {
  const std::string& answer = q.slot.slot_answer;
  if (answer.size() != 1 || answer[0] < '1' || answer[0] > '0' + q.choice_count) return false;
  return !absent_choice(answer_choice(q));
}

void reorder_choices(quiz_state& s, choice_question& q) {
  auto& slot = q.slot;
  const int n = q.choice_count;
  for (int round = 0; round < n + 1; ++round) {
    const int a = s.rng.draw(static_cast<number>(n), 1);
    const int b = s.rng.draw(static_cast<number>(n), 1);
    auto& text_a = slot.slot_choice[static_cast<std::size_t>(a)];
    auto& text_b = slot.slot_choice[static_cast<std::size_t>(b)];
    // A choice that is not listed stays where it is, or the listed numbers would jump.
    if (a == b || text_a == text_b || absent_choice(text_a) || absent_choice(text_b)) continue;
    // "All" and "None" choices are placed afterwards; they never start an exchange.
    if (text_a.starts_with("All") || text_a.starts_with("Non")) continue;
    if (number_value(slot.slot_answer) == static_cast<number>(a)) {
      slot.slot_answer = last_digit(b);
    } else if (slot.slot_answer == last_digit(b)) {
      slot.slot_answer = last_digit(a);
    }
    std::swap(text_a, text_b);
  }
}

void place_all_and_none(choice_question& q) {
  const int n = q.choice_count;
  if (n < 3) return;
  auto& slot = q.slot;
  auto& choice = slot.slot_choice;
  const auto move = [&](int from, int to, const char* renamed) {
    choice[static_cast<std::size_t>(from)] = choice[static_cast<std::size_t>(to)];
    choice[static_cast<std::size_t>(to)] = renamed;
    if (from == to) return;
    if (slot.slot_answer == last_digit(from)) {
      slot.slot_answer = last_digit(to);
    } else if (slot.slot_answer == last_digit(to)) {
      slot.slot_answer = last_digit(from);
    }
  };
  int all_position = 0;
  for (int i = 1; i <= n - 1; ++i) {
    if (choice[static_cast<std::size_t>(i)] == "All of these") {
      move(i, n, "All of the above");
      all_position = i;
    }
    if (choice[static_cast<std::size_t>(i)] == "None of these") {
      move(i, all_position > 0 ? n - 1 : n, "None of the above");
    }
  }
}

// Lists the choices for the current attempt. The first list of a question is printed at the
// bottom and scrolls up into place; later attempts redraw it in place, from the row where it is on
// screen, so the remark stays on its row.
void list_choices(quiz_state& s, choice_question& q) {
  auto& c = s.con;
  auto& slot = q.slot;
  const int a = q.attempt;
  bool in_place = true;
  if (!without_typed_attempt(q)) {
    c.locate(outcome_row, 1);
    if (a == 2 && !q.typed_answer.empty()) {
      c.print_text(">The answer is one of these:");
      c.print_text(blanks(52), true);
      c.locate(outcome_row, 1);
      in_place = false;
    } else if (a < 3) {
      in_place = false;
    }
  }
  const bool redraw = in_place && a != 1;
  if (in_place) {
    if (redraw) {
      for (int row = q.list_row; row <= remark_row; ++row) {
        c.locate(row, 1);
        c.print_text(blanks(79));
      }
    }
    c.locate(remark_row, 1);
    if (a > 1) {
      c.print_text(">");
      c.print_text(q.remarks.at(a));
      c.locate(q.list_row, 1);
    }
  }
  // Counts the rows the list takes: one per listed choice and one per wrapped line.
  int rows = 0;
  for (int k = 1; k <= 6; ++k) {
    auto& text = slot.slot_choice[static_cast<std::size_t>(k)];
    if (k > q.choice_count || absent_choice(text)) continue;
    ++rows;
    c.print_number(static_cast<number>(k));
    c.print_text(") ");
    if (q.tried(k) != 0) {
      c.print_text(" -", true);
      continue;
    }
    // The pick stands for the rest of the question.
    if (text.starts_with("!"))
      text = pick_shown_alternative(s, std::string_view(text).substr(1), s.true_filler);
    rows += print_wrapped(c, "[09" + text);
    c.print_text("", true);
  }
  // A list printed at the bottom ends just above the remark row; a list taller than the screen
  // starts at its top.
  if (!redraw) q.list_row = std::max(1, remark_row - rows);
}

// How the keys of one attempt ended.
enum class judged { right, wrong, left };

// Reads keys at the current attempt until a choice is judged, or a global key leaves.
judged judge_keys(quiz_state& s, choice_question& q, global_action& action) {
  auto& slot = q.slot;
  for (;;) {
    const key_result pressed = wait_answer_key(s, choice_keys(q.choice_count));
    if (pressed.leaves()) {
      action = pressed.action;
      return judged::left;
    }
    const int k = to_int(number_value(pressed.key));
    // A choice that is not listed names no choice (so does "R", whose number is 0): wait again
    // at the same attempt.
    if (k < 1 || k > 6 || absent_choice(slot.slot_choice[static_cast<std::size_t>(k)])) continue;
    if (q.tried(k) != 0) {
      beep(s, 111, 3);
      beep(s, 88, 4);
      continue;
    }
    if (slot.slot_answer == pressed.key) return judged::right;
    q.tried(k) = q.attempt;
    wrong_choice_tone(s, q.attempt);
    return judged::wrong;
  }
}

// A "!" choice that is offered must have an alternative to show.
int choice_without_alternative(const choice_question& q) {
  for (int k = 1; k <= q.choice_count; ++k) {
    const std::string& text = q.slot.slot_choice[static_cast<std::size_t>(k)];
    if (text.starts_with("!") && shown_alternatives(std::string_view(text).substr(1)).empty())
      return k;
  }
  return 0;
}

// The typed first attempt is right when it matches the answer's text, or for a "!" answer any
// of its alternatives, ignoring letter case. The matched alternative becomes the answer's text,
// so the correct-answer display shows what was typed.
bool typed_attempt_right(choice_question& q) {
  std::string& answer =
      q.slot.slot_choice[static_cast<std::size_t>(to_int(number_value(q.slot.slot_answer)))];
  if (!answer.starts_with("!")) return q.typed_answer == upper_case(answer);
  for (const std::string_view alternative :
       shown_alternatives(std::string_view(answer).substr(1))) {
    // "#" is shown as a number made up at the display, never as itself.
    if (alternative == bank::number_alternative || q.typed_answer != upper_case(alternative))
      continue;
    answer = std::string(alternative);
    return true;
  }
  return false;
}

outcome reveal_answer(quiz_state& s, const choice_question& q) {
  auto& c = s.con;
  const std::string& text = q.slot.slot_text;
  const std::string& correct = answer_choice(q);
  if (text.ends_with("...")) {
    const std::string stem = text.substr(0, text.size() - 3);
    if (stem.size() + correct.size() < 256) {
      print_sentence(c, stem + correct);
    } else {
      print_sentence(c, stem);
      print_sentence(c, correct);
    }
  } else {
    print_sentence(c, "[11" + correct);
  }
  return outcome::without_points(q.attempt - 1);
}

}  // namespace

bool absent_choice(std::string_view text) {
  return text.empty() || text == " " || text == "  ";
}

const std::string& answer_choice(const choice_question& q) {
  static const std::string none;
  const int d = to_int(number_value(q.slot.slot_answer));
  return d >= 1 && d <= 6 ? q.slot.slot_choice[static_cast<std::size_t>(d)] : none;
}

outcome end_damaged_record(quiz_state& s, std::string_view fault) {
  s.con.print_text(">Damaged record " + s.question_file_name + " slot " +
                       std::to_string(s.question_slot) + ": " + std::string(fault),
                   true);
  s.con.print_text("", true);
  return outcome::refused(refusal::damaged_record, std::string(fault));
}

outcome ask_choice_question(quiz_state& s, choice_question& q) {
  auto& c = s.con;
  auto& slot = q.slot;
  const auto count_byte = console::byte_at(slot.slot_type, 4);
  if (!count_byte || *count_byte < '2' || *count_byte > '6') {
    return end_damaged_record(s, "its choice count is not 2 to 6");
  }
  q.choice_count = *count_byte - '0';
  if (slot.slot_text == bank::permute) {
    if (!templates_sound(q)) return end_damaged_record(s, "a statement template lacks <, > or ?");
    // The statements are generated before the question line so that the generated answer can
    // be checked before anything is shown; the draws keep their order (statements, then the
    // question line), and prepare_prompt then finds the rewritten question text.
    generate_statements(s, q);
  }
  if (!answer_names_offered_choice(q))
    return end_damaged_record(s, "its answer names no offered choice");
  if (const int k = choice_without_alternative(q); k != 0)
    return end_damaged_record(s, "its choice " + std::to_string(k) + " has no alternative to show");

  prepare_prompt(s, q);
  if (without_typed_attempt(q)) {
    q.first_attempt = 1;
  } else {
    c.print_text(" >-< ");
    q.typed_answer = upper_case(c.read_line());
    if (typed_attempt_right(q)) return show_correct_answer(s, q);
  }
  if (!q.statements_generated) {
    reorder_choices(s, q);
    place_all_and_none(q);
  }
  for (q.attempt = q.first_attempt; q.attempt <= 6; ++q.attempt) {
    list_choices(s, q);
    global_action action = global_action::none;
    switch (judge_keys(s, q, action)) {
      case judged::right:
        return show_correct_answer(s, q);
      case judged::left:
        return outcome::left_by(action);
      case judged::wrong:
        break;
    }
  }
  return reveal_answer(s, q);
}

namespace {

// Row 24 cleared for the verdict. A true/false or false-statement question has no "That is
// correct!": its answer line says it.
void print_verdict(quiz_state& s, const question_slot_data& slot, bool true_false,
                   bool false_statement) {
  auto& c = s.con;
  c.locate(remark_row, 1);
  c.print_text(blanks(79));
  c.locate(remark_row, 1);
  if (!true_false && !false_statement) c.print_text(">That is correct! ");
  c.set_colour(4, 7, 0);
  if (slot.slot_answer == "2" && true_false) c.print_text("That's a false statement.", true);
}

// A multiple-choice answer earns by its attempt and its count of choices, so a right typed
// first attempt earns more than the question's full value; the other kinds by the table.
number points_earned(const choice_question& q) {
  const auto attempt = static_cast<number>(q.attempt);
  if (q.slot.slot_type.starts_with(bank::choice_type)) {
    const number b = without_typed_attempt(q) ? 1.0f : 2.0f;
    const auto n = static_cast<number>(q.choice_count);
    return ((b - attempt + n) * full_points) / n;
  }
  return points_for_attempt(q.attempt);
}

// The rising tones of a right answer, pitched a little higher with every question.
void right_answer_tones(quiz_state& s) {
  const number base = 3.0f * static_cast<number>(s.question_number);
  beep(s, base + 800, 1);
  beep(s, base + 1000, 2);
  beep(s, base + 1200, 3);
}

// The answer line: a text ending in "..." is completed by the answer, unless the two together
// are too long for one sentence; then the stem and the answer's own choice are printed apart,
// ahead of the tones.
void print_correct_answer(quiz_state& s, const choice_question& q, const std::string& answer) {
  auto& c = s.con;
  const std::string& text = q.slot.slot_text;
  std::string line = answer;
  if (text.ends_with("...")) {
    const std::string stem = text.substr(0, text.size() - 3);
    if (stem.size() + answer.size() >= 256) {
      print_sentence(c, stem);
      print_sentence(c, answer_choice(q));
      right_answer_tones(s);
      return;
    }
    line = stem + answer;
  }
  right_answer_tones(s);
  print_sentence(c, "[10" + line);
}

// "All" or "None of these" as the answer: the other fields follow as its content.
void show_all_or_none_content(quiz_state& s, const choice_question& q, int answer_number) {
  auto& c = s.con;
  use_pen(c, answer_pen);
  for (int r = 1; r <= 6; ++r) {
    if (r == q.choice_count + 1) c.print_text("", true);
    if (r == answer_number) continue;
    print_sentence(c, q.slot.slot_choice[static_cast<std::size_t>(r)]);
    c.print_text("", true);
  }
}

}  // namespace

outcome show_correct_answer(quiz_state& s, choice_question& q) {
  const auto& slot = q.slot;
  const bool true_false = slot.slot_type == bank::true_false_type;
  const bool false_statement = slot.slot_text.starts_with(bank::false_statement_reason);
  print_verdict(s, slot, true_false, false_statement);
  const number points = points_earned(q);

  std::string answer = answer_choice(q);
  if (false_statement) answer = build_explanation(s, q, answer);
  const bool all_or_none = answer == "None of these" || answer == "All of these";
  const int all_none = all_or_none ? to_int(number_value(slot.slot_answer)) : 0;
  print_correct_answer(s, q, answer);
  if (all_none != 0 && !true_false) show_all_or_none_content(s, q, all_none);
  show_extra_lines(s, q);
  return outcome::scored(points, q.attempt);
}

void show_extra_lines(quiz_state& s, const choice_question& q) {
  use_pen(s.con, answer_pen);
  for (int r = q.choice_count + 1; r <= 6; ++r) {
    const std::string& line = q.slot.slot_choice[static_cast<std::size_t>(r)];
    if (line.size() < 3) continue;
    print_sentence(s.con, "   " + line);
    s.con.print_text("", true);
  }
}

}  // namespace quiz
