#pragma once
// A typed question asked straight from its handler: one loaded slot, a scripted console and
// scripted draws, and the screen compared row by row.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/scripted_console.hpp"
#include "quiz/operations.hpp"

namespace quiz_test {

struct typed_question {
  console::scripted_console con;
  console::scripted_random rng;
  quiz::quiz_state s{con, rng, "."};

  // The slot as the dispatch hands it over: type, heading, the six choice fields.
  typed_question(const std::string& type, const std::string& heading,
                 const std::array<std::string, 6>& fields) {
    con.function_key_line_off();
    s.points_table = {0, 10, 9, 8, 7, 6, 4, 0};
    s.background_colour = 7;
    s.separator_colour = 3;
    s.menu_choice = "A";
    s.question_slot = 1;
    s.question_file_name = "TALVOQ1.1";
    s.fill_in_prompt = "YES";
    auto& slot = s.question_set[1];
    slot.slot_type = type;
    slot.slot_text = heading;
    for (std::size_t k = 1; k <= 6; ++k) slot.slot_choice[k] = fields[k - 1];
    slot.slot_answer = "0";
  }

  void draws(std::initializer_list<float> r) {
    for (const float x : r) rng.add(x);
  }

  // A page question as the dispatch hands it over; the first scripted key answers its prompt.
  quiz::step ask_page() {
    s.question_mode = "PAGE";
    return quiz::ask_typed_question(s, false);
  }
};

// A draw r that turns into the whole number v by floor(n * r) + 1.
inline float pick(int v, int n) { return (static_cast<float>(v) - 0.5f) / static_cast<float>(n); }

inline void expect_rows(const console::scripted_console& con,
                        const std::vector<std::string>& expected) {
  ASSERT_EQ(expected.size(), 25u) << "an expected screen has 25 rows";
  for (int i = 1; i <= 25; ++i)
    EXPECT_EQ(con.row_text(i), expected[static_cast<std::size_t>(i - 1)]) << "row " << i;
}

}  // namespace quiz_test
