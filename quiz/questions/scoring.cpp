#include "quiz/questions/scoring.hpp"

#include "quiz/driver.hpp"
#include "quiz/loading.hpp"
#include "quiz/screen_layout.hpp"
#include "quiz/watching.hpp"

namespace quiz {

void finish_question(quiz_state& s, bool asked) {
  // A question counted without being asked was reviewed, but the student had no chance at its
  // points: it must not lower the percentage.
  if (asked) s.score_maximum += s.points_table[1];
  ++s.questions_done;
}

void print_separator_line(quiz_state& s, bool advance) {
  if (advance) {
    ++s.separator_colour;
    if (s.separator_colour > 15) s.separator_colour = 2;
  }
  if (s.separator_colour == 8) s.separator_colour = 9;
  if (s.separator_colour == s.background_colour) ++s.separator_colour;
  if (s.separator_colour > 0) s.con.set_colour(s.separator_colour, s.background_colour, 0);
  s.con.print_text(std::string(80, '*'));
}

void normalise_colours(quiz_state& s) {
  if (s.separator_colour == s.background_colour) ++s.separator_colour;
  if (s.text_colour == 0) s.text_colour = 2;
}

step report_correct(quiz_state& s) {
  auto& c = s.con;
  const number points = s.points_table[static_cast<std::size_t>(6 - s.chances_left)];
  s.score_total += points;
  c.locate(s.message_row, 1);
  c.print_text(" CORRECT!  ");
  c.print_text(s.answer_text);
  beep(s, 400, 1);
  beep(s, 500, 1);
  beep(s, 600, 1);
  c.print_text("  SCORE");
  c.print_number(points);
  c.print_text("out of");
  c.print_number(s.points_table[1], true);
  return close_typed_question(s);
}

step report_no_points(quiz_state& s) {
  s.con.locate(s.message_row, 1);
  s.con.print_text("Score no points   ");
  beep(s, 90, 5);
  return close_typed_question(s);
}

step close_typed_question(quiz_state& s) {
  auto& c = s.con;
  c.set_colour(s.text_colour, 0);
  c.print_text(" Press a key to continue ");
  c.locate(s.blank_line + 4, s.blank_column + 2);
  c.set_colour(7, 9);
  c.print_text(s.answer_text);
  c.set_colour(s.text_colour, 0);
  c.wait_key();
  c.locate(outcome_row, 1);
  finish_question(s);
  watch_question_ended(s, true, true);
  print_separator_line(s, true);
  return step::check_quiz_length;
}

}  // namespace quiz
