#include "console/console.hpp"

#include <algorithm>
#include <ctime>
#include <string>

namespace console {

std::int64_t console_base::calendar_time() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

std::string console_base::wait_key() {
  for (;;) {
    std::string k = next_key(true);
    if (!k.empty()) return k;
  }
}

void console_base::restore_cells(const screen_model& saved) {
  for (int r = 1; r <= screen_rows; ++r) {
    for (int c = 1; c <= screen_columns; ++c) {
      if (!(screen_.at(r, c) == saved.at(r, c))) screen_.put_cell(r, c, saved.at(r, c));
    }
  }
}

namespace {

constexpr std::size_t line_limit = 255;

bool printable(unsigned char b) {
  return b >= 32 && b != 127;
}

// The line being typed and its echo on the screen, from where the cursor stood when the
// reading began.
class line_echo {
 public:
  explicit line_echo(screen_model& screen)
      : screen_(screen), start_row_(screen.row()), start_column_(screen.column()) {}

  const std::string& line() const { return line_; }

  // The cursor to the byte at `offset` of the echo.
  void place(std::size_t offset) {
    const int linear = (start_column_ - 1) + static_cast<int>(offset);
    int r = start_row_ + linear / screen_columns;
    const int c = linear % screen_columns + 1;
    if (r > scroll_rows && start_row_ <= scroll_rows) r = scroll_rows;
    // Row 25 never scrolls: an echo there wraps back to its own column 1, as the screen does.
    if (r > screen_rows) r = screen_rows;
    screen_.locate(r, c);
  }

  // The arrows, Home and End move in the line; Delete takes the byte under the cursor.
  void extended_key(unsigned char scan) {
    if (scan == keys::scan_left && pos_ > 0)
      --pos_;
    else if (scan == keys::scan_right && pos_ < line_.size())
      ++pos_;
    else if (scan == keys::scan_home)
      pos_ = 0;
    else if (scan == keys::scan_end)
      pos_ = line_.size();
    else if (scan == keys::scan_delete && pos_ < line_.size()) {
      line_.erase(pos_, 1);
      redraw(pos_);
      return;
    }
    place(pos_);
  }

  void backspace() {
    if (pos_ == 0) return;
    line_.erase(--pos_, 1);
    redraw(pos_);
  }

  void insert(unsigned char b) {
    line_.insert(pos_, 1, static_cast<char>(b));
    ++pos_;
    redraw(pos_ - 1);
  }

 private:
  // Redraws the echo from byte `from` on, blanking what a shorter line leaves behind, and keeps
  // the start position true when the echo scrolls the screen.
  void redraw(std::size_t from) {
    place(from);
    const std::size_t end = std::max(drawn_, line_.size());
    for (std::size_t i = from; i < end; ++i) {
      const bool at_bottom = screen_.row() == scroll_rows && screen_.column() == screen_columns;
      screen_.put_byte(i < line_.size() ? static_cast<unsigned char>(line_[i]) : ' ');
      if (at_bottom && start_row_ <= scroll_rows) --start_row_;
    }
    drawn_ = line_.size();
    place(pos_);
  }

  screen_model& screen_;
  std::string line_;
  std::size_t pos_ = 0;
  int start_row_;
  const int start_column_;
  std::size_t drawn_ = 0;  // bytes of echo currently on the screen
};

}  // namespace

std::string console_base::read_line() {
  line_echo echo(screen_);
  line_input_cursor(true);
  for (;;) {
    const std::string k = wait_key();
    const auto b = static_cast<unsigned char>(k[0]);
    if (k.size() == 2 && b == 0)
      echo.extended_key(static_cast<unsigned char>(k[1]));
    else if (b == keys::enter)
      break;
    else if (b == keys::backspace)
      echo.backspace();
    else if (k.size() == 1 && printable(b) && echo.line().size() < line_limit)
      echo.insert(b);
  }
  line_input_cursor(false);
  echo.place(echo.line().size());
  screen_.print_text("", true);
  return echo.line();
}

}  // namespace console
