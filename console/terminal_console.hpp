#pragma once
// The console on a real terminal: the screen drawn through the terminal's terminfo entry (read
// with ncursesw), keys decoded by key_decoder, tones from the speaker (or the terminal's bell).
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
//   terminal cannot be used (unknown TERM, or one that cannot place the cursor);
// - otherwise runs `program` on the terminal and returns what it returns, or 1 when an exception
//   escapes it (its message goes to stderr once the terminal is back to normal) or the terminal
//   goes away;
// - gives the terminal back as it found it on every way out: return, exception, std::exit,
//   every signal that would end the process by its default action (SIGINT, SIGTERM, SIGHUP,
//   SIGQUIT, SIGALRM, SIGUSR1, SIGPIPE, SIGXFSZ, the real-time signals, ...; one the caller
//   ignores stays ignored), and crashes (SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGSYS,
//   SIGTRAP);
// - after a return, an exception, std::exit or an ending signal prints the last screen again on
//   the normal screen (the program ran on the alternate one), so it stays readable above the
//   shell prompt. An ending signal is acted on at the program's next console call (at once
//   while it waits for a key), or after two seconds whatever it is doing; the process then ends
//   by that signal. The one exception is the SIGXFSZ the kernel sends when one of our own
//   writes passes the file size limit: that write fails (EFBIG) and the program reports it.
// - keeps the terminal's signal keys (Ctrl+C, Ctrl+\, Ctrl+Z) but not flow control, so Ctrl+S
//   and Ctrl+Q reach the program. A stop (Ctrl+Z, SIGTSTP) gives the terminal back and the
//   continue after it draws everything again; where no job-control shell could continue the
//   program (its process group is orphaned: a session leader, a wrapper's child) a stop is
//   ignored instead.
//
// Output is built in memory and sent in one write per frame, only the cells that changed, when
// the program waits for or polls a key, plays a tone, calls present() or ends, and at most a
// few dozen times a second at present_progress(). A window smaller than 80x24 (no screen uses
// row 25) shows a notice instead of the screen and holds the program at its next flush until
// the window is large enough. Keys typed at the notice are dropped; ESC there asks the program
// to end (end_requested) and holds it no more. After a resize everything is drawn again.
#include <functional>
#include <memory>

#include "console/console.hpp"
#include "console/speaker.hpp"

namespace console {

// `sound`: where tones go (speaker.hpp); automatic guesses from the session.
int run_on_terminal(const std::function<int(console_base&)>& program,
                    sound_output sound = sound_output::automatic);

class terminal_console final : public console_base {
 public:
  ~terminal_console() override;
  terminal_console(const terminal_console&) = delete;
  terminal_console& operator=(const terminal_console&) = delete;

  void sound(number frequency, number duration) override;
  double time_of_day() override;
  void present() override;
  void present_progress() override;

 protected:
  std::string next_key(bool block) override;
  void line_input_cursor(bool visible) override;

 private:
  friend int run_on_terminal(const std::function<int(console_base&)>& program, sound_output sound);
  friend void close_open_console();
  struct state;

  explicit terminal_console(sound_output sound);
  // The exit funnel: last frame, last tone (unless cut), terminal modes back, the screen
  // printed again.
  void close(bool print_screen, bool let_tone_finish);
  // Ends the process by an ending signal that came, through the funnel.
  void act_on_signal();
  void pump(int timeout_ms);
  int wait_timeout();
  void start_over();
  bool fits() const;
  void hold_while_too_small();

  std::unique_ptr<state> state_;
};

}  // namespace console
