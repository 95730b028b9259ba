#include "quiz/questions/scoring.hpp"

#include "quiz/screen_layout.hpp"
#include "quiz/watching.hpp"

namespace quiz {

void finish_question(quiz_state& s, bool asked) {
  // A question counted without being asked was reviewed, but the student had no chance at its
  // points: it must not lower the percentage.
  if (asked) s.score_maximum += full_points;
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

void print_score_percent(quiz_state& s) {
  if (s.score_maximum <= 1) return;
  s.con.print_text("       SCORE: ");
  s.con.print_number(console::floor_of(s.score_total * 100 / s.score_maximum));
  s.con.print_text("% ");
}

void wrong_choice_tone(quiz_state& s, int attempt) {
  if (s.sound_on)
    s.con.sound(static_cast<number>(console::to_int(98.0f - 6.0f * static_cast<number>(attempt))),
                4);
}

void beep(quiz_state& s, number frequency, number duration) {
  if (s.sound_on) s.con.sound(frequency, duration);
}

outcome report_correct(quiz_state& s, const typed_question& q) {
  auto& c = s.con;
  const number points = points_for_attempt(6 - q.chances_left);
  c.locate(q.message_row, 1);
  c.print_text(" CORRECT!  ");
  c.print_text(q.answer_text);
  beep(s, 400, 1);
  beep(s, 500, 1);
  beep(s, 600, 1);
  c.print_text("  SCORE");
  c.print_number(points);
  c.print_text("out of");
  c.print_number(full_points, true);
  close_typed_question(s, q);
  outcome o = outcome::scored(points, 6 - q.chances_left);
  o.typed = true;
  return o;
}

outcome report_no_points(quiz_state& s, const typed_question& q, bool given_up) {
  s.con.locate(q.message_row, 1);
  s.con.print_text("Score no points   ");
  beep(s, 90, 5);
  close_typed_question(s, q);
  outcome o = outcome::without_points(6 - q.chances_left);
  o.given_up = given_up;
  o.typed = true;
  return o;
}

// The pause after the outcome line, with the answer standing in the blank; the quiz loop then
// counts the question and prints the separator on row 23.
void close_typed_question(quiz_state& s, const typed_question& q) {
  auto& c = s.con;
  c.set_colour(s.text_colour, 0);
  c.print_text(" Press a key to continue ");
  c.locate(q.blank.row(), q.blank.screen_column());
  c.set_colour(7, 9);
  c.print_text(q.answer_text);
  c.set_colour(s.text_colour, 0);
  c.wait_key();
  c.locate(outcome_row, 1);
}

}  // namespace quiz
