#pragma once
// A typed question asked straight from its handler: one loaded slot, a scripted console and
// scripted draws, and the screen compared row by row.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "quiz_harness.hpp"

namespace quiz_test {

struct typed_run : question_run {
  // The question's own values, kept here so a test can read them while the question waits.
  quiz::typed_question typed;

  // The slot as the dispatch hands it over: type, heading, the six choice fields.
  typed_run(const std::string& type, const std::string& heading,
            const std::array<std::string, 6>& fields) {
    s.choose_quiz(quiz::quiz_kind::subject, 'A');
    auto& slot = s.slot_at(1);
    slot.slot_type = type;
    slot.slot_text = heading;
    for (std::size_t k = 1; k <= 6; ++k) slot.slot_choice[k] = fields[k - 1];
    slot.slot_answer = "0";
  }

  // A page question as the dispatch hands it over; the first scripted key answers its prompt.
  quiz::outcome ask_page() { return quiz::ask_typed_question(s, typed); }

  // Runs the question from its handler (a page question, or a list question and the typed
  // question it hands over to) to its outcome; an asked typed question closes with the count and
  // the separator, as the quiz loop closes it. Empty when the script ran out first: the screen
  // then shows what the student sees at that wait. A global key gives its outcome; a colour
  // key's restart from the header is left to the quiz loop.
  std::optional<quiz::outcome> run() {
    const bool list = s.slot_at(1).slot_type == "LIST";
    const stopped how = run_question(
        [this, list] {
          return list ? quiz::ask_list_question(s, typed) : quiz::ask_typed_question(s, typed);
        },
        [](const quiz::outcome& o) { return o.typed; }, false);
    if (how == stopped::waiting_for_key) return std::nullopt;
    return ended;
  }
};

// A page question of five lines, laid out 78 bytes wide:
//   line 1 "Enzymes speed up reactions."                       from column 26
//   line 2 "They lower the activation energy."                 from column 23
//   line 3 "."                                                 in column 39
//   line 4 "Each enzyme binds a substrate at its active site." from column 15
//   line 5 "Heat denatures most enzymes."                      from column 26
// With the draws of `to_activation` the blank is "activation", on row 6 from column 38.
struct enzyme_page : typed_run {
  static inline const std::array<std::string, 6> fields = {
      "Enzymes speed up reactions",
      "They lower the activation energy",
      "",
      "Each enzyme binds a substrate at its active site",
      "Heat denatures most enzymes",
      " "};
  enzyme_page() : typed_run("PAGE", "Enzymes at work", fields) {}
  // Text colour 9, width 78, the blank on line 2 after column 36, asked.
  void to_activation() { draws({0.0f, 0.0f, 0.3f, 0.69f, 0.0f, 0.7f}); }
};

// A draw r that turns into the whole number v by floor(n * r) + 1.
inline float pick(int v, int n) {
  return (static_cast<float>(v) - 0.5f) / static_cast<float>(n);
}

using screen_test::expect_rows;

// How a run ended, for comparing: the kind, or empty while it waits for a key.
inline std::optional<quiz::outcome_kind> kind_of(const std::optional<quiz::outcome>& o) {
  if (!o) return std::nullopt;
  return o->kind;
}
// The typed question was asked and closed with its pause, then counted.
inline bool closed_typed(const std::optional<quiz::outcome>& o) {
  return o && o->typed;
}

// Framed passage rows (line 1 first) as the first attempt shows them: the blank's underscores
// over its words. The lines must be ASCII between the frame's shade glyphs.
inline std::vector<std::string> with_blank(const typed_run& q,
                                           std::vector<std::string> passage_rows) {
  auto& row = passage_rows.at(static_cast<std::size_t>(q.typed.blank.line));
  row.replace(std::string("▓").size() + static_cast<std::size_t>(q.typed.blank.column),
              q.typed.answer_text.size(), q.typed.blank_text);
  return passage_rows;
}

// Colours of a run of cells on one row.
inline void expect_colours(const question_run& q, int row, int from, int to, int foreground,
                           int background) {
  for (int c = from; c <= to; ++c) {
    EXPECT_EQ(q.at(row, c).foreground, foreground) << "row " << row << ", column " << c;
    EXPECT_EQ(q.at(row, c).background, background) << "row " << row << ", column " << c;
  }
}

}  // namespace quiz_test
