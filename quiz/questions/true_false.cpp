/*
 * Asks one statement as true or false and returns how it ended. The slot's text is printed and one
 * key awaited; a key that agrees with the stored answer goes on to show_correct_answer, while a
 * miss prints the verdict and the explanation and earns no points.
 */
#include "quiz/questions/choice.hpp"
#include "quiz/screen_layout.hpp"

namespace quiz {

outcome ask_true_false(quiz_state& s, choice_question& q) {
  auto& c = s.con;
  auto& slot = q.slot;
  // Any other answer would make both keys wrong.
  if (slot.slot_answer != "1" && slot.slot_answer != "2") {
    return end_damaged_record(s, "its answer is not 1 or 2");
  }
  slot.slot_choice[1] = "TRUE";
  slot.slot_choice[2] = "FALSE";
  std::string shown = slot.slot_text;
  // The draw is made for long statements too, so the random sequence does not depend on the length
  // of the text.
  const console::number r = s.rng.next();
  if (shown.size() < 200 && r < 0.6f) shown = "True or False?  " + shown;
  print_wrapped(c, shown);
  c.print_text("          >-< Press <T> for True or <F> for False. ");
  c.print_text("", true);
  q.choice_count = 2;
  beep(s, 140, 2);
  beep(s, 100, 3);

  const key_result k = wait_answer_key(s, key_mode_kind::true_false);
  if (k.leaves()) return outcome::left_by(k.action);
  const bool said_true = k.key == "T";
  if (said_true == (slot.slot_answer == "1")) return show_correct_answer(s, q);

  const std::string verdict = std::string(slot.slot_answer == "1" ? "TRUE" : "FALSE") + ". ";
  c.print_text("", true);
  c.print_text(std::string(40, ' '));
  use_pen(c, answer_pen);
  c.print_text("NO - THE STATEMENT IS ");
  c.print_text(verdict, true);
  beep(s, 66, 10);
  show_extra_lines(s, q);
  return outcome::without_points(q.attempt);
}

}  // namespace quiz
