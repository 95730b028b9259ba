#include "console/terminal_console.hpp"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "console/charset.hpp"
#include "console/key_decoder.hpp"
#include "console/speaker.hpp"
#include "console/terminal_render.hpp"

namespace console {

namespace {

// Only the terminfo layer of ncursesw: the control strings of the terminal in TERM. The frame
// itself is built here, so it leaves in one write (curses' own update writes line by line).
// Defined at the end of this file, where <term.h> and its many macros can harm nothing.
namespace terminfo {
bool load();  // for the terminal in TERM, on standard output
void unload();
std::string text(const char* name);  // empty when the terminal lacks it
int number(const char* name);        // negative when the terminal lacks it
bool flag(const char* name);
std::string with_parameters(const std::string& format, int a, int b = 0);
}  // namespace terminfo

// The terminal could not be set up: the program never started.
class terminal_unavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Standard input ended or failed, or the terminal went away: no key will ever come. Not a
// std::exception, so no handler in a program takes it for one of its own failures.
struct terminal_lost {};

// What the signal handlers need, kept where they reach it without locks or allocation.
struct termios saved_modes;    // as the terminal was given to us
struct termios program_modes;  // ours: no echo, no line editing, no flow control
volatile sig_atomic_t terminal_taken = 0;
std::array<char, 256> leave_text{};  // plain colours, cursor shown, normal screen
std::size_t leave_length = 0;
std::array<char, 256> enter_text{};  // alternate screen, cursor hidden
std::size_t enter_length = 0;
int wake_pipe[2] = {-1, -1};  // signals wake the key wait through this
volatile sig_atomic_t resize_pending = 0;
volatile sig_atomic_t pending_signal = 0;  // an ending signal waiting for the exit funnel
// SIGALRM is taken even when it would not end the process, for the grace alarm; one from
// outside then does nothing.
volatile sig_atomic_t alarm_ignored = 0;

// How long an ending signal may wait for the program's next console call.
constexpr unsigned signal_grace_seconds = 2;

// Progress is shown at most this often: more frames than anyone can read would only slow the
// work down.
constexpr key_decoder::millis progress_interval{30};

// Every signal whose default action ends the process, apart from the crashes below and the
// real-time signals (taken in a range), so that none of them leaves the terminal raw.
constexpr std::array<int, 15> ending_signals{SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGALRM,
                                             SIGUSR1, SIGUSR2,   SIGPIPE, SIGXCPU, SIGXFSZ,
                                             SIGPROF, SIGVTALRM, SIGPOLL, SIGPWR,  SIGSTKFLT};
// Faults of the program itself, raised where they happen.
constexpr std::array<int, 7> crash_signals{SIGABRT, SIGSEGV, SIGBUS, SIGFPE,
                                           SIGILL,  SIGSYS,  SIGTRAP};
constexpr std::array<int, 3> service_signals{SIGWINCH, SIGTSTP, SIGCONT};
struct sigaction previous_actions[NSIG];
std::array<bool, NSIG> installed{};

terminal_console* open_console = nullptr;  // for std::exit's way out
bool exit_hook_set = false;

// Async-signal-safe from here to the handlers: only write(), tcsetattr() and friends.
void write_raw(const char* data, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = write(STDOUT_FILENO, data + done, length - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      if (poll(&out, 1, 1000) <= 0) return;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // the terminal is gone; nothing more can be shown
    }
  }
}

void wake_up() {
  const char c = 'w';
  [[maybe_unused]] const ssize_t n = write(wake_pipe[1], &c, 1);  // a full pipe wakes anyway
}

void restore_terminal_now() {
  if (!terminal_taken) return;
  terminal_taken = 0;
  write_raw(leave_text.data(), leave_length);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
}

// Ends the process by `sig` as if we had never caught it.
[[noreturn]] void die_by(int sig) {
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(sig, &plain, nullptr);
  sigset_t just{};
  sigemptyset(&just);
  sigaddset(&just, sig);
  pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
  raise(sig);
  _exit(128 + sig);
}

// An ending signal is noted and the key wait woken: the program leaves through the exit funnel
// at its next console call, with the last screen printed. A second signal, or a program that
// does not get there in time (the grace alarm, a SIGALRM of our own), ends it at once with the
// terminal given back.
void on_ending_signal(int sig, siginfo_t* info, void*) {
  const int saved_errno = errno;
  // The kernel's answer to one of our own writes going past the file size limit: that write
  // fails with EFBIG, and the program reports it as the failed write it is.
  if (sig == SIGXFSZ && info != nullptr && info->si_code == SI_USER && info->si_pid == getpid()) {
    errno = saved_errno;
    return;
  }
  if (sig == SIGALRM && pending_signal == 0 && alarm_ignored) return;
  if (pending_signal != 0) {
    restore_terminal_now();
    die_by(pending_signal);
  }
  pending_signal = sig;
  alarm(signal_grace_seconds);
  wake_up();
  errno = saved_errno;
}

// Gives the terminal back, then lets the signal do what it did before us: end the process,
// dump core, or reach a sanitizer's handler.
void on_crash_signal(int sig) {
  const int saved_errno = errno;
  restore_terminal_now();
  sigaction(sig, &previous_actions[sig], nullptr);
  raise(sig);  // delivered once this handler returns
  errno = saved_errno;
}

void on_resize_signal(int) {
  const int saved_errno = errno;
  resize_pending = 1;
  wake_up();
  errno = saved_errno;
}

// Ctrl+Z or a stop from outside: the shell gets its terminal back while we are stopped. With
// no job-control shell left to bring us back (our parent gone), stopping would only hang.
void on_stop_signal(int) {
  const int saved_errno = errno;
  if (getppid() == 1) return;
  if (terminal_taken) {
    write_raw(leave_text.data(), leave_length);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
  }
  raise(SIGSTOP);
  errno = saved_errno;
}

// Going on after a stop: our modes again, and everything drawn again.
void on_continue_signal(int) {
  const int saved_errno = errno;
  if (terminal_taken) {
    tcsetattr(STDIN_FILENO, TCSANOW, &program_modes);
    write_raw(enter_text.data(), enter_length);
    resize_pending = 1;
    wake_up();
  }
  errno = saved_errno;
}

void install_action(int sig, struct sigaction& action, bool keep_ignored) {
  struct sigaction old {};
  if (sigaction(sig, nullptr, &old) != 0) return;  // one the C library keeps for itself
  // A signal the caller ignores (nohup's SIGHUP) stays ignored.
  if (keep_ignored && old.sa_handler == SIG_IGN) return;
  sigemptyset(&action.sa_mask);
  action.sa_flags |= SA_RESTART;
  if (sigaction(sig, &action, &previous_actions[sig]) == 0)
    installed[static_cast<std::size_t>(sig)] = true;
}

void install(int sig, void (*handler)(int), bool keep_ignored) {
  struct sigaction action {};
  action.sa_handler = handler;
  install_action(sig, action, keep_ignored);
}

// Only a signal that would end the process now is taken: one the caller ignores (nohup's
// SIGHUP) stays ignored, and one that something in the process handles already (a profiler's
// SIGPROF) stays with it. SIGALRM is always taken, for the grace alarm.
void install_ending(int sig) {
  struct sigaction old {};
  if (sigaction(sig, nullptr, &old) != 0) return;  // one the C library keeps for itself
  const bool by_default = (old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == SIG_DFL;
  if (sig == SIGALRM)
    alarm_ignored = by_default ? 0 : 1;
  else if (!by_default)
    return;
  struct sigaction action {};
  action.sa_sigaction = on_ending_signal;
  action.sa_flags = SA_SIGINFO;
  install_action(sig, action, false);
}

void for_each_real_time_signal(void (*act)(int)) {
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) act(sig);
}

// The parent of `pid`, from /proc; 0 when it cannot be read.
pid_t parent_of(pid_t pid) {
  if (pid == getpid()) return getppid();
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  std::FILE* f = std::fopen(path.c_str(), "re");
  if (f == nullptr) return 0;
  char buffer[512] = {};
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  // "pid (name) state ppid ...": the name may hold blanks and parentheses.
  const char* close = std::strrchr(buffer, ')');
  if (n == 0 || close == nullptr) return 0;
  char state = 0;
  int parent = 0;
  return std::sscanf(close + 1, " %c %d", &state, &parent) == 2 ? parent : 0;
}

// True when a job-control shell can bring us back after a stop: one of our process group's
// line of parents has its parent in another group of our session (the group is not orphaned).
// A session leader, or a program under a wrapper with no job control (an ssh ForceCommand),
// has none: there a stop would leave a stopped program holding the session.
bool stop_can_return() {
  const pid_t group = getpgrp();
  const pid_t session = getsid(0);
  pid_t p = getpid();
  for (int depth = 0; depth < 64; ++depth) {
    const pid_t parent = parent_of(p);
    if (parent <= 1 || getsid(parent) != session) return false;
    const pid_t parent_group = getpgid(parent);
    if (parent_group < 0) return false;
    if (parent_group != group) return true;
    p = parent;
  }
  return false;
}

void install_all() {
  for (const int sig : ending_signals) install_ending(sig);
  for_each_real_time_signal(install_ending);
  for (const int sig : crash_signals) install(sig, on_crash_signal, false);
  install(SIGWINCH, on_resize_signal, false);
  install(SIGTSTP, stop_can_return() ? on_stop_signal : SIG_IGN, true);
  install(SIGCONT, on_continue_signal, false);
}

void put_back(int sig) {
  if (!installed[static_cast<std::size_t>(sig)]) return;
  installed[static_cast<std::size_t>(sig)] = false;
  sigaction(sig, &previous_actions[sig], nullptr);
}

void uninstall_all() {
  for (const int sig : ending_signals) put_back(sig);
  for_each_real_time_signal(put_back);
  for (const int sig : crash_signals) put_back(sig);
  for (const int sig : service_signals) put_back(sig);
}

void keep_for_handlers(const std::string& text, std::array<char, 256>& buffer,
                       std::size_t& length) {
  length = std::min(text.size(), buffer.size());
  std::memcpy(buffer.data(), text.data(), length);
}

key_decoder::millis steady_millis() {
  return std::chrono::duration_cast<key_decoder::millis>(
      std::chrono::steady_clock::now().time_since_epoch());
}

const char* program_name() {
  return program_invocation_short_name;
}

// No screen writes row 25, so a window of 24 rows shows everything; should row 25 ever hold
// something, the window must show it too.
int rows_needed(const screen_model& screen) {
  for (int c = 1; c <= screen_columns; ++c)
    if (screen.at(screen_rows, c).glyph != ' ') return screen_rows;
  return scroll_rows;
}

// The notice for a window that is too small, wrapped to its width.
std::vector<std::string> notice_lines(int columns, int rows, int needed) {
  const std::string text = "Please make this window at least 80 columns by " +
                           std::to_string(needed) + " rows (it is " + std::to_string(columns) +
                           " by " + std::to_string(rows) + "). ESC ends the program.";
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    const std::size_t width = static_cast<std::size_t>(std::max(columns, 1));
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word.substr(0, width);
    at = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

struct terminal_console::state {
  // The bell goes straight out: the frame before it has been sent by then.
  explicit state(sound_output sound) : tones(sound, [] { write_raw("\a", 1); }) {}
  terminal_codes codes;
  std::string move_format;  // cup
  std::string reset;        // sgr0
  std::string clear;
  std::string bold, blink, reverse;
  // setaf and setab for the colours a look can name, made once: terminfo's parameter code is
  // not cheap.
  std::array<std::string, 16> foreground_codes, background_codes;
  bool alternate_screen = false;
  // The whole style of every look, made when first needed.
  std::array<std::string, 17 * 9 * 8> styles;
  std::array<bool, 17 * 9 * 8> style_made{};

  // On a terminal whose charset is not UTF-8: each glyph's bytes, and the typed bytes' glyphs.
  glyph_texts glyphs;
  std::array<unsigned char, 256> typed_glyphs{};

  terminal_frame frame;
  // Sent in the same write as the next frame: the switch to the alternate screen at start.
  std::string before_frame;
  bool cursor_wanted = false;
  int rows = screen_rows, columns = screen_columns;
  bool notice_shown = false;
  // ESC at the notice: the program is to end (end_asked), and has been told (end_raised).
  bool end_asked = false;
  bool end_raised = false;
  key_decoder::millis last_frame{-1000000};

  key_decoder decoder;
  std::deque<std::string> keys;
  std::vector<std::string> decoded;
  speaker tones;
  bool closed = false;

  std::string move(int row, int column) const {
    return terminfo::with_parameters(move_format, row, column);
  }

  // Parameterised control strings, each made once: a frame weighs several ways of moving and
  // erasing, and terminfo's parameter code is not cheap.
  struct cached_codes {
    std::string format;
    std::vector<std::string> made;
    const std::string& get(std::size_t index, int a, int b = 0) {
      if (made.size() <= index) made.resize(index + 1);
      if (made[index].empty()) made[index] = terminfo::with_parameters(format, a, b);
      return made[index];
    }
  };
  cached_codes cup, hpa, cuf, cub, cuu, cud, ech, csr, indn, rin;  // csr only keeps its format

  // The optional strings a frame uses to move, erase and scroll, as far as the terminal has
  // them. Carriage return and line feed only where output processing leaves them alone.
  void load_frame_codes() {
    cup.format = move_format;
    const auto optional = [](cached_codes& c, const char* name) {
      c.format = terminfo::text(name);
      return !c.format.empty();
    };
    const auto by_count = [](cached_codes& c) {
      return [&c](int n) { return c.get(static_cast<std::size_t>(n), n); };
    };
    codes.move = [this](int row, int column) {
      return cup.get(static_cast<std::size_t>(row * screen_columns + column), row, column);
    };
    if (optional(hpa, "hpa")) codes.move_column = by_count(hpa);
    if (optional(cuf, "cuf")) codes.move_right = by_count(cuf);
    if (optional(cub, "cub")) codes.move_left_by = by_count(cub);
    if (optional(cuu, "cuu")) codes.move_up_by = by_count(cuu);
    if (optional(cud, "cud")) codes.move_down_by = by_count(cud);
    codes.move_right_one = terminfo::text("cuf1");
    codes.move_up = terminfo::text("cuu1");
    if (optional(ech, "ech")) codes.erase_cells = by_count(ech);
    if (optional(indn, "indn")) codes.scroll_forward_by = by_count(indn);
    if (optional(rin, "rin")) codes.scroll_reverse_by = by_count(rin);
    if (optional(csr, "csr"))
      codes.scroll_region = [this](int top, int bottom) {
        return terminfo::with_parameters(csr.format, top, bottom);
      };
    const tcflag_t o = saved_modes.c_oflag;
    const bool plain_controls = (o & OPOST) == 0 || (o & (OCRNL | ONOCR | ONLRET)) == 0;
    codes.move_left = terminfo::text("cub1");
    if (plain_controls) {
      codes.carriage_return = terminfo::text("cr");
      codes.move_down = terminfo::text("cud1");
      codes.scroll_forward = terminfo::text("ind");
    }
    codes.scroll_reverse = terminfo::text("ri");
    codes.clear = clear;
    codes.erase_to_row_end = terminfo::text("el");
    codes.erase_to_screen_end = terminfo::text("ed");
    codes.erase_keeps_background = terminfo::flag("bce");
  }

  // Only what differs, unless an attribute must go, which takes a reset.
  std::string style_change(const cell_look* from, const cell_look& to) {
    if (from == nullptr || (from->bold && !to.bold) || (from->blink && !to.blink) ||
        (from->reverse && !to.reverse))
      return style(to);
    std::string s;
    if (to.bold && !from->bold) s += bold;
    if (to.blink && !from->blink) s += blink;
    if (to.reverse && !from->reverse) s += reverse;
    if (to.foreground >= 0 && to.foreground != from->foreground)
      s += foreground_codes[static_cast<std::size_t>(to.foreground)];
    if (to.background >= 0 && to.background != from->background)
      s += background_codes[static_cast<std::size_t>(to.background)];
    return s;
  }

  const std::string& style(const cell_look& look) {
    const auto index = static_cast<std::size_t>(
        ((look.foreground + 1) * 9 + (look.background + 1)) * 8 + (look.bold ? 4 : 0) +
        (look.blink ? 2 : 0) + (look.reverse ? 1 : 0));
    std::string& s = styles[index];
    if (style_made[index]) return s;
    style_made[index] = true;
    s = reset;
    if (look.bold) s += bold;
    if (look.blink) s += blink;
    if (look.reverse) s += reverse;
    if (look.foreground >= 0) s += foreground_codes[static_cast<std::size_t>(look.foreground)];
    if (look.background >= 0) s += background_codes[static_cast<std::size_t>(look.background)];
    return s;
  }
};

terminal_console::terminal_console(sound_output sound) : state_(std::make_unique<state>(sound)) {
  state& s = *state_;
  if (tcgetattr(STDIN_FILENO, &saved_modes) != 0)
    throw terminal_unavailable("cannot read the terminal's settings");
  const char* term = std::getenv("TERM");
  if (!terminfo::load())
    throw terminal_unavailable(std::string("cannot use the terminal type \"") +
                               (term != nullptr ? term : "") + "\"");
  s.move_format = terminfo::text("cup");
  if (s.move_format.empty()) {
    terminfo::unload();
    throw terminal_unavailable(std::string("the terminal type \"") + (term != nullptr ? term : "") +
                               "\" cannot place the cursor");
  }
  if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    terminfo::unload();
    throw terminal_unavailable("cannot create a pipe");
  }

  s.reset = terminfo::text("sgr0");
  s.clear = terminfo::text("clear");
  s.bold = terminfo::text("bold");
  s.blink = terminfo::text("blink");
  s.reverse = terminfo::text("rev");
  const std::string setaf = terminfo::text("setaf");
  const std::string setab = terminfo::text("setab");
  const int colours = terminfo::number("colors");
  s.codes.colours = colours > 0 && !setaf.empty() && !setab.empty() ? colours : 0;
  for (int c = 0; c < std::min(s.codes.colours, 16); ++c) {
    s.foreground_codes[static_cast<std::size_t>(c)] = terminfo::with_parameters(setaf, c);
    s.background_codes[static_cast<std::size_t>(c)] = terminfo::with_parameters(setab, c);
  }
  s.codes.show_cursor = terminfo::text("cnorm");
  s.codes.hide_cursor = terminfo::text("civis");
  s.codes.last_cell_scrolls = terminfo::flag("am") && !terminfo::flag("xenl");
  s.codes.row_kept_after_last_column = !terminfo::flag("am") || terminfo::flag("xenl");
  s.codes.margins_off = terminfo::text("rmam");
  s.codes.margins_on = terminfo::text("smam");
  if (s.codes.margins_on.empty()) s.codes.margins_off.clear();
  s.codes.insert_character = terminfo::text("ich1");
  if (s.codes.insert_character.empty())
    s.codes.insert_character = terminfo::with_parameters(terminfo::text("ich"), 1);
  s.codes.insert_mode_on = terminfo::text("smir");
  s.codes.insert_mode_off = terminfo::text("rmir");
  // Under a locale of another charset the terminal shows that charset, not UTF-8.
  std::string enable_alternate_set;
  if (const auto codeset = eight_bit_codeset()) {
    s.glyphs = glyphs_for_codeset(
        *codeset, {terminfo::text("acsc"), terminfo::text("smacs"), terminfo::text("rmacs")});
    s.codes.glyphs = &s.glyphs;
    s.typed_glyphs = cp437_of_codeset(*codeset);
    s.decoder.eight_bit_keyboard(&s.typed_glyphs);
    enable_alternate_set = terminfo::text("enacs");
  }
  state* raw = state_.get();
  s.load_frame_codes();
  s.codes.style = [raw](const cell_look* from, const cell_look& to) {
    return raw->style_change(from, to);
  };

  const std::string smcup = terminfo::text("smcup");
  s.alternate_screen = !smcup.empty();
  std::string leave = s.reset + s.codes.show_cursor;
  // Without an alternate screen the last screen stays; the prompt goes below it.
  leave += s.alternate_screen ? terminfo::text("rmcup") : s.move(screen_rows - 1, 0) + "\r\n";
  keep_for_handlers(leave, leave_text, leave_length);
  keep_for_handlers(smcup + s.codes.hide_cursor, enter_text, enter_length);

  // No echo, no line editing, flow control off so Ctrl+S reaches the program, 8-bit clean for
  // UTF-8. The signal keys stay: Ctrl+C, Ctrl+Z and Ctrl+\ work as in any program. Output
  // processing stays as it was.
  program_modes = saved_modes;
  program_modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR |
                                                  ISTRIP | BRKINT | PARMRK | INPCK);
  program_modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  program_modes.c_cflag |= CS8;
  program_modes.c_cc[VMIN] = 1;
  program_modes.c_cc[VTIME] = 0;

  install_all();
  terminal_taken = 1;
  open_console = this;
  tcsetattr(STDIN_FILENO, TCSANOW, &program_modes);
  start_over();
  s.before_frame.assign(enter_text.data(), enter_length);
  s.before_frame += enable_alternate_set;
}

terminal_console::~terminal_console() {
  close(false, false);
}

void terminal_console::close(bool print_screen, bool let_tone_finish) {
  state& s = *state_;
  if (s.closed) return;
  s.closed = true;
  if (open_console == this) open_console = nullptr;
  if (terminal_taken && fits()) {
    const std::string out = s.before_frame + frame_update(screen_, false, s.frame, s.codes);
    write_raw(out.data(), out.size());
  }
  if (let_tone_finish) s.tones.finish();
  if (terminal_taken) {
    restore_terminal_now();
    if (print_screen && s.alternate_screen) {
      const std::string text = screen_text(
          screen_, s.codes.colours, [&](const cell_look& look) { return s.style(look); }, s.reset,
          s.codes.glyphs);
      write_raw(text.data(), text.size());
    }
  }
  uninstall_all();
  terminfo::unload();
}

void terminal_console::act_on_signal() {
  const int sig = pending_signal;
  if (sig == 0) return;
  close(true, false);
  die_by(sig);
}

// The window's size is read again and nothing of ours is taken to be on it any more: the next
// frame clears it, in the same write.
void terminal_console::start_over() {
  state& s = *state_;
  resize_pending = 0;
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    s.rows = size.ws_row;
    s.columns = size.ws_col;
  }
  s.codes.rows = std::min(s.rows, screen_rows);
  s.codes.window_rows = s.rows;
  s.frame = terminal_frame{};
  s.notice_shown = false;
}

bool terminal_console::fits() const {
  return state_->columns >= screen_columns && state_->rows >= rows_needed(screen_);
}

// No limit, unless the decoder holds an ESC that must be given once its wait is over, or the
// sound device is to be stopped once the last tone has played.
int terminal_console::wait_timeout() {
  state& s = *state_;
  int timeout = -1;
  if (const auto deadline = s.decoder.deadline())
    timeout = static_cast<int>(std::max<long long>(0, (*deadline - steady_millis()).count()));
  if (const auto stop = s.tones.seconds_until_stop()) {
    const int ms = static_cast<int>(std::ceil(*stop * 1000.0));
    timeout = timeout < 0 ? ms : std::min(timeout, ms);
  }
  return timeout;
}

// Waits up to timeout_ms (-1: no limit) for input or a signal, and decodes what came.
void terminal_console::pump(int timeout_ms) {
  state& s = *state_;
  std::array<pollfd, 2> fds{{{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}}};
  const int ready = poll(fds.data(), fds.size(), resize_pending || pending_signal ? 0 : timeout_ms);
  if (ready < 0 && errno != EINTR) throw terminal_lost{};
  act_on_signal();
  if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
    std::array<char, 64> drain{};
    while (read(wake_pipe[0], drain.data(), drain.size()) > 0) {
    }
  }
  s.decoded.clear();
  if (ready > 0 && fds[0].revents != 0) {
    std::array<char, 4096> bytes{};
    const ssize_t n = read(STDIN_FILENO, bytes.data(), bytes.size());
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) throw terminal_lost{};
    if (n > 0)
      s.decoder.feed(std::string_view(bytes.data(), static_cast<std::size_t>(n)), steady_millis(),
                     s.decoded);
  }
  s.decoder.expire(steady_millis(), s.decoded);
  for (std::string& k : s.decoded) s.keys.push_back(std::move(k));
  s.tones.stop_when_played();
}

void terminal_console::hold_while_too_small() {
  state& s = *state_;
  for (;;) {
    if (resize_pending) start_over();
    if (fits() || s.end_asked) return;
    if (!s.notice_shown) {
      std::string out = std::exchange(s.before_frame, {}) + s.reset + s.codes.hide_cursor + s.clear;
      const std::vector<std::string> lines = notice_lines(s.columns, s.rows, rows_needed(screen_));
      for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < s.rows; ++i)
        out += s.move(static_cast<int>(i), 0) + lines[i];
      write_raw(out.data(), out.size());
      s.notice_shown = true;
    }
    const std::size_t kept = s.keys.size();
    pump(wait_timeout());
    // Keys typed at the notice were typed at no screen of the program's: they are dropped, and
    // ESC among them asks the program to end.
    if (std::find(s.keys.begin() + static_cast<std::ptrdiff_t>(kept), s.keys.end(), "\x1b") !=
        s.keys.end())
      s.end_asked = true;
    s.keys.resize(kept);
  }
}

void terminal_console::present() {
  state& s = *state_;
  if (s.closed) return;
  act_on_signal();
  hold_while_too_small();
  if (!fits()) return;  // asked to end while too small: the notice stays, the program goes on
  const std::string out =
      std::exchange(s.before_frame, {}) + frame_update(screen_, s.cursor_wanted, s.frame, s.codes);
  if (!out.empty()) write_raw(out.data(), out.size());
  s.last_frame = steady_millis();
}

void terminal_console::present_progress() {
  act_on_signal();
  if (steady_millis() - state_->last_frame >= progress_interval) present();
}

std::string terminal_console::next_key(bool block) {
  state& s = *state_;
  for (;;) {
    present();
    // Told once, whatever the window; again at every key wait the window cannot show.
    if (s.end_asked && (!s.end_raised || !fits())) {
      s.end_raised = true;
      s.keys.clear();
      s.cursor_wanted = false;
      throw end_requested{};
    }
    if (!s.keys.empty()) {
      std::string k = std::move(s.keys.front());
      s.keys.pop_front();
      return k;
    }
    pump(block ? wait_timeout() : 0);
    if (!block && s.keys.empty()) {
      if (resize_pending) present();
      return {};
    }
  }
}

void terminal_console::line_input_cursor(bool visible) {
  state_->cursor_wanted = visible;
}

void terminal_console::sound(number frequency, number duration) {
  present();
  state_->tones.tone(frequency, duration);
}

double terminal_console::time_of_day() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
                         static_cast<double>(now.tv_nsec) / 1e9;
  return std::floor(seconds * 100.0) / 100.0;
}

void close_open_console() {
  if (open_console != nullptr) open_console->close(true, true);
}

int run_on_terminal(const std::function<int(console_base&)>& program, sound_output sound) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fprintf(stderr, "%s: standard input and output must be a terminal\n", program_name());
    return 2;
  }
  if (!exit_hook_set) exit_hook_set = std::atexit(close_open_console) == 0;

  std::unique_ptr<terminal_console> con;
  try {
    if (sound == sound_output::automatic)
      sound = guess_sound_output(std::getenv("SSH_CONNECTION"), std::getenv("SSH_TTY"));
    con.reset(new terminal_console(sound));
  } catch (const terminal_unavailable& e) {
    std::fprintf(stderr, "%s: %s\n", program_name(), e.what());
    return 2;
  }
  int status = 1;
  try {
    status = program(*con);
    con->close(true, true);
  } catch (const terminal_lost&) {
    con->close(false, false);
  } catch (const end_requested&) {
    // Asked to end at a key wait the program does not answer itself: it ends there, as after
    // that key.
    con->close(true, true);
    status = 0;
  } catch (const std::exception& e) {
    con->close(true, true);
    std::fprintf(stderr, "%s: %s\n", program_name(), e.what());
  } catch (...) {
    con->close(true, true);
    std::fprintf(stderr, "%s: stopped by an unexpected error\n", program_name());
  }
  // A signal that came while the program was ending still ends the process by that signal.
  if (pending_signal != 0) die_by(pending_signal);
  return status;
}

}  // namespace console

// Last in the file: <term.h> defines a macro for every capability name (columns, lines,
// clear_screen, ...), which would clash with ordinary names anywhere after it.
#include <term.h>

namespace console {
namespace {
namespace terminfo {

// A terminfo string without its padding marks ($<5>), which only tputs understands.
std::string without_padding(const char* s) {
  // terminfo answers (char*)-1 for a capability that is not a string.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  std::string out;
  for (const char* p = s; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = std::strchr(p, '>');
      if (close != nullptr) {
        p = close;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

bool load() {
  int error = 0;
  return setupterm(nullptr, STDOUT_FILENO, &error) == 0;  // OK
}

void unload() {
  if (cur_term != nullptr) del_curterm(cur_term);
}

std::string text(const char* name) {
  return without_padding(tigetstr(name));
}

int number(const char* name) {
  return tigetnum(name);
}

bool flag(const char* name) {
  return tigetflag(name) > 0;
}

std::string with_parameters(const std::string& format, int a, int b) {
  if (format.empty()) return {};
  return without_padding(tiparm(format.c_str(), a, b));
}

}  // namespace terminfo
}  // namespace
}  // namespace console
