// List questions: the items stored in the six choice fields, shuffled, then either shown as the
// passage of a typed question or turned into a question that is counted without being asked.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "bank/keywords.hpp"
#include "quiz/loading.hpp"
#include "quiz/questions/typed.hpp"

namespace quiz {

namespace {

constexpr int max_items = 18;

std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

// The items of one field: split at every slash except one in its first or last byte, which
// belongs to an item.
void split_field(const std::string& field, std::vector<std::string>& items) {
  std::size_t start = 0;
  for (std::size_t i = 1; i + 1 < field.size(); ++i) {
    if (field[i] != '/') continue;
    items.push_back(field.substr(start, i - start));
    start = i + 1;
  }
  items.push_back(field.substr(start));
}

// As many swaps of two different items, drawn at random, as there are items. Returns the length
// of the longest item that came first in a swap.
std::size_t shuffle_items(quiz_state& s, std::vector<std::string>& items) {
  const int n = static_cast<int>(items.size());
  std::size_t longest = 0;
  for (int t = 1; t <= n; ++t) {
    int a = 0;
    int b = 0;
    do {
      a = s.rng.draw(static_cast<number>(n), 1);
      b = s.rng.draw(static_cast<number>(n), 1);
    } while (a == b);
    std::swap(items[at(a - 1)], items[at(b - 1)]);
    longest = std::max(longest, items[at(a - 1)].size());
  }
  return longest;
}

// A drawn indent style: 0 leaves the items to be centred, 1 gives every item the same drawn
// lead of blanks, 2 and 3 a lead that grows by one blank from item to item.
void indent_items(quiz_state& s, typed_question& q) {
  q.indent_style = s.rng.draw(4, 0);
  if (q.indent_style == 0) return;
  int lead = s.rng.draw(10, 1);
  for (std::string& line : q.passage_lines) {
    line.insert(0, at(lead), ' ');
    if (q.indent_style >= 2) ++lead;
  }
}

}  // namespace

outcome ask_list_question(quiz_state& s, typed_question& q) {
  auto& c = s.con;
  q = typed_question{};
  std::vector<std::string> items;
  for (const std::string& field : s.slot().slot_choice) {
    if (field.empty() || field == " ") continue;
    split_field(field, items);
  }
  if (items.size() < 3) {
    c.print_text(">LIST FIELD IS TOO SHORT.", true);
    // The type's own refusal follows, as for a type word this program cannot ask.
    reject_unknown_type(s);
    return outcome::refused(refusal::list_too_short);
  }
  if (items.size() > at(max_items)) {
    c.print_text(">THERE ARE MORE THAN 18 LIST ITEMS- TAKING THE 1st 18", true);
    items.resize(at(max_items));
  }
  q.passage_lines = std::move(items);
  const std::size_t longest = shuffle_items(s, q.passage_lines);
  if (!(s.rng.next() < 0.3f || longest > 20)) {
    // Skipped from now on whenever this slot comes up while the file stays loaded.
    s.slot().slot_type = bank::hangman_type;
    return outcome::shown();
  }
  indent_items(s, q);
  return ask_typed_question_on_list(s, q);
}

}  // namespace quiz
