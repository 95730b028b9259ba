#include <array>
#include <vector>

#include "bank/keywords.hpp"
#include "quiz/questions/choice.hpp"

namespace quiz {

using console::number;
using console::number_text;
using console::number_value;

namespace {

// Indexed by the draw that picks them. Entries 5 to 8 are the prompts only "Wit" can draw.
constexpr std::array<std::string_view, 9> which_phrases = {
    "Which of the following",     "Which of these",
    "Which of these listed",      "Which one of these",
    "What one of these",          "Select the true statement:",
    "Only one of these is true:", "Find the best statement here:",
    "Choose the true statement:",
};

constexpr std::array<std::string_view, 4> true_endings = {
    " is true",
    " is correct",
    " is accurate",
    " is not false",
};

// Prompts 1 to 9, as drawn; prompts 1 to 4 end in a colon and take no question mark.
constexpr std::array<std::string_view, 9> false_statement_prompts = {
    "Select the false statement:",
    "Find the false statement below:",
    "Find the bad statement:",
    "It would be incorrect to say:",
    "Which of these is false",
    "Which of these statements is the false one",
    "Which of the following is a false statement",
    "One of these is not a correct statement.  Which one",
    "Which one of these is not true",
};

constexpr std::string_view princess_opener = "Quick!  Save the princess!  ";
constexpr std::string_view world_opener = "Here's your chance to save the world.  ";

// The explanation line of a generated false statement: lead 1 or 2 and connector 1 to 6, as
// drawn.
constexpr std::array<std::string_view, 2> explanation_leads = {
    "That is the false selection.  ",
    "NOT TRUE!  ",
};

constexpr std::array<std::string_view, 6> explanation_connectors = {
    "In actuality, ",   "The truth is that ",           "Because ",
    "To be truthful, ", "A better statement would be ", "The reason why is because ",
};

// A template field cut at its angle brackets: the last "<" before the first ">" counts.
struct template_parts {
  std::string true_filler;
  std::string text;
  std::string false_list;
  bool has_brackets = false;
};

template_parts split_template(std::string_view field) {
  std::size_t open = std::string_view::npos;
  std::size_t close = std::string_view::npos;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '<') open = i;
    if (field[i] == '>') {
      close = i;
      break;
    }
  }
  if (open == std::string_view::npos || close == std::string_view::npos) {
    // Only reached for records the guard lets through untested: the whole field is the text.
    return {"", std::string(field), "", false};
  }
  return {std::string(field.substr(0, open)), std::string(field.substr(open + 1, close - open - 1)),
          std::string(field.substr(close + 1)), true};
}

std::string last_digit(int k) {
  return console::right(number_text(static_cast<number>(k)), 1);
}

std::string false_statement_prompt(quiz_state& s, question_slot_data& slot) {
  const int i = s.rng.draw(9, 1);
  // Written back so that the question line's end test sees the colon of prompts 1 to 4 and adds
  // no question mark after it; a restart still finds the false-statement keyword at the start.
  if (i <= 4) slot.slot_text = std::string(bank::false_statement) + ":";
  std::string prompt(false_statement_prompts[static_cast<std::size_t>(i - 1)]);
  if (i < 8) {
    if (s.rng.draw(8) == 4) {
      prompt = std::string(princess_opener) + prompt;
    } else if (s.rng.next() < 0.1f) {
      prompt = std::string(world_opener) + prompt;
    }
  }
  return prompt;
}

}  // namespace

bool templates_sound(const choice_question& q) {
  for (int k = 1; k <= q.choice_count; ++k) {
    const auto parts = split_template(q.slot.slot_choice[static_cast<std::size_t>(k)]);
    if (!parts.has_brackets || parts.text.find('?') == std::string::npos) return false;
  }
  return true;
}

void generate_statements(quiz_state& s, choice_question& q) {
  auto& slot = q.slot;
  const int n = q.choice_count;
  const int d = s.rng.draw(static_cast<number>(n), 1);
  slot.slot_answer = last_digit(d);
  q.statements_generated = true;
  // The generated question goes on through the keyword path of prepare_prompt: either a
  // which-of-these question whose predicate is "is true", or a false-statement question.
  slot.slot_text = std::string(bank::which_of_these) + "is true";
  int kind = 1;
  if (s.rng.draw(2) == 1) {
    slot.slot_text = bank::false_statement;
    kind = 2;
  }
  for (int k = 1; k <= n; ++k) {
    auto& field = slot.slot_choice[static_cast<std::size_t>(k)];
    auto parts = split_template(field);
    s.true_filler = parts.true_filler;
    field = parts.text;
    const std::size_t mark = parts.text.find('?');
    if (mark == std::string::npos) continue;
    const std::string before = parts.text.substr(0, mark);
    const std::string after = parts.text.substr(mark + 1);
    const bool is_true = (kind == 1) == (k == d);
    if (is_true) {
      field = before + s.true_filler + after;
      continue;
    }
    field = before + pick_alternative(s, parts.false_list, s.true_filler) + after;
    if (k == d && n != 6) {
      const int lead = s.rng.draw(2, 1);
      const int connector = s.rng.draw(6, 1);
      slot.slot_choice[6] =
          std::string(explanation_leads[static_cast<std::size_t>(lead - 1)]) +
          std::string(explanation_connectors[static_cast<std::size_t>(connector - 1)]) + before +
          s.true_filler + after;
    }
  }
}

void prepare_prompt(quiz_state& s, choice_question& q) {
  auto& slot = q.slot;
  auto& c = s.con;
  if (slot.slot_text == bank::permute) generate_statements(s, q);
  const bool wit = slot.slot_text == bank::which_is_true;
  if (!wit && slot.slot_text.starts_with(bank::false_statement)) {
    print_wrapped(c, false_statement_prompt(s, slot));
  } else if (wit || slot.slot_text.starts_with(bank::which_of_these)) {
    if (!wit) slot.slot_text.erase(0, bank::which_of_these.size());  // the predicate
    // Every question of these kinds makes the first draw; "Wit" then draws again from more.
    int i = s.rng.draw(5);
    if (wit) i = s.rng.draw(9);
    const std::string phrase(which_phrases[static_cast<std::size_t>(i)]);
    if (wit && i >= 5) {
      slot.slot_text = phrase;
    } else if (wit) {
      slot.slot_text = phrase + std::string(true_endings[static_cast<std::size_t>(s.rng.draw(4))]);
    } else if (phrase.size() + slot.slot_text.size() <= 250) {
      slot.slot_text = phrase + " " + slot.slot_text;
    } else {
      c.print_text(phrase);
      c.print_text(" ");
    }
    print_wrapped(c, slot.slot_text);
  } else {
    print_wrapped(c, slot.slot_text);
  }
  const char last = slot.slot_text.empty() ? ' ' : slot.slot_text.back();
  if (last != '.' && last != ':' && last != '!') c.print_text("?");
  c.print_text("", true);
}

namespace {

// The comma-terminated pieces of a list; a list without a comma is one piece, itself.
std::vector<std::string_view> list_pieces(std::string_view list) {
  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] != ',') continue;
    pieces.push_back(list.substr(from, i - from));
    from = i + 1;
  }
  if (pieces.empty()) pieces.push_back(list);
  return pieces;
}

// "#" stands for a wrong number near the true value.
std::string resolve_number_mark(quiz_state& s, std::string result, std::string_view true_value) {
  if (result != bank::number_alternative) return result;
  number v = number_value(true_value);
  int f = 0;
  do {
    f = s.rng.draw(20, 1);
  } while (f >= 8 && f <= 12);  // a factor near 1 would give the true value back
  v = console::floor_of(v * static_cast<number>(f) / 10.0f);
  if (v == 1) v = 0.8f;
  return number_text(v).substr(1);
}

}  // namespace

std::string pick_alternative(quiz_state& s, std::string_view list, std::string_view true_value) {
  std::string result(list);
  if (list.find(',') != std::string_view::npos) {
    // The text after the last comma is never picked: every alternative ends in a comma.
    const auto pieces = list_pieces(list);
    result = std::string(
        pieces[static_cast<std::size_t>(s.rng.draw(static_cast<number>(pieces.size())))]);
  }
  return resolve_number_mark(s, std::move(result), true_value);
}

std::vector<std::string_view> shown_alternatives(std::string_view list) {
  auto pieces = list_pieces(list);
  std::erase_if(pieces, [](std::string_view p) { return absent_choice(p); });
  return pieces;
}

std::string pick_shown_alternative(quiz_state& s, std::string_view list,
                                   std::string_view true_value) {
  const auto pieces = shown_alternatives(list);
  // Only a list with commas is a choice among alternatives; one without is shown whole.
  std::size_t j = 0;
  if (list.find(',') != std::string_view::npos)
    j = static_cast<std::size_t>(s.rng.draw(static_cast<number>(pieces.size())));
  return resolve_number_mark(s, std::string(pieces[j]), true_value);
}

std::vector<std::string> template_fillers(std::string_view field) {
  const auto parts = split_template(field);
  std::vector<std::string> out{parts.true_filler};
  for (const auto piece : list_pieces(parts.false_list)) out.emplace_back(piece);
  return out;
}

}  // namespace quiz
