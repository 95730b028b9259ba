#pragma once
// Rows and colours the question screens share.
#include "console/console.hpp"

namespace quiz {

// The closing rows of a question screen.
constexpr int remark_row = 24;        // remarks, the sound switch, the backquote's file name
constexpr int outcome_row = 23;       // outcome lines, the summary
constexpr int last_message_row = 22;  // where the hints of a passage begin at the latest

// Colour pairs that recur.
struct pen {
  int foreground;
  int background;
};
constexpr pen frame_pen{2, 0};    // the shaded frame of a passage
constexpr pen passage_pen{9, 7};  // the passage text
constexpr pen answer_pen{4, 7};   // a correct answer and its explanation lines

inline void use_pen(console::console_base& c, pen p) {
  c.set_colour(p.foreground, p.background);
}

}  // namespace quiz
