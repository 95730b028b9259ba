#include "console/console.hpp"

#include <ctime>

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

}  // namespace

std::string console_base::read_line() {
  std::string line;
  std::size_t pos = 0;
  int start_row = screen_.row();
  const int start_column = screen_.column();
  std::size_t drawn = 0;  // bytes of echo currently on the screen

  const auto place = [&](std::size_t offset) {
    const int linear = (start_column - 1) + static_cast<int>(offset);
    int r = start_row + linear / screen_columns;
    const int c = linear % screen_columns + 1;
    if (r > scroll_rows && start_row <= scroll_rows) r = scroll_rows;
    // Row 25 never scrolls: an echo there wraps back to its own column 1, as the screen does.
    if (r > screen_rows) r = screen_rows;
    screen_.locate(r, c);
  };
  // Redraws the echo from byte `from` on, blanking what a shorter line leaves behind, and keeps
  // the start position true when the echo scrolls the screen.
  const auto redraw = [&](std::size_t from) {
    place(from);
    const std::size_t end = std::max(drawn, line.size());
    for (std::size_t i = from; i < end; ++i) {
      const bool at_bottom = screen_.row() == scroll_rows && screen_.column() == screen_columns;
      screen_.put_byte(i < line.size() ? static_cast<unsigned char>(line[i]) : ' ');
      if (at_bottom && start_row <= scroll_rows) --start_row;
    }
    drawn = line.size();
    place(pos);
  };

  line_input_cursor(true);
  for (;;) {
    const std::string k = wait_key();
    const auto b = static_cast<unsigned char>(k[0]);
    if (k.size() == 2 && b == 0) {
      const auto scan = static_cast<unsigned char>(k[1]);
      if (scan == keys::scan_left && pos > 0)
        --pos;
      else if (scan == keys::scan_right && pos < line.size())
        ++pos;
      else if (scan == keys::scan_home)
        pos = 0;
      else if (scan == keys::scan_end)
        pos = line.size();
      else if (scan == keys::scan_delete && pos < line.size()) {
        line.erase(pos, 1);
        redraw(pos);
        continue;
      }
      place(pos);
      continue;
    }
    if (b == keys::enter) break;
    if (b == keys::backspace) {
      if (pos == 0) continue;
      line.erase(--pos, 1);
      redraw(pos);
      continue;
    }
    if (k.size() == 1 && printable(b) && line.size() < line_limit) {
      line.insert(pos, 1, static_cast<char>(b));
      ++pos;
      redraw(pos - 1);
    }
  }
  line_input_cursor(false);
  place(line.size());
  screen_.print_text("", true);
  return line;
}

}  // namespace console
