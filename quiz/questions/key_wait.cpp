#include "quiz/operations.hpp"

namespace quiz {

// Row 24 is cleared up to column 79: a byte in column 80 would scroll the question up a row.
void toggle_sound(quiz_state& s) {
  auto& c = s.con;
  const std::string clearing(79, ' ');
  if (s.sound_on == 0) {
    s.sound_on = 1;
    c.locate(24, 1);
    c.print_text(clearing);
    c.sound(133, 3);
    c.sound(143, 2);
    c.sound(153, 5);
    c.locate(24, 1);
  } else if (s.sound_on == 1) {
    s.sound_on = 0;
    c.locate(24, 1);
    c.print_text(clearing);
    c.locate(24, 1);
    c.print_text(">SOUND is OFF");
  }
}

void wait_answer_key(quiz_state& s, int mode) {
  auto& c = s.con;
  s.key_mode = mode;
  std::string key;
  for (;;) {
    key = c.wait_key();
    const auto b = static_cast<unsigned char>(key[0]);
    if (key.size() == 1 && b == 27 && s.question_mode != "PICK S") {
      c.clear_screen();
      throw continue_with{step::show_title_and_menu};
    }
    if (key.size() == 1 && b == 19) {
      toggle_sound(s);
      continue;
    }
    const bool colour_key = key == "<" || key == ">";
    if (key == "<") {
      --s.background_colour;
      if (s.background_colour < 0) s.background_colour = 7;
    } else if (key == ">") {
      ++s.background_colour;
      if (s.background_colour > 7) s.background_colour = 0;
    }
    if (s.background_colour == 5 || s.background_colour == 6) s.background_colour = 7;
    if (s.separator_colour == s.background_colour) ++s.separator_colour;
    if (colour_key) {
      c.set_colour(s.separator_colour, s.background_colour);
      c.clear_screen();
      c.locate(24, 1);
      throw continue_with{step::print_question_header};
    }
    if (key.size() == 1 && b == 96) {
      c.locate(24, 1);
      c.print_text(s.question_file_name);
      c.print_text(std::string(50, ' '));
    }
    if (s.key_mode == 0) break;
    if (s.key_mode == 1) {
      if (key.size() == 1 && b == 13) break;
      continue;
    }
    key = upper_case(key);
    if (s.key_mode == -1) {
      if (key == "T" || key == "F") break;
      continue;
    }
    if (key == "R") {
      s.answer_key = key;
      return;
    }
    if (key == "M") throw continue_with{step::return_to_menu};
    if (s.key_mode >= 2 && key > "0" && static_cast<unsigned char>(key[0]) < 49 + s.key_mode) break;
  }
  s.answer_key = key;
  s.key_mode = 0;
}

}  // namespace quiz
