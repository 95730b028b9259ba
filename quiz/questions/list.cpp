// List questions: the items stored in the six choice fields, shuffled, then either shown as the
// passage of a typed question or turned into a question that is counted without being asked.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "quiz/loading.hpp"
#include "quiz/questions/kinds.hpp"
#include "quiz/questions/scoring.hpp"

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

}  // namespace

outcome ask_list_question(quiz_state& s) {
  auto& c = s.con;
  for (auto& line : s.passage_lines) line.clear();
  std::vector<std::string> items;
  for (std::size_t k = 1; k <= 6; ++k) {
    const std::string& field = s.slot().slot_choice[k];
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
  const int n = static_cast<int>(items.size());
  for (int i = 1; i <= n; ++i) s.passage_lines[at(i)] = std::move(items[at(i - 1)]);

  std::size_t longest = 0;
  for (int t = 1; t <= n; ++t) {
    int a = 0;
    int b = 0;
    do {
      a = s.rng.draw(static_cast<number>(n), 1);
      b = s.rng.draw(static_cast<number>(n), 1);
    } while (a == b);
    std::swap(s.passage_lines[at(a)], s.passage_lines[at(b)]);
    longest = std::max(longest, s.passage_lines[at(a)].size());
  }

  if (!(s.rng.next() < 0.3f || longest > 20)) {
    // Skipped from now on whenever this slot comes up while the file stays loaded.
    s.slot().slot_type = "HANGMAN";
    return outcome::shown();
  }

  s.passage_line_count = n;
  s.indent_style = s.rng.draw(4, 0);
  if (s.indent_style > 0) {
    int lead = s.rng.draw(10, 1);
    for (int i = 1; i <= n; ++i) {
      s.passage_lines[at(i)].insert(0, at(lead), ' ');
      if (s.indent_style >= 2) ++lead;
    }
  }
  return ask_typed_question(s, true);
}

}  // namespace quiz
