#include "console/terminal_console.hpp"

#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "console/key_decoder.hpp"
#include "console/speaker.hpp"
#include "console/terminal_render.hpp"

// Last, and without its function-like macros: they would clash with names such as border().
#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace console {

namespace {

// The terminal could not be set up: the program never started.
class terminal_unavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Standard input ended or failed: no key will ever come. Not a std::exception, so no handler in
// a program takes it for one of its own failures.
struct terminal_lost {};

// What the signal handlers need, kept where they can reach it without locks or allocation.
struct termios saved_modes;
volatile sig_atomic_t terminal_taken = 0;
std::array<char, 512> reset_text{};  // sgr0, cnorm, rmcup: written as they are on a crash
std::size_t reset_length = 0;
int wake_pipe[2] = {-1, -1};  // SIGWINCH wakes the key wait through this
volatile sig_atomic_t resize_pending = 0;

constexpr std::array<int, 4> ending_signals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array<int, 5> crash_signals{SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
struct sigaction previous_actions[NSIG];

terminal_console* open_console = nullptr;  // for std::exit's way out

// Async-signal-safe: only write() and tcsetattr().
void restore_terminal_now() {
  if (!terminal_taken) return;
  terminal_taken = 0;
  std::size_t done = 0;
  while (done < reset_length) {
    const ssize_t n = write(STDOUT_FILENO, reset_text.data() + done, reset_length - done);
    if (n <= 0 && errno != EINTR) break;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
}

// Gives the terminal back, then lets the signal do what it did before us: end the process,
// dump core, or reach a sanitizer's handler.
void on_fatal_signal(int sig) {
  const int saved_errno = errno;
  restore_terminal_now();
  sigaction(sig, &previous_actions[sig], nullptr);
  raise(sig);  // delivered once this handler returns
  errno = saved_errno;
}

void on_resize_signal(int) {
  const int saved_errno = errno;
  resize_pending = 1;
  const char c = 'w';
  [[maybe_unused]] const ssize_t n = write(wake_pipe[1], &c, 1);  // a full pipe wakes anyway
  errno = saved_errno;
}

void install(int sig, void (*handler)(int), bool keep_ignored) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  struct sigaction old {};
  sigaction(sig, nullptr, &old);
  // A signal the caller ignores (nohup's SIGHUP) stays ignored.
  if (keep_ignored && old.sa_handler == SIG_IGN) return;
  sigaction(sig, &action, &previous_actions[sig]);
}

void uninstall(int sig) {
  struct sigaction current {};
  sigaction(sig, nullptr, &current);
  if (current.sa_handler == on_fatal_signal) sigaction(sig, &previous_actions[sig], nullptr);
}

// A terminfo string without its padding marks ($<5>), which only tputs understands.
std::string capability(const char* name) {
  const char* s = tigetstr(name);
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

std::string with_parameter(const char* name, int value) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  const char* text = tiparm(s, value);
  return text == nullptr ? std::string() : std::string(text);
}

key_decoder::millis steady_millis() {
  return std::chrono::duration_cast<key_decoder::millis>(
      std::chrono::steady_clock::now().time_since_epoch());
}

// Wide text wants a UTF-8 locale. The user's is taken when it is one; otherwise C.UTF-8, as
// every terminal of today speaks UTF-8 whatever LANG says.
void choose_locale() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0)
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

const char* program_name() { return program_invocation_short_name; }

}  // namespace

struct terminal_console::state {
  SCREEN* screen = nullptr;
  int colours = 0;
  bool alternate_screen = false;
  // Colour pair of each terminal foreground (0-15) on each background (0-7); 0 = none yet.
  std::array<std::array<short, 8>, 16> pairs{};
  int next_pair = 1;

  std::array<cell, screen_rows * screen_columns> drawn{};
  bool drawn_valid = false;
  std::uint64_t drawn_generation = 0;
  bool cursor_wanted = false;
  bool cursor_shown = false;
  int cursor_row = 0, cursor_column = 0;
  bool notice_shown = false;

  key_decoder decoder;
  std::deque<std::string> keys;
  std::vector<std::string> decoded;
  speaker tones;
  bool closed = false;

  short pair_for(short foreground, short background) {
    if (colours < 8 || foreground < 0 || background < 0) return 0;
    short& p = pairs[static_cast<std::size_t>(foreground)][static_cast<std::size_t>(background)];
    if (p != 0) return p;
    if (next_pair < COLOR_PAIRS && init_pair(static_cast<short>(next_pair), foreground,
                                             background) == OK) {
      p = static_cast<short>(next_pair++);
      return p;
    }
    // Out of pairs: the right background matters more than the right letter colour.
    for (const auto& row : pairs) {
      if (row[static_cast<std::size_t>(background)] != 0)
        return row[static_cast<std::size_t>(background)];
    }
    return 0;
  }
};

terminal_console::terminal_console() : state_(std::make_unique<state>()) {
  if (tcgetattr(STDIN_FILENO, &saved_modes) != 0)
    throw terminal_unavailable("cannot read the terminal's settings");
  choose_locale();
  if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
    throw terminal_unavailable("cannot create a pipe");
  // Before newterm, so ncurses leaves SIGWINCH, SIGINT and SIGTERM to us.
  install(SIGWINCH, on_resize_signal, false);
  for (const int sig : ending_signals) install(sig, on_fatal_signal, true);
  for (const int sig : crash_signals) install(sig, on_fatal_signal, false);

  use_tioctl(TRUE);  // the window's real size, not a stale LINES/COLUMNS
  state_->screen = newterm(nullptr, stdout, stdin);
  if (state_->screen == nullptr) {
    for (const int sig : ending_signals) uninstall(sig);
    for (const int sig : crash_signals) uninstall(sig);
    const char* term = std::getenv("TERM");
    throw terminal_unavailable(std::string("cannot use the terminal type \"") +
                               (term != nullptr ? term : "") + "\"");
  }
  state_->alternate_screen = !capability("smcup").empty();
  const std::string reset = capability("sgr0") + capability("cnorm") + capability("rmcup");
  reset_length = std::min(reset.size(), reset_text.size());
  std::memcpy(reset_text.data(), reset.data(), reset_length);
  terminal_taken = 1;
  open_console = this;

  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // sequences stay raw for key_decoder
  meta(stdscr, TRUE);
  typeahead(-1);  // a frame is always sent whole
  leaveok(stdscr, TRUE);
  curs_set(0);
  // Flow control off so Ctrl+S reaches the program, no signal keys so Ctrl+C is a byte, 8-bit
  // clean for UTF-8; kept as ncurses' program mode.
  struct termios modes {};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP |
                                            BRKINT | PARMRK | INPCK);
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    modes.c_cflag |= CS8;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
  }
  if (has_colors() && start_color() == OK) state_->colours = COLORS;
  resize();
}

terminal_console::~terminal_console() { close(false); }

void terminal_console::close(bool print_screen) {
  state& s = *state_;
  if (s.closed) return;
  s.closed = true;
  if (open_console == this) open_console = nullptr;
  if (terminal_taken) {
    if (LINES >= screen_rows && COLS >= screen_columns) draw();
    curs_set(1);
    doupdate();
  }
  s.tones.finish();
  if (terminal_taken) {
    endwin();
    terminal_taken = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
    if (print_screen && s.alternate_screen) {
      const std::string sgr0 = capability("sgr0");
      const std::string bold = capability("bold");
      const std::string blink = capability("blink");
      const std::string reverse = capability("rev");
      const std::string text = screen_text(
          screen_, s.colours,
          [&](const cell_look& look) {
            std::string out;
            if (look.bold) out += bold;
            if (look.blink) out += blink;
            if (look.reverse) out += reverse;
            if (look.foreground >= 0) out += with_parameter("setaf", look.foreground);
            if (look.background >= 0) out += with_parameter("setab", look.background);
            return out;
          },
          sgr0);
      std::fwrite(text.data(), 1, text.size(), stdout);
      std::fflush(stdout);
    }
  }
  for (const int sig : ending_signals) uninstall(sig);
  for (const int sig : crash_signals) uninstall(sig);
  if (s.screen != nullptr) {
    delscreen(s.screen);
    s.screen = nullptr;
  }
}

void terminal_console::resize() {
  resize_pending = 0;
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resizeterm(size.ws_row, size.ws_col);
  // Whatever the terminal kept is unknown now: paint everything again.
  werase(stdscr);
  clearok(curscr, TRUE);
  state_->drawn_valid = false;
  state_->notice_shown = false;
}

// No limit, unless the decoder holds an ESC that must be given once its wait is over.
int terminal_console::wait_timeout() const {
  const auto deadline = state_->decoder.deadline();
  if (!deadline) return -1;
  return static_cast<int>(std::max<long long>(0, (*deadline - steady_millis()).count()));
}

// Waits up to timeout_ms (-1: no limit) for input or a resize, and decodes what came.
void terminal_console::pump(int timeout_ms) {
  state& s = *state_;
  std::array<pollfd, 2> fds{{{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}}};
  const int ready = poll(fds.data(), fds.size(), resize_pending ? 0 : timeout_ms);
  if (ready < 0 && errno != EINTR) throw terminal_lost{};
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
}

void terminal_console::hold_while_too_small() {
  state& s = *state_;
  for (;;) {
    if (resize_pending) resize();
    if (LINES >= screen_rows && COLS >= screen_columns) return;
    if (!s.notice_shown) {
      werase(stdscr);
      const std::string notice = "Please make this window at least 80 columns by 25 rows (it is " +
                                 std::to_string(COLS) + " by " + std::to_string(LINES) + ").";
      mvwaddnstr(stdscr, 0, 0, notice.c_str(), static_cast<int>(notice.size()));
      leaveok(stdscr, TRUE);
      curs_set(0);
      s.cursor_shown = false;
      wnoutrefresh(stdscr);
      doupdate();
      s.notice_shown = true;
      s.drawn_valid = false;
    }
    pump(wait_timeout());
  }
}

// Puts every changed cell into stdscr; true when the terminal has something new to show.
bool terminal_console::draw() {
  state& s = *state_;
  bool changed = false;
  if (!s.drawn_valid || s.drawn_generation != screen_.generation()) {
    for (int r = 1; r <= screen_rows; ++r) {
      for (int c = 1; c <= screen_columns; ++c) {
        const cell& k = screen_.at(r, c);
        cell& d = s.drawn[static_cast<std::size_t>((r - 1) * screen_columns + (c - 1))];
        if (s.drawn_valid && d == k) continue;
        d = k;
        const cell_look look = look_of(k.foreground, k.background, s.colours);
        attr_t attrs = A_NORMAL;
        if (look.bold) attrs |= A_BOLD;
        if (look.blink) attrs |= A_BLINK;
        if (look.reverse) attrs |= A_REVERSE;
        const std::array<wchar_t, 2> text{
            look.hidden ? L' ' : static_cast<wchar_t>(cp437_glyph(k.glyph)), L'\0'};
        cchar_t out{};
        setcchar(&out, text.data(), attrs, s.pair_for(look.foreground, look.background), nullptr);
        // The bottom right cell cannot move the cursor on; the glyph lands all the same.
        mvwadd_wch(stdscr, r - 1, c - 1, &out);
        changed = true;
      }
    }
    s.drawn_valid = true;
    s.drawn_generation = screen_.generation();
  }
  const bool cursor_moved =
      s.cursor_wanted && (s.cursor_row != screen_.row() || s.cursor_column != screen_.column());
  if (s.cursor_wanted != s.cursor_shown || cursor_moved || (changed && s.cursor_wanted)) {
    s.cursor_row = screen_.row();
    s.cursor_column = screen_.column();
    leaveok(stdscr, s.cursor_wanted ? FALSE : TRUE);
    if (s.cursor_wanted) wmove(stdscr, s.cursor_row - 1, s.cursor_column - 1);
    curs_set(s.cursor_wanted ? 1 : 0);
    s.cursor_shown = s.cursor_wanted;
    changed = true;
  }
  if (changed) wnoutrefresh(stdscr);
  return changed;
}

void terminal_console::present() {
  if (state_->closed) return;
  hold_while_too_small();
  if (draw()) doupdate();
}

std::string terminal_console::next_key(bool block) {
  state& s = *state_;
  for (;;) {
    present();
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

void terminal_console::line_input_cursor(bool visible) { state_->cursor_wanted = visible; }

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

int run_on_terminal(const std::function<int(console_base&)>& program) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fprintf(stderr, "%s: standard input and output must be a terminal\n", program_name());
    return 2;
  }
  static const bool exit_hook = std::atexit([] {
    if (open_console != nullptr) open_console->close(true);
  }) == 0;
  (void)exit_hook;

  std::unique_ptr<terminal_console> con;
  try {
    con.reset(new terminal_console());
  } catch (const terminal_unavailable& e) {
    std::fprintf(stderr, "%s: %s\n", program_name(), e.what());
    return 2;
  }
  int status = 1;
  try {
    status = program(*con);
    con->close(true);
  } catch (const terminal_lost&) {
    con->close(false);
  } catch (const std::exception& e) {
    con->close(true);
    std::fprintf(stderr, "%s: %s\n", program_name(), e.what());
  } catch (...) {
    con->close(true);
    std::fprintf(stderr, "%s: stopped by an unexpected error\n", program_name());
  }
  return status;
}

}  // namespace console
