#pragma once
// The console on a real terminal, through ncursesw, with keys decoded by key_decoder and tones
// from the speaker.
//
// A program's main is one call:
//
//   int main() {
//     return console::run_on_terminal([](console::console_base& con) {
//       quiz::run(con);
//       return 0;
//     });
//   }
//
// run_on_terminal
// - returns 2 after one line on stderr when standard input or output is not a terminal, or the
//   terminal cannot be set up (unknown TERM);
// - otherwise runs `program` on the terminal and returns what it returns, or 1 when an exception
//   escapes it (its message goes to stderr once the terminal is back to normal);
// - gives the terminal back as it found it on every way out: return, exception, std::exit,
//   SIGINT, SIGTERM, SIGHUP, SIGQUIT, and crashes (SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL);
// - after a return, an exception or std::exit prints the last screen again on the normal screen
//   (the program ran on the alternate one), so it stays readable above the shell prompt.
//
// Output is buffered and sent, only what changed, when the program waits for or polls a key,
// plays a tone, calls present() or ends. A window smaller than 80x25 shows a notice instead of
// the screen and holds the program at its next flush until the window is large enough; keys
// typed meanwhile are kept.
#include <functional>
#include <memory>

#include "console/console.hpp"

namespace console {

int run_on_terminal(const std::function<int(console_base&)>& program);

class terminal_console final : public console_base {
 public:
  ~terminal_console() override;
  terminal_console(const terminal_console&) = delete;
  terminal_console& operator=(const terminal_console&) = delete;

  void sound(number frequency, number duration) override;
  double time_of_day() override;
  void present() override;

 protected:
  std::string next_key(bool block) override;
  void line_input_cursor(bool visible) override;

 private:
  friend int run_on_terminal(const std::function<int(console_base&)>& program);
  struct state;

  terminal_console();
  // The exit funnel: last frame, last tone, terminal modes back, the screen printed again.
  void close(bool print_screen);
  void pump(int timeout_ms);
  int wait_timeout() const;
  void resize();
  void hold_while_too_small();
  bool draw();

  std::unique_ptr<state> state_;
};

}  // namespace console
