#include "quiz/questions/key_wait.hpp"

#include <optional>
#include <string>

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

namespace {

// "<" and ">" step the background through the colours, wrapping at either end; false for any
// other key.
bool step_background(quiz_state& s, const std::string& key) {
  if (key == "<") {
    --s.background_colour;
    if (s.background_colour < 0) s.background_colour = 7;
    return true;
  }
  if (key == ">") {
    ++s.background_colour;
    if (s.background_colour > 7) s.background_colour = 0;
    return true;
  }
  return false;
}

// Magenta and brown are passed over as backgrounds, and the separator never takes the
// background's colour.
void keep_colours_apart(quiz_state& s) {
  if (s.background_colour == 5 || s.background_colour == 6) s.background_colour = 7;
  if (s.separator_colour == s.background_colour) ++s.separator_colour;
}

// The question starts over on a clear screen in the new colours.
key_result restart_in_new_colours(quiz_state& s) {
  auto& c = s.con;
  c.set_colour(s.separator_colour, s.background_colour);
  c.clear_screen();
  c.locate(remark_row, 1);
  return {{}, global_action::restart};
}

// The backquote shows which file the question came from on the remark row.
void show_file_name(quiz_state& s) {
  auto& c = s.con;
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

// The score goes where the cursor stands, often at the start of the remark row: the rest of
// that row must not stay beside it.
void clear_rest_of_row(console::console_base& c) {
  const int row = c.screen().row();
  const int column = c.screen().column();
  if (column < 80) c.print_text(std::string(static_cast<std::size_t>(80 - column), ' '));
  c.locate(row, column);
}

// What a key does in the mode: ends the wait with the key or with going to the menu, or
// nothing (the wait goes on).
std::optional<key_result> accepted_key(quiz_state& s, std::string key, key_mode_kind mode) {
  if (mode == key_mode_kind::any_key) return key_result{key};
  if (mode == key_mode_kind::enter)
    return keys::is(key, keys::enter) ? std::optional(key_result{key}) : std::nullopt;
  key = upper_case(key);
  if (mode == key_mode_kind::true_false)
    return key == "T" || key == "F" ? std::optional(key_result{key}) : std::nullopt;
  if (key == "R") return key_result{key};
  if (key == "M") {
    clear_rest_of_row(s.con);
    return key_result{{}, global_action::menu};
  }
  const int choices = static_cast<int>(mode);
  if (choices >= 2 && key > "0" && static_cast<unsigned char>(key[0]) < '1' + choices)
    return key_result{key};
  return std::nullopt;
}

}  // namespace

key_result wait_answer_key(quiz_state& s, key_mode_kind mode) {
  for (;;) {
    const std::string key = s.con.wait_key();
    if (keys::is(key, keys::escape)) {
      s.con.clear_screen();
      return {{}, global_action::title};
    }
    if (keys::is(key, keys::ctrl_s)) {
      toggle_sound(s);
      continue;
    }
    const bool colour_key = step_background(s, key);
    keep_colours_apart(s);
    if (colour_key) return restart_in_new_colours(s);
    if (keys::is(key, keys::backquote)) show_file_name(s);
    if (auto accepted = accepted_key(s, key, mode)) return *std::move(accepted);
  }
}

}  // namespace quiz
