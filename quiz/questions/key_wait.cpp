#include "quiz/questions/key_wait.hpp"

#include "quiz/screen_layout.hpp"
#include "quiz/text.hpp"

namespace quiz {

namespace keys = console::keys;

// The remark row is cleared short of its last cell: a byte in column 80 would scroll the
// question up a row.
void toggle_sound(quiz_state& s) {
  auto& c = s.con;
  const std::string clearing(79, ' ');
  if (!s.sound_on) {
    s.sound_on = true;
    c.locate(remark_row, 1);
    c.print_text(clearing);
    c.sound(133, 3);
    c.sound(143, 2);
    c.sound(153, 5);
    c.locate(remark_row, 1);
  } else {
    s.sound_on = false;
    c.locate(remark_row, 1);
    c.print_text(clearing);
    c.locate(remark_row, 1);
    c.print_text(">SOUND is OFF");
  }
}

key_result wait_answer_key(quiz_state& s, key_mode_kind mode) {
  auto& c = s.con;
  for (;;) {
    std::string key = c.wait_key();
    if (keys::is(key, keys::escape)) {
      c.clear_screen();
      return {{}, global_action::title};
    }
    if (keys::is(key, keys::ctrl_s)) {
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
      c.locate(remark_row, 1);
      return {{}, global_action::restart};
    }
    if (keys::is(key, keys::backquote)) {
      c.locate(remark_row, 1);
      c.print_text(s.question_file_name);
      c.print_text(std::string(50, ' '));
      // A remark longer than the name and its blanks must not show its end beside them; the
      // cursor stays after the 50 blanks.
      const int row = c.screen().row();
      const int column = c.screen().column();
      if (row == remark_row && column < 80) {
        c.print_text(std::string(static_cast<std::size_t>(80 - column), ' '));
        c.locate(row, column);
      }
    }
    if (mode == key_mode_kind::any_key) return {key};
    if (mode == key_mode_kind::enter) {
      if (keys::is(key, keys::enter)) return {key};
      continue;
    }
    key = upper_case(key);
    if (mode == key_mode_kind::true_false) {
      if (key == "T" || key == "F") return {key};
      continue;
    }
    if (key == "R") return {key};
    if (key == "M") {
      // The score goes where the cursor stands, often at the start of the remark row: the
      // rest of that row must not stay beside it.
      const int row = c.screen().row();
      const int column = c.screen().column();
      if (column < 80) c.print_text(std::string(static_cast<std::size_t>(80 - column), ' '));
      c.locate(row, column);
      return {{}, global_action::menu};
    }
    const int choices = static_cast<int>(mode);
    if (choices >= 2 && key > "0" && static_cast<unsigned char>(key[0]) < '1' + choices)
      return {key};
  }
}

}  // namespace quiz
