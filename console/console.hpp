#pragma once
// The console the programs talk to: screen operations on the model, keys, line input, tones
// and the clock. Backends (the real terminal, the scripted test console) supply the key source,
// the speaker and the clock; the screen rules live here once.
#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.hpp"
#include "console/text.hpp"

namespace console {

// Key texts as the programs see them: one byte, or byte 0 and a PC scan code.
namespace keys {
constexpr unsigned char backspace = 8;
constexpr unsigned char tab = 9;
constexpr unsigned char enter = 13;
constexpr unsigned char ctrl_s = 19;
constexpr unsigned char escape = 27;
constexpr unsigned char backquote = 96;
// Scan codes that follow byte 0.
constexpr unsigned char scan_back_tab = 15;
constexpr unsigned char scan_f1 = 59;  // F1 to F10 are 59 to 68
constexpr unsigned char scan_f10 = 68;
constexpr unsigned char scan_home = 71, scan_up = 72, scan_page_up = 73, scan_left = 75,
                        scan_right = 77, scan_end = 79, scan_down = 80, scan_page_down = 81,
                        scan_insert = 82, scan_delete = 83;
constexpr unsigned char scan_f11 = 133, scan_f12 = 134;
constexpr unsigned char scan_f(int n) {  // F1 to F10
  return static_cast<unsigned char>(scan_f1 + n - 1);
}
inline std::string extended(unsigned char scan) {
  return std::string{'\0', static_cast<char>(scan)};
}
inline bool is(std::string_view key, unsigned char byte) {
  return key.size() == 1 && static_cast<unsigned char>(key[0]) == byte;
}
}  // namespace keys

// Raised by a key wait (wait_key, read_key, read_line) when the user pressed ESC while the
// window was too small to show the program: the program goes to its normal end. Its later key
// waits raise it again for as long as the window stays too small, so that end does not wait
// for a key nobody can answer. A program that lets it escape ends there, as after that key.
// Not a std::exception, so no handler of a program's own failures takes it.
struct end_requested {};

class console_base {
 public:
  virtual ~console_base() = default;

  void clear_screen() { screen_.clear_screen(); }
  // 0 leaves a coordinate as it is.
  void locate(int row, int column = 0) { screen_.locate(row, column); }
  void set_colour(int foreground, int background = -1, int border = -1) {
    screen_.set_colour(foreground, background, border);
  }
  void print_text(std::string_view text, bool line_end = false) {
    screen_.print_text(text, line_end);
  }
  void print_number(number value, bool line_end = false) {
    screen_.print_text(number_text(value) + " ", line_end);
  }
  void tab_to(int column) { screen_.tab_to(column); }
  // Draws every byte as its glyph, the control bytes too (a code page chart); no fitting rule.
  void put_glyphs(std::string_view bytes) {
    for (const char b : bytes) screen_.put_glyph(static_cast<unsigned char>(b));
  }
  void function_key_line_off() { screen_.function_key_line_off(); }
  // Puts back every cell that differs from a saved screen, leaving cursor and colours alone:
  // undoes what an echo wrote, even where it scrolled the screen.
  void restore_cells(const screen_model& saved);

  // Never waits: an empty text when no key is waiting.
  std::string read_key() { return next_key(false); }
  // Waits without using the processor until a key comes; never returns empty.
  std::string wait_key();
  // Line input with echo at the cursor, at most 255 bytes; the cursor ends on the next row.
  std::string read_line();

  // Frequency in hertz, duration in ticks of 1/18.2 s. Waits for the tone before it, then
  // starts this one and returns.
  virtual void sound(number frequency, number duration) = 0;
  // Seconds since midnight, with hundredths.
  virtual double time_of_day() = 0;
  // Seconds since 1970, UTC: when something happened, for what a program keeps of a run.
  virtual std::int64_t calendar_time();
  // Shows what has been drawn so far. Backends that buffer output also do this whenever a key
  // is waited for or polled, a tone plays and the program ends; a long stretch of work with no
  // key wait calls it to show progress.
  virtual void present() {}
  // The same for progress that changes faster than anyone reads (a spinner, file after file):
  // shown at most a few dozen times a second, so showing it costs the work nothing. What must
  // be seen is shown with present() once the stretch is over.
  virtual void present_progress() {}

  const screen_model& screen() const { return screen_; }

 protected:
  // The next key text, or empty when none is waiting and block is false.
  virtual std::string next_key(bool block) = 0;
  // The backend shows the terminal cursor only during line input.
  virtual void line_input_cursor(bool /*visible*/) {}

  screen_model screen_;
};

}  // namespace console
