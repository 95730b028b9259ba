#pragma once
// The typed question's own values: the passage it shows, the blank cut out of it and the
// counters of its attempts. The dispatch makes a fresh one for each page or list question and
// hands it to the handler; nothing of it outlives the question.
#include <string>
#include <vector>

#include "quiz/outcome.hpp"
#include "quiz/state.hpp"

namespace quiz {

// Hints and outcome lines use rows 22 to 24; 16 lines put the bottom frame on row 21, just
// above them. Pages and lists (of up to 18 items) alike show at most this many.
inline constexpr int max_passage_lines = 16;

// Where the blank is cut out of the passage.
struct blank_place {
  int line = 0;    // 0 for the first passage line
  int column = 0;  // the blank starts after this many bytes of its line
  int length = 0;  // of the answer
  // Where the blank stands on the screen, inside the frame.
  int row() const { return line + 5; }
  int screen_column() const { return column + 2; }
};

struct typed_question {
  // One entry per line: a list's items as the list handler leaves them, then the passage as
  // laid out, each line 78 bytes and at most max_passage_lines of them.
  std::vector<std::string> passage_lines;
  int indent_style = 0;  // 0 centres the lines; a list's 1 to 3 keeps its own indent
  blank_place blank;
  std::string answer_text;  // the bytes cut out of the line
  std::string blank_text;   // the blank as shown: underscores and the letters kept or given
  int chances_left = 0;     // 6 once the blank is cut: 5 during the first attempt, 1 at the last
  int message_row = 0;      // where the hints and the outcome line go
};

// A page question: its passage is cut from the slot's six choice fields once the student asks
// for the blank.
outcome ask_typed_question(quiz_state& s, typed_question& q);
// The same question over the lines the list handler has set in q, with their indent style.
outcome ask_typed_question_on_list(quiz_state& s, typed_question& q);
// A list question: its items shuffled into q's lines, then asked as a typed question or counted
// without being asked.
outcome ask_list_question(quiz_state& s, typed_question& q);

}  // namespace quiz
