#pragma once
// A typed question asked straight from its handler: one loaded slot, a scripted console and
// scripted draws, and the screen compared row by row.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/scripted_console.hpp"
#include "quiz/operations.hpp"
#include "screen_support.hpp"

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
  // No screen writes row 25, which a window of 24 rows does not show.
  ~typed_question() { EXPECT_FALSE(con.drew_on_row_25()) << "something was drawn on row 25"; }

  void draws(std::initializer_list<float> r) {
    for (const float x : r) rng.add(x);
  }

  // A page question as the dispatch hands it over; the first scripted key answers its prompt.
  quiz::step ask_page() {
    s.question_mode = quiz::question_mode_kind::page;
    return quiz::ask_typed_question(s, false);
  }

  // Runs the question from its handler (a page question, or a list question and the typed
  // question it hands over to) up to the step that follows the question. Empty when the script
  // ran out first: the screen then shows what the student sees at that wait. A global key's
  // hand-over is followed like the driver does: the step it names is returned.
  std::optional<quiz::step> run() {
    const quiz::step from = s.question_set[1].slot_type == "LIST" ? quiz::step::ask_list_question
                                                                  : quiz::step::ask_typed_question;
    if (from == quiz::step::ask_typed_question) s.question_mode = quiz::question_mode_kind::page;
    try {
      return quiz::run_steps(s, from, [](quiz::step st) {
        return st != quiz::step::ask_list_question && st != quiz::step::ask_typed_question &&
               st != quiz::step::ask_typed_list_question;
      });
    } catch (const console::script_exhausted&) {
      return std::nullopt;
    }
  }

  const console::cell& at(int row, int column) const { return con.screen().at(row, column); }
};

// A page question of five lines, laid out 78 bytes wide:
//   line 1 "Enzymes speed up reactions."                       from column 26
//   line 2 "They lower the activation energy."                 from column 23
//   line 3 "."                                                 in column 39
//   line 4 "Each enzyme binds a substrate at its active site." from column 15
//   line 5 "Heat denatures most enzymes."                      from column 26
// With the draws of `to_activation` the blank is "activation", on row 6 from column 38.
struct enzyme_page : typed_question {
  static inline const std::array<std::string, 6> fields = {
      "Enzymes speed up reactions",
      "They lower the activation energy",
      "",
      "Each enzyme binds a substrate at its active site",
      "Heat denatures most enzymes",
      " "};
  enzyme_page() : typed_question("PAGE", "Enzymes at work", fields) {}
  // Text colour 9, width 78, the blank on line 2 after column 36, asked.
  void to_activation() { draws({0.0f, 0.0f, 0.3f, 0.69f, 0.0f, 0.7f}); }
};

// A draw r that turns into the whole number v by floor(n * r) + 1.
inline float pick(int v, int n) {
  return (static_cast<float>(v) - 0.5f) / static_cast<float>(n);
}

using screen_test::expect_rows;

// Framed passage rows (line 1 first) as the first attempt shows them: the blank's underscores
// over its words. The lines must be ASCII between the frame's shade glyphs.
inline std::vector<std::string> with_blank(const typed_question& q,
                                           std::vector<std::string> passage_rows) {
  auto& row = passage_rows.at(static_cast<std::size_t>(q.s.blank_line - 1));
  row.replace(std::string("▓").size() + static_cast<std::size_t>(q.s.blank_column),
              q.s.answer_text.size(), q.s.blank_text);
  return passage_rows;
}

// Colours of a run of cells on one row.
inline void expect_colours(const typed_question& q, int row, int from, int to, int foreground,
                           int background) {
  for (int c = from; c <= to; ++c) {
    EXPECT_EQ(q.at(row, c).foreground, foreground) << "row " << row << ", column " << c;
    EXPECT_EQ(q.at(row, c).background, background) << "row " << row << ", column " << c;
  }
}

}  // namespace quiz_test
